#include "model/frame_table.h"

#include <functional>

#include "model/integer.h"
#include "model/workspace.h"
#include "texts/text_table.h"

namespace raduvaviri {

namespace {

// Accepts a single Y or y with blanks around it; "Yes" or an empty text counts as no.
bool isYes(std::string_view text) {
    const std::string_view t = trimBlanks(text);
    return t.size() == 1 && (t[0] == 'Y' || t[0] == 'y');
}

// Message texts by table kind.
struct CheckTexts {
    int errorRow;
    int cobId11;
    int cobId29;
    int dimension;
    int time;
    int byte1;
    int byteSuffix;

    // Byte1 has its own text; the suffix sits between it and Byte2.
    int byteText(int k) const { return k == 1 ? byte1 : byte1 + k; }
};

constexpr CheckTexts Receive_Texts{545, 546, 547, 548, 549, 550, 551};
constexpr CheckTexts Transmit_Texts{647, 648, 649, 650, 651, 652, 653};

constexpr std::int32_t Max_Time = 100000000;

// The bounds are 64-bit and inclusive. A high below low, as when MAX_Byte is 0 and the last
// position becomes -1, refuses every number.
bool inRange(const std::string& text, std::int64_t low, std::int64_t high) {
    // A field that is not a number counts as -1 and fails every range.
    const std::int64_t v = integerOr(text, -1);
    return v >= low && v <= high;
}

}  // namespace

FrameTable::FrameTable(FrameTableKind kind) : kind_(kind), rows_(Frame_Table_Rows) {
    reset(kind);
}

// Only the kind and the rows change; documentRows, like the context, keeps its previous value.
void FrameTable::reset(FrameTableKind kind) {
    kind_ = kind;
    for (FrameRow& r : rows_) r.reset();
}

int FrameTable::rowListLength() const {
    int n = 0;
    while (n < Frame_Table_Rows && !trimBlanks(rows_[static_cast<std::size_t>(n)][RuleField::CobID]).empty()) ++n;
    return n;
}

int FrameTable::rowsLeftOut() const {
    int held = 0;
    // With 3 rules, row 4 is the one whose empty CobID ends the list, so the count starts at row
    // 5. With 511 or 512 rules the loop does not run.
    for (int r = rowListLength() + 2; r <= Frame_Table_Rows; ++r) {
        if (rowHoldsSomething(r)) ++held;
    }
    return held;
}

bool FrameTable::rowHoldsSomething(int number) const {
    const FrameRow& fields = row(number);
    // Enable is passed over because a reset row already holds "Y" there and would otherwise never
    // look empty.
    for (int f = RuleField::Enable + 1; f <= fieldCount(); ++f) {
        if (!trimBlanks(fields[f]).empty()) return true;
    }
    return false;
}

bool FrameTable::ruleEnabled(int number) const {
    return isYes(row(number)[RuleField::Enable]);
}

bool FrameTable::ruleUses11Bits(int number) const {
    if (context.Hard_Type != 0) return trimBlanks(row(number)[RuleField::Type]) != Type_29_Bits;
    return context.CAN_Type == 0;
}

FrameTablePaths frameTablePaths(const Workspace& ws, FrameTableKind kind) {
    // The values fill FrameTablePaths by position, so their order must follow its members: ParGen,
    // frame, info.
    if (kind == FrameTableKind::Receive) return {ws.File_ParGen, ws.File_Receive_Frame, ws.File_Receive_Info};
    return {ws.File_ParGen, ws.File_Send_Frame, ws.File_Send_Info};
}

void checkRuleFields(const FrameTable& table, int r, const TextTable& texts,
                     const std::function<bool(const CheckResult&)>& visit) {
    const bool receive = table.kind() == FrameTableKind::Receive;
    const CheckTexts& t = receive ? Receive_Texts : Transmit_Texts;
    const FrameTableContext& c = table.context;
    const FrameRow& row = table.row(r);
    auto failure = [&](int problemText, int field) {
        CheckResult result;
        result.ok = false;
        result.message = texts.text(t.errorRow) + std::to_string(r) + texts.text(problemText);
        result.row = r;
        result.ruleField = field;
        return result;
    };

    if (table.ruleUses11Bits(r)) {
        if (!inRange(row[RuleField::CobID], 0, Max_Cob_Id_11) && !visit(failure(t.cobId11, RuleField::CobID))) return;
    } else if (!inRange(row[RuleField::CobID], 0, Max_Cob_Id_29) && !visit(failure(t.cobId29, RuleField::CobID))) {
        return;
    }

    const std::int32_t length = integerOr(row[RuleField::Dimension], -1);
    const bool lengthValid = length >= 1 && length <= 8;
    if (!lengthValid && !visit(failure(t.dimension, RuleField::Dimension))) return;

    if (c.Hard_Type == 1) {
        if (receive) {
            if (!inRange(row[ReceiveField::TimeOut], 0, Max_Time) && !visit(failure(t.time, ReceiveField::TimeOut))) {
                return;
            }
        } else if (isYes(row[TransmitField::OnTimer]) && !inRange(row[TransmitField::Time], 0, Max_Time) &&
                   !visit(failure(t.time, TransmitField::Time))) {
            return;
        }
    }

    // Without a data length the bytes to judge are not known.
    if (!lengthValid) return;
    for (int k = 1; k <= length; ++k) {
        const int field = byteField(table.kind(), k);
        const std::string_view text = trimBlanks(row[field]);
        if (text.empty() || text == Byte_None) continue;
        if (!inRange(row[field], 0, static_cast<std::int64_t>(c.MAX_Byte) - 1)) {
            CheckResult result = failure(t.byteText(k), field);
            result.message += std::to_string(static_cast<std::int64_t>(c.MAX_Byte) - 1) + texts.text(t.byteSuffix);
            if (!visit(result)) return;
        }
    }
}

CheckResult Controllo_dati(const FrameTable& table, const TextTable& texts) {
    const int rules = table.rowListLength();
    for (int r = 1; r <= rules; ++r) {
        // A disabled rule is skipped without ending the list; only an empty CobID does that.
        if (!table.ruleEnabled(r)) continue;
        CheckResult first;
        checkRuleFields(table, r, texts, [&first](const CheckResult& failure) {
            first = failure;
            // Returning false stops at the first failure, so a later one cannot overwrite it; with
            // no failure, first keeps its default, which counts as passed.
            return false;
        });
        if (!first) return first;
    }
    return {};
}

}  // namespace raduvaviri
