#pragma once

// What the grammar's actions build while a DBC file is read: the database,
// the lookups of its messages, nodes and definitions, and the values of the
// section being read. Internal to src/can.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "can/dbc_database.h"
#include "can/dbc_error.h"

namespace raduvaviri::can {

// The column, in characters from 1, that follows a line's text before it
// (UTF-8 continuation bytes and carriage returns take no column).
std::size_t dbcColumnAfter(std::string_view lineBefore);

// A fault found by an action (a number too big, a duplicate, a reference to
// nothing), at a byte offset of the text.
struct DbcFault : std::runtime_error {
    DbcFault(DbcError::Kind kind, std::size_t offset, const std::string& message)
        : std::runtime_error(message), kind(kind), offset(offset) {}
    DbcError::Kind kind;
    std::size_t offset;
};

class DbcParseState {
public:
    DbcParseState(std::string_view text, DbcDatabase& database);

    DbcDatabase& database;
    const char* context = "the file";  // the section being read
    const char* textStart = nullptr;    // the last quoted text's opening quotation mark
    std::string_view source() const { return text_; }

    // The offset of p in the text, and the line it is on (p never goes back).
    std::size_t offsetOf(const char* p) const { return static_cast<std::size_t>(p - begin_); }
    std::size_t lineAt(const char* p);

    // Numbers of the text at p, in their bounds; a DbcFault when out of them.
    std::uint64_t unsignedAt(const char* p, std::string_view digits, std::uint64_t max, const char* what) const;
    std::int64_t signedAt(const char* p, std::string_view digits) const;
    double decimalAt(const char* p, std::string_view number) const;
    // A name in its bounds, and a quoted text without its quotation marks and escapes.
    std::string nameAt(const char* p, std::string_view name) const;
    std::string textAt(const char* p, std::string_view quoted) const;

    // What is read past: at most Max_Dbc_Warnings, each with its place.
    std::vector<DbcError> warnings;
    void warn(const char* at, DbcError::Kind kind, std::string message);

    // The message BO_ starts with the values read of its head.
    void addMessage(const char* at);
    void addSignal(const char* at);
    DbcMessage& message(std::size_t index) { return database.messages[index]; }
    // The message of an identifier as written, a signal of it, a node: None
    // (and a warning) when there is none.
    static constexpr std::size_t None = static_cast<std::size_t>(-1);
    std::size_t messageWithId(const char* at, std::uint64_t rawId);
    std::size_t signalNamed(const char* at, std::size_t message, const std::string& name);
    std::size_t nodeNamed(const char* at, const std::string& name);
    // The signal referred to, or nullptr.
    DbcSignal* refSignalOrNull();
    void addNode(const char* at, std::string name);
    void addAttributeDefinition();
    void setAttributeDefault(const char* at);

    // The values of the section being read.
    std::uint64_t rawId = 0;
    std::string name;
    std::uint32_t length = 0;
    std::string transmitter;
    DbcSignal signal;
    std::size_t refMessage = 0;
    std::size_t refSignal = 0;
    std::size_t refNode = 0;
    std::string text;
    std::vector<DbcValueDescription>* values = nullptr;
    std::vector<DbcValueDescription> discardedValues;
    std::int64_t valueNumber = 0;
    DbcAttributeDefinition definition;
    DbcAttributeValue value;
    DbcSignalGroup group;
    std::vector<DbcMultiplexerRange> ranges;
    std::string multiplexer;

private:
    std::string_view text_;
    const char* begin_;
    const char* lineScanned_;
    const char* lineStart_;
    std::size_t line_ = 1;
    bool inIndependentMessage_ = false;
    std::unordered_map<std::uint64_t, std::size_t> messageById_;
    std::unordered_map<std::string, std::size_t> nodeByName_;
};

// Sets the attribute of that name to the value, or adds it.
void setAttribute(std::vector<DbcAttributeValue>& attributes, DbcAttributeValue value);

}  // namespace raduvaviri::can
