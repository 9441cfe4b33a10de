/*
 * Turns a frame rule table into a list of cell findings and an index from data area positions to
 * the frame bytes mapped to them. The constructor does the work in steps that feed one another: a
 * pass over the enabled rules collects check failures, identifiers and position counts, the counts
 * become the index, index and identifiers yield the collision warnings, and a last step orders the
 * findings and fills the cell lookup. The const methods then just read the resulting vectors.
 * Warning texts are put together on request from the text table, held by pointer.
 */
#include "model/frame_analysis.h"

#include <algorithm>
#include <charconv>

#include "model/integer.h"
#include "texts/text_numbers.h"
#include "texts/text_table.h"

namespace raduvaviri {

using namespace text_numbers;

namespace {

// Warning texts shared by both tables, each joined to numbers as Controllo_dati joins its own.

// The largest area a byte field can address: positions must fit the info document's 16 bits.
constexpr int Max_Area = 65535;

// A message joined from texts and numbers in one allocation.
class Message {
public:
    Message() { text_.reserve(160); }
    Message& operator<<(const std::string& part) {
        text_ += part;
        return *this;
    }
    Message& operator<<(int number) {
        // A 32-bit int needs at most 11 characters with its sign, so 16 cannot run out and the
        // error code of to_chars need not be looked at.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        text_.append(digits, end);
        return *this;
    }
    // Moves the text out, so it is called once, after the last part.
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

bool holdsPosition(std::string_view text) {
    const std::string_view t = trimBlanks(text);
    return !t.empty() && t != Byte_None;
}

}  // namespace

FrameAnalysis::FrameAnalysis(const FrameTable& table, const TextTable& texts) : kind_(table.kind()), texts_(&texts) {
    rowListLength_ = table.rowListLength();
    // Row and field index the vector directly: 513 rows (0 to 512) of 17 fields make 8721 entries.
    cellFindingIndex_.assign(cellIndex(Frame_Table_Rows + 1, 0), -1);
    rowLevels_.assign(Frame_Table_Rows + 1, FindingLevel::None);
    notSaved_.assign(Frame_Table_Rows + 1, false);
    rowPositions_.assign(Frame_Table_Rows + 1, {-1, -1, -1, -1, -1, -1, -1, -1});

    // A negative MAX_Byte gives an area of 0, and 70000 gives 65535. The highest position is then
    // 65534, which keeps 65535 free for Info_No_Position.
    const int area = std::clamp(table.context.MAX_Byte, 0, Max_Area);
    std::vector<Identifier> identifiers;
    std::vector<std::int32_t> counts(static_cast<std::size_t>(area) + 1, 0);
    gatherRules(table, area, identifiers, counts);
    // Must precede the conflict search, which needs conflicts_ and reads the writers through
    // positionUses.
    indexPositions(area, counts);
    if (kind_ == FrameTableKind::Receive && conflicts_ > 0) findPositionConflicts(area);
    findDuplicateIdentifiers(identifiers);
    // Comes after the steps that add findings, because it fixes their final indexes and counts the
    // errors.
    orderFindings();

    for (int r = rowListLength_ + 1; r <= Frame_Table_Rows; ++r) {
        notSaved_[static_cast<std::size_t>(r)] = table.rowHoldsSomething(r);
    }
}

// What the rules say, gathered in one pass: the check's failures, the
// identifiers that passed it, and the bytes that map to a position.
void FrameAnalysis::gatherRules(const FrameTable& table, int area, std::vector<Identifier>& identifiers,
                                std::vector<std::int32_t>& counts) {
    identifiers.reserve(static_cast<std::size_t>(rowListLength_));
    findings_.reserve(static_cast<std::size_t>(rowListLength_) * 2);
    for (int r = 1; r <= rowListLength_; ++r) {
        // A disabled rule adds no findings, identifier or positions, so it may share a COB-ID or
        // position without a warning.
        if (!table.ruleEnabled(r)) continue;
        bool cobIdFails = false;
        checkRuleFields(table, r, *texts_, [&](const CheckResult& failure) {
            Finding f{r, failure.ruleField, FindingKind::CheckFailure, FindingLevel::Error};
            // The index the message is about to get. Sorting the findings later leaves
            // checkMessages_ as it is, so the index stays valid.
            f.checkMessage = static_cast<int>(checkMessages_.size());
            checkMessages_.push_back(failure.message);
            findings_.push_back(f);
            cobIdFails = cobIdFails || failure.ruleField == RuleField::CobID;
            return true;
        });
        const FrameRow& row = table.row(r);
        // A CobID that failed already has its finding. Keeping it out of the identifiers avoids a
        // second one, for a duplicate, in the same cell.
        if (!cobIdFails) {
            // Going through uint32_t makes the value non-negative, and 64 bits leave room to
            // double it. COB-ID 385 gives key 771 with 11 bits and 770 with 29 bits, so those two
            // do not count as duplicates.
            const std::int64_t id = static_cast<std::uint32_t>(integerOr(row[RuleField::CobID], 0));
            identifiers.push_back({id * 2 + (table.ruleUses11Bits(r) ? 1 : 0), r});
        }
        // Without a length of 1 to 8 it is unknown which bytes the frame has, so the row maps no
        // positions and gets no beyond-length warnings.
        const std::int32_t length = integerOr(row[RuleField::Dimension], -1);
        if (length < 1 || length > 8) continue;
        for (int k = 1; k <= 8; ++k) {
            const int field = byteField(kind_, k);
            if (k > length) {
                if (holdsPosition(row[field])) {
                    Finding f{r, field, FindingKind::ByteBeyondLength, FindingLevel::Warning};
                    f.byte = k;
                    findings_.push_back(f);
                }
                continue;
            }
            if (!holdsPosition(row[field])) continue;
            const std::int32_t position = integerOr(row[field], -1);
            // Positions outside the area are dropped before they can index counts.
            if (position < 0 || position >= area) continue;
            // Recorded here and counted on the next line together: indexPositions sizes uses_ from
            // the counts and fills it from rowPositions_, so the two must agree.
            rowPositions_[static_cast<std::size_t>(r)][static_cast<std::size_t>(k - 1)] = position;
            ++counts[static_cast<std::size_t>(position)];
        }
    }
}

// The area as one list of uses, position by position, rows in order.
void FrameAnalysis::indexPositions(int area, const std::vector<std::int32_t>& counts) {
    const bool receive = kind_ == FrameTableKind::Receive;
    // Running totals of the counts: counts 2, 0, 1 give starts 0, 2, 2, 3, so position 0 owns
    // uses_[0, 2), position 1 nothing and position 2 uses_[2, 3).
    positionStart_.assign(static_cast<std::size_t>(area) + 1, 0);
    for (int p = 0; p < area; ++p) {
        const auto at = static_cast<std::size_t>(p);
        positionStart_[at + 1] = positionStart_[at] + counts[at];
        if (counts[at] > 0) ++used_;
        // Counts the position once, however many bytes write it. Transmit rules read the area, so
        // sharing a position is no conflict there.
        if (receive && counts[at] > 1) ++conflicts_;
    }
    uses_.resize(static_cast<std::size_t>(positionStart_.back()));
    // A write cursor per position, copied so that positionStart_ keeps the starts. The final total
    // is left off, as it starts no position.
    std::vector<std::int32_t> fill(positionStart_.begin(), positionStart_.end() - 1);
    for (int r = 1; r <= rowListLength_; ++r) {
        const auto& positions = rowPositions_[static_cast<std::size_t>(r)];
        for (int k = 1; k <= 8; ++k) {
            const std::int32_t p = positions[static_cast<std::size_t>(k - 1)];
            if (p < 0) continue;
            uses_[static_cast<std::size_t>(fill[static_cast<std::size_t>(p)]++)] =
                ByteUse{static_cast<std::uint16_t>(r), static_cast<std::uint8_t>(k)};
        }
    }
}

// Receive: a position written twice; each byte names the first other byte that writes it.
void FrameAnalysis::findPositionConflicts(int area) {
    for (int p = 0; p < area; ++p) {
        const std::span<const ByteUse> writers = positionUses(p);
        if (writers.size() < 2) continue;
        for (std::size_t i = 0; i < writers.size(); ++i) {
            // The first writer names the second and the others name the first: with writers in
            // rows 2, 5 and 9, row 2 names 5, while 5 and 9 name 2. Both bytes may also belong to
            // the same row.
            const ByteUse& other = writers[i == 0 ? 1 : 0];
            const int r = writers[i].row;
            Finding f{r, byteField(kind_, writers[i].byte), FindingKind::PositionConflict, FindingLevel::Warning};
            f.byte = writers[i].byte;
            f.otherRow = other.row;
            f.otherByte = other.byte;
            f.position = p;
            findings_.push_back(std::move(f));
        }
    }
}

// The same identifier twice: each rule names the first other rule that has it.
void FrameAnalysis::findDuplicateIdentifiers(std::vector<Identifier>& identifiers) {
    // Brings equal keys together. The sort must be stable: identifiers were gathered by row, and
    // each group has to stay in that order for its first entry to be the lowest row.
    std::stable_sort(identifiers.begin(), identifiers.end(),
                     [](const Identifier& a, const Identifier& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < identifiers.size();) {
        std::size_t end = i + 1;
        while (end < identifiers.size() && identifiers[end].key == identifiers[i].key) ++end;
        if (end - i > 1) {
            for (std::size_t j = i; j < end; ++j) {
                const int r = identifiers[j].row;
                // In a group of rows 3, 7 and 9, row 3 names 7, and 7 and 9 name 3.
                const int other = identifiers[j == i ? i + 1 : i].row;
                Finding f{r, RuleField::CobID, FindingKind::DuplicateCobId, FindingLevel::Warning};
                f.otherRow = other;
                findings_.push_back(std::move(f));
            }
        }
        i = end;
    }
}

// Into reading order through the cells: a cell has at most one finding.
void FrameAnalysis::orderFindings() {
    // Notes for each cell the index of its unsorted finding. Were two findings to share a cell,
    // the later would replace the earlier, which would then be lost below.
    for (std::size_t i = 0; i < findings_.size(); ++i) {
        cellFindingIndex_[cellIndex(findings_[i].row, findings_[i].field)] = static_cast<std::int32_t>(i);
    }
    std::vector<Finding> sorted;
    sorted.reserve(findings_.size());
    // cellIndex grows by row and then by field, so walking the cells gives reading order without
    // comparing findings. Each entry is rewritten to the finding's new index.
    for (std::int32_t& i : cellFindingIndex_) {
        if (i < 0) continue;
        sorted.push_back(std::move(findings_[static_cast<std::size_t>(i)]));
        i = static_cast<std::int32_t>(sorted.size() - 1);
    }
    findings_ = std::move(sorted);
    for (const Finding& f : findings_) {
        FindingLevel& rowLevel = rowLevels_[static_cast<std::size_t>(f.row)];
        // Relies on the enumerators of FindingLevel being declared from mildest to worst.
        rowLevel = std::max(rowLevel, f.level);
        if (f.level == FindingLevel::Error) ++errors_;
    }
}

std::string FrameAnalysis::message(const Finding& f) const {
    if (f.kind == FindingKind::CheckFailure) {
        // A Finding not filled by the check has index -1 and gets an empty text.
        if (f.checkMessage < 0 || f.checkMessage >= static_cast<int>(checkMessages_.size())) return {};
        return checkMessages_[static_cast<std::size_t>(f.checkMessage)];
    }
    // A default-constructed analysis has no text table.
    if (!texts_) return {};
    const TextTable& t = *texts_;
    Message m;
    m << t.text(Warning_Row_Text) << f.row;
    switch (f.kind) {
    case FindingKind::DuplicateCobId:
        m << t.text(Same_Cob_Id_Text) << f.otherRow << t.text(Only_One_Takes_Effect_Text);
        break;
    case FindingKind::PositionConflict:
        m << t.text(Byte_Text) << f.byte << t.text(Writes_Position_Text) << f.position << t.text(Which_Row_Text)
          << f.otherRow
          << t.text(Writes_Too_With_Byte_Text) << f.otherByte;
        break;
    case FindingKind::ByteBeyondLength: m << t.text(Byte_Text) << f.byte << t.text(Beyond_Length_Text); break;
    case FindingKind::CheckFailure: break;
    }
    return m.take();
}

// The pointer refers into findings_, so it must not outlive this analysis. Null means the cell has
// no finding or lies outside the table.
const Finding* FrameAnalysis::cellFinding(int row, int field) const {
    if (row < 1 || row > Frame_Table_Rows || field < 0 || field > Max_Frame_Fields || cellFindingIndex_.empty()) {
        return nullptr;
    }
    const std::int32_t i = cellFindingIndex_[cellIndex(row, field)];
    return i < 0 ? nullptr : &findings_[static_cast<std::size_t>(i)];
}

FindingLevel FrameAnalysis::cellLevel(int row, int field) const {
    const Finding* f = cellFinding(row, field);
    return f ? f->level : FindingLevel::None;
}

FindingLevel FrameAnalysis::rowLevel(int row) const {
    if (row < 1 || row > Frame_Table_Rows || rowLevels_.empty()) return FindingLevel::None;
    return rowLevels_[static_cast<std::size_t>(row)];
}

bool FrameAnalysis::rowNotSaved(int row) const {
    if (row < 1 || row > Frame_Table_Rows || notSaved_.empty()) return false;
    return notSaved_[static_cast<std::size_t>(row)];
}

std::optional<std::pair<int, int>> FrameAnalysis::nextFinding(int row, int field) const {
    if (findings_.empty()) return std::nullopt;
    // The findings are in reading order, so the first match is the nearest. With findings at (2,
    // 2) and (4, 7), the search from (2, 2) gives (4, 7), and from (4, 7) it wraps to (2, 2). A
    // lone finding is returned again from its own cell.
    const auto after = std::find_if(findings_.begin(), findings_.end(), [&](const Finding& f) {
        return f.row > row || (f.row == row && f.field > field);
    });
    const Finding& f = after == findings_.end() ? findings_.front() : *after;
    return std::make_pair(f.row, f.field);
}

std::span<const ByteUse> FrameAnalysis::positionUses(int position) const {
    if (position < 0 || position >= areaSize()) return {};
    const auto begin = static_cast<std::size_t>(positionStart_[static_cast<std::size_t>(position)]);
    // The entry after the last position exists, because positionStart_ has one more entry than the
    // area has positions.
    const auto end = static_cast<std::size_t>(positionStart_[static_cast<std::size_t>(position) + 1]);
    return std::span<const ByteUse>(uses_).subspan(begin, end - begin);
}

bool FrameAnalysis::positionConflict(int position) const {
    return kind_ == FrameTableKind::Receive && positionUses(position).size() > 1;
}

std::array<int, 8> FrameAnalysis::rowPositions(int row) const {
    if (row < 1 || row > Frame_Table_Rows || rowPositions_.empty()) return {-1, -1, -1, -1, -1, -1, -1, -1};
    return rowPositions_[static_cast<std::size_t>(row)];
}

}  // namespace raduvaviri
