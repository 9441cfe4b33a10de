/*
 * Holds what the grammar's actions gather while a DBC text is read and turns it into entries of
 * the database, checking bounds, duplicates and references on the way. The actions first fill the
 * public fields of DbcParseState; addMessage, addSignal and addAttributeDefinition then move those
 * fields into the database and reset them for the next entry. Messages and nodes are found again
 * through hash maps that hold indexes into the database's vectors, not pointers, because the
 * vectors grow during the read. A number out of bounds, a duplicate message or signal, or a badly
 * placed signal throws DbcFault and ends the read, while a reference to nothing only adds a
 * warning.
 */
#include "can/dbc_parse_state.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "can/dbc_limits.h"
#include "model/frame_layout.h"

namespace raduvaviri::can {

namespace {

// The 24 characters hold any 64-bit value, which needs 16 hexadecimal digits at most.
// std::to_chars writes the letters in lower case, so they are raised afterwards: 0x1fe becomes
// "0x1FE".
std::string hex(std::uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    std::string text(digits, end);
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' ? char(c - 'a' + 'A') : c; });
    return "0x" + text;
}

// Both the name and the number must fit: with bit 31 masked off, 0xC0000000 leaves 0x40000000. An
// ordinary message that has only one of the two is still held to the identifier limits.
bool isIndependentSignalsMessage(std::uint64_t rawId, const std::string& name) {
    return name == Dbc_Independent_Signals_Message && (rawId & ~std::uint64_t{Dbc_Extended_Flag}) == 0x40000000u;
}

// The last bit a signal occupies, counted from bit 0 of byte 0 as the bits go
// out on the bus in their byte order's sense: Intel counts up from its least
// significant bit; Motorola's start bit is its most significant bit, and the
// signal goes down within a byte and on into the next byte's bit 7.
std::uint64_t lastBitByte(const DbcSignal& signal) {
    // Start bit 12 with 8 bits ends at bit 19, which is in byte 2. The length must be at least 1,
    // and the sum is made in 64 bits so that it cannot wrap.
    if (signal.byteOrder == ByteOrder::Intel) return (std::uint64_t{signal.startBit} + signal.length - 1) / 8;
    // Renumbers the bits so that bit 7 of each byte comes first: start bit 3 becomes 4, and 8 bits
    // from there end at 11, in byte 1. Start bit 7 with 16 bits likewise begins at 0 and ends at
    // 15, also in byte 1.
    const std::uint64_t msbLinear = (signal.startBit / 8) * 8 + (7 - signal.startBit % 8);
    return (msbLinear + signal.length - 1) / 8;
}

}  // namespace

// An empty text gives column 1. A two-byte character such as 0xC3 0xA9 counts once, for its first
// byte.
std::size_t dbcColumnAfter(std::string_view lineBefore) {
    std::size_t column = 1;
    for (const char c : lineBefore) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r') ++column;
    }
    return column;
}

DbcParseState::DbcParseState(std::string_view text, DbcDatabase& database)
    : database(database), text_(text), begin_(text.data()), lineScanned_(text.data()), lineStart_(text.data()) {}

// Counts only the newlines between the last place asked for and p, so that all calls together pass
// over the text once. It also leaves lineStart_ at the start of the line found, which warn needs
// for the column.
std::size_t DbcParseState::lineAt(const char* p) {
    if (p < lineScanned_) return line_;
    // The search stops before p, so a newline at p itself still belongs to the line it ends.
    for (const char* q = lineScanned_; (q = static_cast<const char*>(std::memchr(q, '\n', p - q))) != nullptr; ++q) {
        ++line_;
        lineStart_ = q + 1;
    }
    lineScanned_ = p;
    return line_;
}

// Past the limit a warning is dropped without a trace and the read goes on. The line count does
// not suffer, since the next lineAt counts from where the last one stopped.
void DbcParseState::warn(const char* at, DbcError::Kind kind, std::string message) {
    if (warnings.size() >= Max_Dbc_Warnings) return;
    // Must come before the column is worked out, because lineAt moves lineStart_ to this line.
    const std::size_t line = lineAt(at);
    const std::size_t column = dbcColumnAfter(std::string_view(lineStart_, static_cast<std::size_t>(at - lineStart_)));
    warnings.push_back(DbcError{kind, line, column, std::move(message)});
}

// Three things are refused alike: a value beyond 64 bits (ec), characters left over after the
// digits (end), and a value above max. Max itself is allowed. Callers that pass a max within 32
// bits can narrow the result without loss.
std::uint64_t DbcParseState::unsignedAt(const char* p, std::string_view digits, std::uint64_t max,
                                        const char* what) const {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size() || value > max) {
        throw DbcFault(DbcError::Kind::NumberTooBig, offsetOf(p),
                       "the number " + std::string(digits.substr(0, 40)) + " is too big for " + what +
                           " (at most " + std::to_string(max) + ")");
    }
    return value;
}

std::int64_t DbcParseState::signedAt(const char* p, std::string_view digits) const {
    // std::from_chars takes a minus sign but not a plus sign, so "+5" is read as "5".
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size()) {
        throw DbcFault(DbcError::Kind::NumberTooBig, offsetOf(p),
                       "the number " + std::string(digits.substr(0, 40)) + " is too big for a value (64 bits)");
    }
    return value;
}

// std::from_chars ignores the locale, so the decimal separator is a point on every system. The
// message quotes the number as written, with its plus sign, and cuts it to 40 characters.
double DbcParseState::decimalAt(const char* p, std::string_view number) const {
    std::string_view digits = number;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size()) {
        throw DbcFault(DbcError::Kind::NumberTooBig, offsetOf(p),
                       "the number " + std::string(number.substr(0, 40)) + " is too big for a floating point number");
    }
    return value;
}

std::string DbcParseState::nameAt(const char* p, std::string_view name) const {
    if (name.size() > Max_Dbc_Name_Length) {
        throw DbcFault(DbcError::Kind::TooLong, offsetOf(p),
                       "a name of " + std::to_string(name.size()) + " characters (at most " +
                           std::to_string(Max_Dbc_Name_Length) + ")");
    }
    return std::string(name);
}

// The quoted text must include both quotation marks, since one character is cut off at each end.
// The limit applies to the text before its escapes are resolved.
std::string DbcParseState::textAt(const char* p, std::string_view quoted) const {
    const std::string_view inner = quoted.substr(1, quoted.size() - 2);
    if (inner.size() > Max_Dbc_Text_Length) {
        throw DbcFault(DbcError::Kind::TooLong, offsetOf(p),
                       "a text of " + std::to_string(inner.size()) + " bytes (at most " +
                           std::to_string(Max_Dbc_Text_Length) + ")");
    }
    std::string out;
    // Resolving escapes can only shorten the text, so this one reservation is enough.
    out.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        // \" and \\ stand for themselves; any other backslash is kept.
        if (inner[i] == '\\' && i + 1 < inner.size() && (inner[i + 1] == '"' || inner[i + 1] == '\\')) ++i;
        out += inner[i];
    }
    return out;
}

// The head's fields rawId, name, length and transmitter must be set before the call. The new
// message becomes the last one, and addSignal puts the signals that follow into it.
void DbcParseState::addMessage(const char* at) {
    const bool independent = isIndependentSignalsMessage(rawId, name);
    const bool extended = (rawId & Dbc_Extended_Flag) != 0;
    const std::uint64_t id = rawId & ~std::uint64_t{Dbc_Extended_Flag};
    // The independent signals message is let through because its 0x40000000 exceeds even the
    // 29-bit limit.
    if (!independent && id > static_cast<std::uint32_t>(extended ? Max_Cob_Id_29 : Max_Cob_Id_11)) {
        throw DbcFault(DbcError::Kind::NumberTooBig, offsetOf(at),
                       "the identifier " + std::to_string(rawId) + " is too big for " +
                           (extended ? "an extended identifier (at most 0x1FFFFFFF with bit 31 set)"
                                     : "a standard identifier (at most 0x7FF; an extended one has bit 31 set)"));
    }
    // The key keeps the extended flag, so standard 0x123 and extended 0x123 are two messages and
    // not duplicates. The index stored is the present size, which is the place the emplace_back
    // below fills.
    const auto [it, added] = messageById_.emplace(rawId, database.messages.size());
    if (!added) {
        const DbcMessage& first = database.messages[it->second];
        throw DbcFault(DbcError::Kind::DuplicateMessage, offsetOf(at),
                       "a second message with the identifier " + hex(id) + (extended ? " (extended)" : "") +
                           ": " + name + " (the first, " + first.name + ", is on line " +
                           std::to_string(first.line) + ")");
    }
    // Stays in force for every addSignal until the next message starts.
    inIndependentMessage_ = independent;
    DbcMessage& message = database.messages.emplace_back();
    message.id = static_cast<std::uint32_t>(id);
    message.extended = extended;
    message.name = std::move(name);
    message.length = length;
    // A message whose sender is Dbc_No_Node gets an empty list and not a node of that name.
    if (transmitter != Dbc_No_Node) message.transmitters.push_back(std::move(transmitter));
    message.line = lineAt(at);
    name.clear();
    transmitter.clear();
}

void DbcParseState::addSignal(const char* at) {
    // A signal belongs to the message added last, so a message must exist before the first signal.
    DbcMessage& owner = database.messages.back();
    for (const DbcSignal& other : owner.signals) {
        if (other.name == signal.name) {
            throw DbcFault(DbcError::Kind::DuplicateSignal, offsetOf(at),
                           "a second signal " + signal.name + " in the message " + owner.name +
                               " (the first is on line " + std::to_string(other.line) + ")");
        }
    }
    // Must precede the placement check: with start bit 0 and length 0, lastBitByte would subtract
    // 1 from 0 and wrap.
    if (signal.length == 0) {
        throw DbcFault(DbcError::Kind::SignalOutsideMessage, offsetOf(at),
                       "the signal " + signal.name + " has no bits (length 0)");
    }
    // The signals of no message are not placed in one.
    if (!inIndependentMessage_ && lastBitByte(signal) >= owner.length) {
        throw DbcFault(DbcError::Kind::SignalOutsideMessage, offsetOf(at),
                       "the signal " + signal.name + " (start bit " + std::to_string(signal.startBit) + ", " +
                           std::to_string(signal.length) + " bits, " +
                           (signal.byteOrder == ByteOrder::Intel ? "Intel" : "Motorola") +
                           ") reaches byte " + std::to_string(lastBitByte(signal)) + " of the message " + owner.name +
                           ", which has " + std::to_string(owner.length) + (owner.length == 1 ? " byte" : " bytes"));
    }
    signal.line = lineAt(at);
    owner.signals.push_back(std::move(signal));
    // Gives the next signal fresh defaults. Without it, the receivers and a multiplexer mark could
    // carry over from this one.
    signal = DbcSignal{};
}

// The identifier is looked up as written, with the extended flag in bit 31, because that is the
// key addMessage stores.
std::size_t DbcParseState::messageWithId(const char* at, std::uint64_t id) {
    const auto it = messageById_.find(id);
    if (it != messageById_.end()) return it->second;
    warn(at, DbcError::Kind::UnknownMessage, "no message has the identifier " + std::to_string(id) + ": read past");
    return None;
}

std::size_t DbcParseState::signalNamed(const char* at, std::size_t index, const std::string& signalName) {
    // The message was not found and messageWithId has already warned, so a second warning is
    // spared.
    if (index == None) return None;
    const DbcMessage& m = database.messages[index];
    for (std::size_t i = 0; i < m.signals.size(); ++i) {
        if (m.signals[i].name == signalName) return i;
    }
    warn(at, DbcError::Kind::UnknownSignal, "the message " + m.name + " has no signal " + signalName + ": read past");
    return None;
}

// Looks the signal up anew from the two indexes at each call. Keep the pointer no longer than the
// current action, since adding messages or signals can move them in memory.
DbcSignal* DbcParseState::refSignalOrNull() {
    if (refMessage == None || refSignal == None) return nullptr;
    return &database.messages[refMessage].signals[refSignal];
}

std::size_t DbcParseState::nodeNamed(const char* at, const std::string& nodeName) {
    const auto it = nodeByName_.find(nodeName);
    if (it != nodeByName_.end()) return it->second;
    warn(at, DbcError::Kind::UnknownNode, "no node is named " + nodeName + " (BU_): read past");
    return None;
}

// The first node of a name stays and a repeated one is only warned about, so the names in
// nodeByName_ and in the list match one to one.
void DbcParseState::addNode(const char* at, std::string nodeName) {
    if (nodeByName_.count(nodeName)) {
        warn(at, DbcError::Kind::DuplicateNode, "the node " + nodeName + " is named twice");
        return;
    }
    // The name is copied into the map before the next line moves it into the list, and the index
    // is taken before the list grows.
    nodeByName_.emplace(nodeName, database.nodes.size());
    database.nodes.push_back(DbcNode{std::move(nodeName), {}, {}});
}

void DbcParseState::addAttributeDefinition() {
    definition.name = std::move(name);
    database.attributeDefinitions.push_back(std::move(definition));
    // Clears the enum values and the range, which the next definition might otherwise inherit.
    definition = DbcAttributeDefinition{};
}

void DbcParseState::setAttributeDefault(const char* at) {
    // Searches from the end, so when two definitions share a name the later one gets the default.
    for (auto it = database.attributeDefinitions.rbegin(); it != database.attributeDefinitions.rend(); ++it) {
        if (it->name == name) {
            value.name = name;
            it->defaultValue = std::move(value);
            value = DbcAttributeValue{};
            return;
        }
    }
    warn(at, DbcError::Kind::UnknownAttribute, "no attribute " + name + " is defined (BA_DEF_): read past");
    value = DbcAttributeValue{};
}

// Keeps one entry per name if the list had no duplicates before: a repeated attribute takes the
// new value in its old place, and a new name goes to the end.
void setAttribute(std::vector<DbcAttributeValue>& attributes, DbcAttributeValue value) {
    for (DbcAttributeValue& a : attributes) {
        if (a.name == value.name) {
            a = std::move(value);
            return;
        }
    }
    attributes.push_back(std::move(value));
}

}  // namespace raduvaviri::can
