#pragma once

// A CAN database (DBC file) as read: its nodes, messages with their signals,
// comments, attributes and value tables, in standard types only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace raduvaviri::can {

// The node name a DBC file writes where a message has no sender or a signal no receiver.
inline constexpr const char* Dbc_No_Node = "Vector__XXX";
// The pseudo message that holds the signals of no message.
inline constexpr const char* Dbc_Independent_Signals_Message = "VECTOR__INDEPENDENT_SIG_MSG";

enum class ByteOrder { Intel, Motorola };             // @1, @0
enum class SignalValueType { Integer, Float, Double };  // SIG_VALTYPE_ 0, 1, 2

// One value of a value description or table: VAL_ ... 3 "Error" ...
struct DbcValueDescription {
    std::int64_t value = 0;
    std::string text;
};

struct DbcValueTable {
    std::string name;
    std::vector<DbcValueDescription> values;
};

// An attribute's value as written: numbers as their text, quoted texts
// without their quotation marks (quoted true).
struct DbcAttributeValue {
    std::string name;
    std::string value;
    bool quoted = false;
};

enum class DbcObjectKind { Network, Node, Message, Signal, EnvironmentVariable };
enum class DbcAttributeType { Int, Hex, Float, String, Enum };

// BA_DEF_ with its BA_DEF_DEF_ default.
struct DbcAttributeDefinition {
    DbcObjectKind object = DbcObjectKind::Network;
    std::string name;
    DbcAttributeType type = DbcAttributeType::String;
    double minimum = 0;
    double maximum = 0;
    std::vector<std::string> enumValues;
    std::optional<DbcAttributeValue> defaultValue;
};

// A range of multiplexer values of extended multiplexing (SG_MUL_VAL_).
struct DbcMultiplexerRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

struct DbcSignal {
    std::string name;
    // M, or the M of m<n>M: this signal selects which multiplexed signals are present.
    bool multiplexer = false;
    // m<n>: present only while its multiplexer signal holds n.
    std::optional<std::uint64_t> multiplexerValue;
    // The signal whose value selects this one: SG_MUL_VAL_'s, else the message's one M signal.
    std::string multiplexerSignal;
    std::vector<DbcMultiplexerRange> multiplexerRanges;  // SG_MUL_VAL_ only
    // The DBC file's own start bit: the least significant bit for Intel, the
    // most significant for Motorola, bit 0 the lowest of byte 0, bit 7 its highest.
    std::uint32_t startBit = 0;
    std::uint32_t length = 0;
    ByteOrder byteOrder = ByteOrder::Intel;
    bool isSigned = false;
    SignalValueType valueType = SignalValueType::Integer;
    double factor = 1;
    double offset = 0;
    double minimum = 0;
    double maximum = 0;
    std::string unit;
    std::vector<std::string> receivers;  // without Vector__XXX
    std::string comment;
    std::vector<DbcValueDescription> values;
    std::vector<DbcAttributeValue> attributes;
    std::size_t line = 0;  // of its SG_
};

struct DbcSignalGroup {
    std::string name;
    std::uint32_t repetitions = 1;
    std::vector<std::string> signalNames;
};

struct DbcMessage {
    std::uint32_t id = 0;  // without the extended flag
    bool extended = false;  // bit 31 of the identifier as written
    std::string name;
    std::uint32_t length = 0;  // bytes
    // The sender of BO_ (none when Vector__XXX) and those of BO_TX_BU_, each once.
    std::vector<std::string> transmitters;
    std::vector<DbcSignal> signals;
    std::vector<DbcSignalGroup> signalGroups;
    std::string comment;
    std::vector<DbcAttributeValue> attributes;
    // GenMsgCycleTime: the message's own, else its definition's default; 0 without either.
    std::uint32_t cycleTimeMs = 0;
    // VFrameFormat's value ("StandardCAN", "ExtendedCAN", "J1939PG", "StandardCAN_FD", ...), else empty.
    std::string frameFormat;
    std::size_t line = 0;  // of its BO_
};

struct DbcNode {
    std::string name;
    std::string comment;
    std::vector<DbcAttributeValue> attributes;
};

struct DbcDatabase {
    std::string version;
    std::vector<DbcNode> nodes;
    std::vector<DbcMessage> messages;
    // The signals of VECTOR__INDEPENDENT_SIG_MSG, which is no message of the bus.
    std::vector<DbcSignal> independentSignals;
    std::vector<DbcValueTable> valueTables;
    std::vector<DbcAttributeDefinition> attributeDefinitions;
    std::vector<DbcAttributeValue> attributes;  // the network's
    std::string comment;                         // the network's
};

}  // namespace raduvaviri::can
