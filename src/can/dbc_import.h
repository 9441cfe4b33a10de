#pragma once

// CAN database messages made into rules of a frame table: where each goes
// (the first empty rows, consecutive free DeviceNet positions) and what
// refuses it, decided before anything changes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "can/dbc_database.h"
#include "can/dbc_error.h"
#include "model/frame_row.h"
#include "model/frame_table.h"

namespace raduvaviri {
class TextTable;
}

namespace raduvaviri::can {

// The characters of a message name an imported rule's Mnemonic keeps: the
// short names of DBC files (32) and most of Vector's long names fit.
inline constexpr std::size_t Max_Imported_Mnemonic_Chars = 64;
// The largest data length a rule holds.
inline constexpr std::uint32_t Max_Rule_Bytes = 8;

// Why a message is not imported.
enum class DbcImportRefusal {
    TooLong,          // more than Max_Rule_Bytes (a CAN FD message)
    NoData,           // length 0
    Needs11Bits,      // Hard_Type 0 with 11-bit CAN_Type, and a 29-bit message
    Needs29Bits,      // Hard_Type 0 with 29-bit CAN_Type, and an 11-bit message
    IdentifierInTable,  // a rule of the table has its identifier and length
    NoRoom,           // no run of free positions up to MAX_Byte holds its bytes
    NoRow,            // no empty row is left
};

struct DbcImportProblem {
    DbcImportRefusal refusal = DbcImportRefusal::NoRoom;
    std::string name;  // the message's
    std::uint32_t id = 0;
    bool extended = false;
    int row = 0;  // IdentifierInTable: the rule's row
};

// One new rule: its row (1 to 512) and its fields.
struct DbcImportedRule {
    int row = 0;
    FrameRow fields;
    std::string name;  // the message's
};

// Either every chosen message as a rule, or the problems (then no rules).
struct DbcImportPlan {
    std::vector<DbcImportedRule> rules;
    std::vector<DbcImportProblem> problems;

    bool ok() const { return problems.empty(); }
};

// The rules the messages become in the table, in the order given: each in
// the first empty row left (a row that holds nothing but its Enable), COB-ID,
// Type from the extended flag, Dim from the length, Byte1 to Byte<Dim> at the
// first run of free positions (no rule of the table maps them) that holds the
// whole message: from position 0 for each message, or, with a start, from the
// start onwards, each message after the one before it. Transmit rules send
// "On Timer" with the cycle time when there is one, else on data change.
// Every message that cannot be taken is named, and then no rule is given.
DbcImportPlan planDbcImport(const FrameTable& table, std::span<const DbcMessage* const> messages,
                            std::optional<int> start = std::nullopt);

// Writes the plan's rules into the table.
void applyDbcImport(FrameTable& table, const DbcImportPlan& plan);

// "0x1A0", "0x18FEF100": the identifier as the rules and the dialogs show it.
std::string dbcIdentifierText(std::uint32_t id);

// The number of the message's signals.
std::size_t signalCount(const DbcMessage& message);

// Whether node sends the message (its BO_ sender or a BO_TX_BU_ one).
bool sentBy(const DbcMessage& message, std::string_view node);

// The messages an editor ticks at first, by index: for the receive table those
// the converter's node does not send, for the transmit table those it sends,
// leaving out those no rule can hold (CAN FD, no data); none without a node.
std::vector<bool> naturalImportChoice(const DbcDatabase& database, FrameTableKind kind, std::string_view node);

// The message of that name, else of that identifier (a number as the rules
// take it: decimal, or hexadecimal after "0x", "x" or "$"); nullptr for none.
const DbcMessage* findDbcMessage(const DbcDatabase& database, std::string_view nameOrIdentifier);

// The refusal in the text table's words: 856, then a line per problem.
std::string dbcImportRefusalText(const DbcImportPlan& plan, const FrameTable& table, const TextTable& texts);

// Why a database cannot be read, in the text table's words, with the file's name.
std::string dbcReadErrorText(const DbcError& error, std::string_view fileName, const TextTable& texts);

}  // namespace raduvaviri::can
