/*
 * Reads a CAN database into a DbcDatabase by running the PEGTL grammar over its decoded text.
 * readDbcFile loads the bytes and hands them to readDbcText, which also accepts text from
 * elsewhere. During the parse, the actions of inner rules put names and numbers into the
 * DbcParseState, and the action of the rule around them then stores the finished entry. Control
 * keeps track of the section being read and words the syntax errors. Errors leave the parser as
 * exceptions, which readDbcText turns into a result with line and column; resolveDatabase runs
 * only when the parse raised none.
 */
#include "can/dbc_reader.h"

#include <cmath>
#include <type_traits>
#include <fstream>
#include <string>

#include "can/dbc_expected.h"
#include "can/dbc_grammar.h"
#include "can/dbc_limits.h"
#include "can/dbc_parse_state.h"
#include "can/dbc_resolve.h"
#include "texts/text_decoding.h"

namespace raduvaviri::can {

namespace {

namespace pegtl = tao::pegtl;
using namespace grammar;

// Line and column (in characters) of a byte offset of the text.
DbcError errorAt(DbcError::Kind kind, std::string_view text, std::size_t offset, std::string message) {
    DbcError error{kind, 1, 1, std::move(message)};
    // Keeps the loop and the substr below within the text, even for an offset past its end.
    offset = std::min(offset, text.size());
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++error.line;
            lineStart = i + 1;
        }
    }
    error.column = dbcColumnAfter(text.substr(lineStart, offset - lineStart));
    return error;
}

// Rules that match always (opt<>, star<> and what derives from them): under
// must<> they never raise, and need no message.
template <typename... R>
std::true_type matchesAlways(const pegtl::opt<R...>*) { return {}; }
template <typename... R>
std::true_type matchesAlways(const pegtl::star<R...>*) { return {}; }
// The fallback for all other rules. Converting to a base class pointer ranks above converting to
// const void*, so a rule derived from opt or star picks an overload above.
[[maybe_unused]] std::false_type matchesAlways(const void*) { return {}; }
// The null pointer is used only inside decltype, so no overload is ever called; only its return
// type counts.
template <typename Rule>
inline constexpr bool Matches_Always = decltype(matchesAlways(static_cast<const Rule*>(nullptr)))::value;

// Names the section being read, and turns a rule that did not match where
// it must into a parse error that says what was expected there.
template <typename Rule>
struct Control : pegtl::normal<Rule> {
    // PEGTL calls this before each attempt to match a rule, also when the attempt then fails.
    template <typename Input>
    static void start([[maybe_unused]] const Input& in, DbcParseState& state) {
        // Rules without a context text leave the last one standing, so an error deep inside a
        // section still names that section.
        if constexpr (Context<Rule> != nullptr) state.context = Context<Rule>;
        // Remembers where the text opens, since by the time the closing mark is found missing the
        // input has moved on.
        if constexpr (std::is_base_of_v<quoted, Rule>) state.textStart = in.current();
    }
    // PEGTL calls this when a rule under must<> does not match. It has to throw, as parsing cannot
    // go on from here.
    template <typename Input>
    [[noreturn]] static void raise(const Input& in, DbcParseState& state) {
        // A missing closing mark is noticed only where the text stops matching, which may be far
        // from its start, so the message also names the place of the opening mark.
        if constexpr (std::is_same_v<Rule, closing_quote>) {
            const DbcError opened = errorAt(DbcError::Kind::Syntax, state.source(), state.offsetOf(state.textStart), "");
            throw pegtl::parse_error("expected the closing quotation mark of the text that starts on line " +
                                         std::to_string(opened.line) + ", column " + std::to_string(opened.column) +
                                         " in " + state.context,
                                     in);
        }
        // Makes a new rule under must<> without an Expected text fail to compile, so that no error
        // can come out without saying what was expected.
        static_assert(Matches_Always<Rule> || Expected<Rule> != nullptr, "every rule under must<> says what it expects");
        // Such a rule may have no Expected text, so this throws before the line below could build
        // a string from a null pointer.
        if constexpr (Matches_Always<Rule>) throw pegtl::parse_error("expected more", in);
        throw pegtl::parse_error(std::string("expected ") + Expected<Rule> + " in " + state.context, in);
    }
};

// A rule without a specialization below runs no action and only takes part in the matching.
template <typename Rule>
struct Action : pegtl::nothing<Rule> {};

// Opens the specialization and its apply function up to the signature; the braces written after it
// are the body, with the matched input as in and the state as st. RADUVAVIRI_DBC_END closes the
// struct.
#define RADUVAVIRI_DBC_ACTION(rule)  \
    template <>                      \
    struct Action<rule> {            \
        template <typename Input>    \
        static void apply([[maybe_unused]] const Input& in, DbcParseState& st)
#define RADUVAVIRI_DBC_END \
    }                      \
    ;

RADUVAVIRI_DBC_ACTION(version_text) { st.database.version = st.textAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END

RADUVAVIRI_DBC_ACTION(node_name) { st.addNode(in.begin(), st.nameAt(in.begin(), in.string_view())); }
RADUVAVIRI_DBC_END

// Value tables and value descriptions.
RADUVAVIRI_DBC_ACTION(table_name) {
    st.database.valueTables.push_back(DbcValueTable{st.nameAt(in.begin(), in.string_view()), {}});
    // Points into the last table, so it holds only until another table is added, and then this
    // action sets it again.
    st.values = &st.database.valueTables.back().values;
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(value_number) { st.valueNumber = st.signedAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(value_text) {
    // Pairs the text with the number read just before it. The pair goes wherever values points: to
    // a value table, to a signal, or to the discarded list.
    st.values->push_back(DbcValueDescription{st.valueNumber, st.textAt(in.begin(), in.string_view())});
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(signal_values_target) {
    DbcSignal* s = st.refSignalOrNull();
    st.discardedValues.clear();
    // With an unknown signal the descriptions are still parsed, but they go to a list nobody
    // keeps, so value_text needs no special case.
    st.values = s ? &s->values : &st.discardedValues;
    // Descriptions given for a signal a second time replace the earlier ones instead of adding to
    // them.
    st.values->clear();
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(env_name) {
    // Descriptions of an environment variable are read past through the same discarded list.
    st.discardedValues.clear();
    st.values = &st.discardedValues;
}
RADUVAVIRI_DBC_END

// Messages and their signals.
RADUVAVIRI_DBC_ACTION(message_id) { st.rawId = st.unsignedAt(in.begin(), in.string_view(), 0xFFFFFFFFu, "an identifier"); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(message_name) { st.name = st.nameAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(message_length) {
    // The bound is checked before the cast, so nothing is cut off: 64 passes and 65 is a fault.
    st.length = static_cast<std::uint32_t>(
        st.unsignedAt(in.begin(), in.string_view(), Max_Dbc_Message_Bytes, "a message's length in bytes"));
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(transmitter_name) { st.transmitter = st.nameAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(message_head) { st.addMessage(in.begin()); }
RADUVAVIRI_DBC_END

RADUVAVIRI_DBC_ACTION(signal_name) { st.signal.name = st.nameAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(multiplexer_mark) { st.signal.multiplexer = true; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(multiplexer_value) {
    st.signal.multiplexerValue = st.unsignedAt(in.begin(), in.string_view(), 0xFFFFFFFFu, "a multiplexer value");
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(start_bit) {
    // The highest start bit is 64 * 8 - 1 = 511, the last bit of the longest message. Whether the
    // signal fits its own message is checked later, in addSignal.
    st.signal.startBit = static_cast<std::uint32_t>(
        st.unsignedAt(in.begin(), in.string_view(), Max_Dbc_Message_Bytes * 8 - 1, "a start bit"));
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(signal_length) {
    // A length of 0 passes here and is refused by addSignal, which can name the signal.
    st.signal.length = static_cast<std::uint32_t>(
        st.unsignedAt(in.begin(), in.string_view(), Max_Dbc_Signal_Bits, "a signal's length in bits"));
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(byte_order) {
    st.signal.byteOrder = in.peek_char() == '1' ? ByteOrder::Intel : ByteOrder::Motorola;
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(value_sign) { st.signal.isSigned = in.peek_char() == '-'; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(factor) { st.signal.factor = st.decimalAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(offset) { st.signal.offset = st.decimalAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(minimum) { st.signal.minimum = st.decimalAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(maximum) { st.signal.maximum = st.decimalAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(unit) { st.signal.unit = st.textAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(receiver_name) {
    // Dbc_No_Node stands for no receiver and is left out, so the list holds only real names.
    if (in.string_view() != Dbc_No_Node) st.signal.receivers.push_back(st.nameAt(in.begin(), in.string_view()));
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(signal) { st.addSignal(in.begin()); }
RADUVAVIRI_DBC_END

// References to what is defined.
RADUVAVIRI_DBC_ACTION(message_ref) {
    // An unknown identifier sets refMessage to None. The actions that follow test for it, so the
    // rest of the entry is parsed but stored nowhere.
    st.refMessage =
        st.messageWithId(in.begin(), st.unsignedAt(in.begin(), in.string_view(), 0xFFFFFFFFu, "an identifier"));
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(signal_ref) { st.refSignal = st.signalNamed(in.begin(), st.refMessage, in.string()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(node_ref) { st.refNode = st.nodeNamed(in.begin(), in.string()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(extra_transmitter) {
    // The unknown message was already warned about when its identifier was read.
    if (st.refMessage == DbcParseState::None) return;
    auto& list = st.message(st.refMessage).transmitters;
    // The sender from the message's head is already in the list, so a name repeated here is not
    // added again.
    if (in.string_view() != Dbc_No_Node && std::find(list.begin(), list.end(), in.string_view()) == list.end()) {
        list.push_back(st.nameAt(in.begin(), in.string_view()));
    }
}
RADUVAVIRI_DBC_END

// Comments.
RADUVAVIRI_DBC_ACTION(comment_text) { st.text = st.textAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(node_comment) {
    // A comment for an unknown node is dropped. Its text stays in st.text until the next
    // comment_text overwrites it.
    if (st.refNode != DbcParseState::None) st.database.nodes[st.refNode].comment = std::move(st.text);
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(message_comment) {
    if (st.refMessage != DbcParseState::None) st.message(st.refMessage).comment = std::move(st.text);
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(signal_comment) {
    if (DbcSignal* s = st.refSignalOrNull()) s->comment = std::move(st.text);
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(network_comment) { st.database.comment = std::move(st.text); }
RADUVAVIRI_DBC_END

// Attribute definitions, defaults and values.
RADUVAVIRI_DBC_ACTION(object_node) { st.definition.object = DbcObjectKind::Node; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(object_message) { st.definition.object = DbcObjectKind::Message; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(object_signal) { st.definition.object = DbcObjectKind::Signal; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(object_env) { st.definition.object = DbcObjectKind::EnvironmentVariable; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(attribute_name) { st.name = st.textAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(default_name) { st.name = st.textAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(range_minimum) { st.definition.minimum = st.decimalAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(range_maximum) { st.definition.maximum = st.decimalAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(type_int) { st.definition.type = DbcAttributeType::Int; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(type_hex) { st.definition.type = DbcAttributeType::Hex; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(type_float) { st.definition.type = DbcAttributeType::Float; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(type_string) { st.definition.type = DbcAttributeType::String; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(type_enum) { st.definition.type = DbcAttributeType::Enum; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(enum_value) { st.definition.enumValues.push_back(st.textAt(in.begin(), in.string_view())); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(attribute_definition) { st.addAttributeDefinition(); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(attribute_number) { st.value = DbcAttributeValue{st.name, in.string(), false}; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(attribute_text) {
    // Takes the name from st.name, so the attribute's name must be read before its value. The
    // final true marks a quoted text, where attribute_number passes false.
    st.value = DbcAttributeValue{st.name, st.textAt(in.begin(), in.string_view()), true};
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(attribute_default) { st.setAttributeDefault(in.begin()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(node_attribute) {
    // The value is moved out, so each one serves a single object.
    if (st.refNode != DbcParseState::None) setAttribute(st.database.nodes[st.refNode].attributes, std::move(st.value));
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(message_attribute) {
    if (st.refMessage != DbcParseState::None) setAttribute(st.message(st.refMessage).attributes, std::move(st.value));
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(signal_attribute) {
    if (DbcSignal* s = st.refSignalOrNull()) setAttribute(s->attributes, std::move(st.value));
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(network_attribute) { setAttribute(st.database.attributes, std::move(st.value)); }
RADUVAVIRI_DBC_END

// Float and double signals.
RADUVAVIRI_DBC_ACTION(value_type) {
    const char c = in.peek_char();
    // 1 means float and 2 means double; any other character leaves an integer signal.
    if (DbcSignal* s = st.refSignalOrNull())
        s->valueType = c == '1' ? SignalValueType::Float : c == '2' ? SignalValueType::Double : SignalValueType::Integer;
}
RADUVAVIRI_DBC_END

// Signal groups.
RADUVAVIRI_DBC_ACTION(group_name) { st.group = DbcSignalGroup{st.nameAt(in.begin(), in.string_view()), 1, {}}; }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(group_repetitions) {
    st.group.repetitions =
        static_cast<std::uint32_t>(st.unsignedAt(in.begin(), in.string_view(), 0xFFFFFFFFu, "a group's repetitions"));
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(group_signal) { st.group.signalNames.push_back(st.nameAt(in.begin(), in.string_view())); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(signal_group) {
    // A group of an unknown message is not stored. Nothing needs clearing, because group_name
    // starts each group afresh.
    if (st.refMessage != DbcParseState::None) st.message(st.refMessage).signalGroups.push_back(std::move(st.group));
}
RADUVAVIRI_DBC_END

// Extended multiplexing.
RADUVAVIRI_DBC_ACTION(multiplexer_ref) { st.multiplexer = st.nameAt(in.begin(), in.string_view()); }
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(range_first) {
    // The last value is 0 only until range_last fills it in: for 3-5 the entry is {3, 0} first and
    // then {3, 5}.
    st.ranges.push_back({st.unsignedAt(in.begin(), in.string_view(), 0xFFFFFFFFu, "a multiplexer value"), 0});
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(range_last) {
    // Needs the entry that range_first has just added, as back() on an empty list is undefined.
    st.ranges.back().last = st.unsignedAt(in.begin(), in.string_view(), 0xFFFFFFFFu, "a multiplexer value");
}
RADUVAVIRI_DBC_END
RADUVAVIRI_DBC_ACTION(extended_multiplexing) {
    if (DbcSignal* s = st.refSignalOrNull()) {
        s->multiplexerSignal = std::move(st.multiplexer);
        s->multiplexerRanges = std::move(st.ranges);
    }
    // Stands outside the condition so that ranges read for an unknown signal do not end up with
    // the next one.
    st.ranges.clear();
}
RADUVAVIRI_DBC_END

#undef RADUVAVIRI_DBC_ACTION
#undef RADUVAVIRI_DBC_END

DbcReadResult failure(DbcError error) {
    DbcReadResult result;
    result.error = std::move(error);
    return result;
}

DbcError tooBig(std::uintmax_t size) {
    return {DbcError::Kind::TooBig, 0, 0,
            "the file has " + std::to_string(size) + " bytes, more than a CAN database may (" +
                std::to_string(Max_Dbc_File_Bytes / (1024 * 1024)) + " MiB)"};
}

}  // namespace

// The size limit applies to the raw bytes and is checked before decoding, so that an oversized
// input costs no further memory.
DbcReadResult readDbcText(std::string_view bytes) {
    if (bytes.size() > Max_Dbc_File_Bytes) return failure(tooBig(bytes.size()));
    // The state and the parser input keep pointers into this string, so it must outlive both and
    // stay unchanged. Lines and columns in errors refer to this decoded text, not to the raw
    // bytes.
    const std::string text = decodeTextBytes(bytes);
    DbcDatabase database;
    DbcParseState state(text, database);
    // The handlers run from special to general. Both parse_error and DbcFault derive from
    // std::exception, so the last handler, placed first, would swallow them and lose their place
    // in the text.
    try {
        // With lazy tracking PEGTL does not count lines while it matches; the state counts them
        // itself where an entry or a warning needs one.
        pegtl::memory_input<pegtl::tracking_mode::lazy, pegtl::eol::lf_crlf> in(text.data(), text.size(), "dbc");
        pegtl::parse<file, Action, Control>(in, state);
    } catch (const pegtl::parse_error& e) {
        const std::size_t offset = e.positions().empty() ? 0 : e.positions().front().byte;
        return failure(errorAt(DbcError::Kind::Syntax, text, offset, std::string(e.message())));
    } catch (const DbcFault& f) {
        return failure(errorAt(f.kind, text, f.offset, f.what()));
    } catch (const std::exception& e) {
        // Memory runs out or a limit of the library: the file is not read.
        return failure({DbcError::Kind::TooBig, 0, 0, std::string("the file cannot be read: ") + e.what()});
    }
    // Must wait for the end of the parse, when every section has been read, and must come before
    // the database is moved into the result.
    resolveDatabase(database);
    DbcReadResult result;
    result.database = std::move(database);
    result.warnings = std::move(state.warnings);
    return result;
}

// The size is asked for first, so a file over the limit is refused without being opened or loaded.
DbcReadResult readDbcFile(const std::filesystem::path& path, std::string* bytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return failure({DbcError::Kind::CannotRead, 0, 0, "the file cannot be read: " + ec.message()});
    if (size > Max_Dbc_File_Bytes) return failure(tooBig(size));
    std::ifstream in(path, std::ios::binary);
    std::string read(static_cast<std::size_t>(size), '\0');
    // Reading fewer bytes than the size said, as when the file has shrunk meanwhile, counts as a
    // failure. An empty file passes, since a read of 0 bytes succeeds.
    if (!in || !in.read(read.data(), static_cast<std::streamsize>(read.size()))) {
        return failure({DbcError::Kind::CannotRead, 0, 0, "the file cannot be read"});
    }
    DbcReadResult result = readDbcText(read);
    // The caller gets the bytes even when they did not parse, but not when the file could not be
    // read or was too big. They are moved only now because readDbcText reads them through a view.
    if (bytes) *bytes = std::move(read);
    return result;
}

}  // namespace raduvaviri::can
