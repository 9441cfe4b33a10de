/*
 * Turns messages of a DBC database into rules of a frame table in two steps: planDbcImport only
 * reads the table and collects new rules and refusals, then applyDbcImport writes the planned
 * rows. Within a plan each accepted message claims an empty row, a run of free byte positions and
 * its identifier, and the messages after it see those claims. naturalImportChoice and
 * findDbcMessage pick messages from a database, and the last two functions word refusals and
 * reading faults from the text table.
 */
#include "can/dbc_import.h"

#include <algorithm>
#include <cstdio>

#include "can/dbc_limits.h"
#include "model/integer.h"
#include "texts/text_numbers.h"
#include "texts/text_table.h"

namespace raduvaviri::can {

namespace {

// The positions a byte field can name (as the live validation counts them).
constexpr int Max_Area = 65535;

// A rule's identifier and its length as one key.
std::int64_t identifierKey(std::int64_t id, bool uses11Bits) {
    // The lowest bit holds the identifier's length, so 0x10 gives 33 with 11 bits and 32 with 29
    // bits, and the two do not clash.
    return id * 2 + (uses11Bits ? 1 : 0);
}

// The positions the table's rules map, enabled or not: a byte beyond a
// Dimension that is a number counts as none, every byte when it is not.
std::vector<bool> usedPositions(const FrameTable& table, int area) {
    std::vector<bool> used(static_cast<std::size_t>(area), false);
    for (int r = 1; r <= Frame_Table_Rows; ++r) {
        if (!table.rowHoldsSomething(r)) continue;
        const FrameRow& row = table.row(r);
        const std::int32_t dim = integerOr(row[RuleField::Dimension], -1);
        // A Dimension of 3 counts bytes 1 to 3; one of 0 or 9 counts all 8, which rather keeps a
        // position than gives it away twice.
        const int bytes = dim >= 1 && dim <= 8 ? dim : 8;
        for (int k = 1; k <= bytes; ++k) {
            const std::int32_t p = integerOr(row[byteField(table.kind(), k)], -1);
            // Positions outside the area are skipped, as they would index past the vector.
            if (p >= 0 && p < area) used[static_cast<std::size_t>(p)] = true;
        }
    }
    return used;
}

// The first position at or after from of a run of length free positions; -1 for none.
int findFreeRun(const std::vector<bool>& used, int from, int length) {
    // The length must be at least 1. A used position sets the count back to 0; a run of 3 that
    // ends at position 9 returns 7.
    int run = 0;
    for (int p = std::max(from, 0); p < static_cast<int>(used.size()); ++p) {
        run = used[static_cast<std::size_t>(p)] ? 0 : run + 1;
        if (run == length) return p - length + 1;
    }
    return -1;
}

// The text cut to at most count characters, never inside one.
std::string cutToCharacters(const std::string& text, std::size_t count) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The cut falls
        // at the first byte of the character after the last one kept: "aéb" cut to 2 gives the
        // three bytes of "aé".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == count) return text.substr(0, i);
    }
    return text;
}

// Builds the fields of one enabled rule. The message's length must already be within
// Max_Rule_Bytes, which planDbcImport checks first; fields not set here keep what a new FrameRow
// holds.
FrameRow ruleFields(FrameTableKind kind, const DbcMessage& m, int firstPosition) {
    FrameRow row;
    row[RuleField::Enable] = "Y";
    row[RuleField::CobID] = dbcIdentifierText(m.id);
    row[RuleField::Type] = std::string(m.extended ? Type_29_Bits : Type_11_Bits);
    row[RuleField::Dimension] = std::to_string(m.length);
    if (kind == FrameTableKind::Receive) {
        row[ReceiveField::Delete] = "N";
        row[ReceiveField::TimeOut] = "0";
    } else {
        // A cycle time of 100 gives a rule sent on timer with Time 100; without a cycle time the
        // rule is sent on change and Time is not set.
        const bool onTimer = m.cycleTimeMs > 0;
        row[TransmitField::OnChange] = onTimer ? "N" : "Y";
        row[TransmitField::OnTimer] = onTimer ? "Y" : "N";
        if (onTimer) row[TransmitField::Time] = std::to_string(m.cycleTimeMs);
    }
    // Bytes take consecutive positions: from 20, a message of 3 bytes maps to 20, 21 and 22.
    for (int k = 1; k <= static_cast<int>(m.length); ++k) {
        row[byteField(kind, k)] = std::to_string(firstPosition + k - 1);
    }
    row[mnemonicField(kind)] = cutToCharacters(m.name, Max_Imported_Mnemonic_Chars);
    return row;
}

}  // namespace

std::string dbcIdentifierText(std::uint32_t id) {
    // The longest text is 0x with 8 digits and the closing null, 11 characters in all.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(id));
    return text;
}

// Checks each message in the order given and records the first reason that refuses it, then goes
// on, so that one plan reports every refused message.
DbcImportPlan planDbcImport(const FrameTable& table, std::span<const DbcMessage* const> messages,
                            std::optional<int> start) {
    DbcImportPlan plan;
    const FrameTableContext& context = table.context;
    // A negative MAX_Byte becomes an area of 0, in which no message finds room.
    const int area = std::clamp(context.MAX_Byte, 0, Max_Area);
    std::vector<bool> used = usedPositions(table, area);

    std::vector<std::pair<std::int64_t, int>> identifiers;  // key, row
    std::vector<int> emptyRows;
    for (int r = 1; r <= Frame_Table_Rows; ++r) {
        if (!table.rowHoldsSomething(r)) {
            emptyRows.push_back(r);
            continue;
        }
        // Rows whose identifier does not parse or is negative cannot clash, but they are not empty
        // either and stay out of emptyRows.
        if (const auto id = parseInteger(table.row(r)[RuleField::CobID]); id && *id >= 0) {
            identifiers.emplace_back(identifierKey(*id, table.ruleUses11Bits(r)), r);
        }
    }

    const bool globalLength = context.Hard_Type == 0;
    const bool global11Bits = context.CAN_Type == 0;
    int cursor = start.value_or(0);
    std::size_t nextRow = 0;
    for (const DbcMessage* m : messages) {
        // NoRoom is only a starting value, which refuse replaces. The row stays 0 unless the
        // identifier is already taken.
        DbcImportProblem problem{DbcImportRefusal::NoRoom, m->name, m->id, m->extended, 0};
        auto refuse = [&](DbcImportRefusal refusal) {
            problem.refusal = refusal;
            plan.problems.push_back(problem);
        };
        if (m->length > Max_Rule_Bytes) {
            refuse(DbcImportRefusal::TooLong);
            continue;
        }
        if (m->length == 0) {
            refuse(DbcImportRefusal::NoData);
            continue;
        }
        // Equal flags mean a mismatch here: an extended message under 11 bits, or a standard one
        // under 29 bits.
        if (globalLength && m->extended == global11Bits) {
            refuse(global11Bits ? DbcImportRefusal::Needs11Bits : DbcImportRefusal::Needs29Bits);
            continue;
        }
        // With one identifier length for every rule the message takes that one.
        const bool uses11Bits = globalLength ? global11Bits : !m->extended;
        const std::int64_t key = identifierKey(m->id, uses11Bits);
        // The list also holds rules planned earlier in this loop, so a repeated message is refused
        // with the row planned for the first.
        const auto same = std::find_if(identifiers.begin(), identifiers.end(),
                                       [&](const auto& entry) { return entry.first == key; });
        if (same != identifiers.end()) {
            problem.row = same->second;
            refuse(DbcImportRefusal::IdentifierInTable);
            continue;
        }
        const int length = static_cast<int>(m->length);
        // Without a start each search begins at 0 and fills gaps; with one it goes on after the
        // last run. With 0 to 3 and 6 used, lengths 4 and 2 take 7 and 4 without a start, but 7
        // and 11 with start 0.
        const int first = findFreeRun(used, start ? cursor : 0, length);
        if (first < 0) {
            refuse(DbcImportRefusal::NoRoom);
            continue;
        }
        if (nextRow == emptyRows.size()) {
            refuse(DbcImportRefusal::NoRow);
            continue;
        }
        // Claims are made only after the last check, so a refused message uses up no position, row
        // or identifier.
        std::fill(used.begin() + first, used.begin() + first + length, true);
        cursor = first + length;
        const int row = emptyRows[nextRow++];
        identifiers.emplace_back(key, row);
        plan.rules.push_back({row, ruleFields(table.kind(), *m, first), m->name});
    }
    // A plan that is not ok loses its rules, so applying it changes nothing rather than importing
    // a part.
    if (!plan.ok()) plan.rules.clear();
    return plan;
}

// Overwrites every field of the planned rows without looking at them again, so the table must not
// have changed since the plan was made.
void applyDbcImport(FrameTable& table, const DbcImportPlan& plan) {
    for (const DbcImportedRule& rule : plan.rules) {
        FrameRow& row = table.row(rule.row);
        for (int f = 1; f <= table.fieldCount(); ++f) row[f] = rule.fields[f];
    }
}

std::size_t signalCount(const DbcMessage& message) { return message.signals.size(); }

bool sentBy(const DbcMessage& message, std::string_view node) {
    return std::find(message.transmitters.begin(), message.transmitters.end(), node) != message.transmitters.end();
}

std::vector<bool> naturalImportChoice(const DbcDatabase& database, FrameTableKind kind, std::string_view node) {
    std::vector<bool> chosen(database.messages.size(), false);
    if (node.empty()) return chosen;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const DbcMessage& m = database.messages[i];
        const bool fits = m.length >= 1 && m.length <= Max_Rule_Bytes;
        // For a transmit table this picks what the node sends, for a receive table what it does
        // not send, messages without a sender included.
        chosen[i] = fits && sentBy(m, node) == (kind == FrameTableKind::Transmit);
    }
    return chosen;
}

// Names are tried over the whole database first, so a name wins over an identifier. The identifier
// is compared without its length, and the first match is returned. The pointer is into the
// database and lasts only as long as its messages stay in place.
const DbcMessage* findDbcMessage(const DbcDatabase& database, std::string_view nameOrIdentifier) {
    for (const DbcMessage& m : database.messages) {
        if (m.name == nameOrIdentifier) return &m;
    }
    const auto id = parseInteger(nameOrIdentifier);
    if (!id || *id < 0) return nullptr;
    for (const DbcMessage& m : database.messages) {
        if (m.id == static_cast<std::uint32_t>(*id)) return &m;
    }
    return nullptr;
}

std::string dbcImportRefusalText(const DbcImportPlan& plan, const FrameTable& table, const TextTable& texts) {
    namespace tn = text_numbers;
    std::string text = texts[tn::Import_Refused_Text];
    for (const DbcImportProblem& p : plan.problems) {
        text += "\n" + texts[tn::Import_Message_Text] + p.name + " (" + dbcIdentifierText(p.id) + "): ";
        switch (p.refusal) {
            case DbcImportRefusal::TooLong: text += texts[tn::Import_Too_Long_Text]; break;
            case DbcImportRefusal::NoData: text += texts[tn::Import_No_Data_Text]; break;
            case DbcImportRefusal::Needs11Bits: text += texts[tn::Import_Needs_11_Bits_Text]; break;
            case DbcImportRefusal::Needs29Bits: text += texts[tn::Import_Needs_29_Bits_Text]; break;
            case DbcImportRefusal::IdentifierInTable:
                text += texts[tn::Import_In_Table_Text] + std::to_string(p.row);
                break;
            case DbcImportRefusal::NoRoom:
                text += texts[tn::Import_No_Room_Text] + std::to_string(table.context.MAX_Byte - 1);
                break;
            case DbcImportRefusal::NoRow: text += texts[tn::Import_No_Row_Text]; break;
        }
    }
    return text;
}

std::string dbcReadErrorText(const DbcError& error, std::string_view fileName, const TextTable& texts) {
    namespace tn = text_numbers;
    // The reasons are consecutive texts from Dbc_Error_Texts on, so their order in the text table
    // must match these offsets. Kinds without a case take the syntax text.
    int reason = tn::Dbc_Error_Texts + 2;  // Syntax
    switch (error.kind) {
        case DbcError::Kind::CannotRead: reason = tn::Dbc_Error_Texts; break;
        case DbcError::Kind::TooBig: reason = tn::Dbc_Error_Texts + 1; break;
        case DbcError::Kind::NumberTooBig: reason = tn::Dbc_Error_Texts + 3; break;
        case DbcError::Kind::TooLong: reason = tn::Dbc_Error_Texts + 4; break;
        case DbcError::Kind::DuplicateMessage: reason = tn::Dbc_Error_Texts + 5; break;
        case DbcError::Kind::DuplicateSignal: reason = tn::Dbc_Error_Texts + 6; break;
        default: break;
    }
    std::string text = texts[tn::Dbc_Unreadable_Text] + std::string(fileName) + "\n";
    if (error.line > 0) {
        text += texts[tn::Dbc_Line_Text] + std::to_string(error.line) + texts[tn::Dbc_Column_Text] +
                std::to_string(error.column) + ": ";
    }
    text += texts[reason];
    // The reader's own words on what it expected, which no language file translates.
    if (error.kind == DbcError::Kind::Syntax && !error.message.empty()) text += " - " + error.message;
    return text;
}

}  // namespace raduvaviri::can
