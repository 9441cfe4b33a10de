/*
 * Gives the wording for faults in a DBC file as two compile-time lookups keyed by grammar rule:
 * Expected says what a rule wanted to find, Context which section was being read. Both start as a
 * null pointer for any rule and get their text by explicit specialisation, so a rule without an
 * entry still compiles and reads as null. In SG_ Speed 0|8@1+ the colon is the first rule to fail:
 * Expected<colon> gives the missing sign and Context<signal> the section.
 */
#pragma once

// What each required rule of the grammar expects, and the section each rule
// reads, for the messages of a file that breaks the grammar. Internal to src/can.

#include "can/dbc_grammar.h"

namespace raduvaviri::can::grammar {

// What a required rule that did not match expected to find; every rule under
// must<> has one (the reader's control checks it at compile time).
template <typename Rule>
inline constexpr const char* Expected = nullptr;

// Each entry is a full specialisation for exactly one rule type. A rule derived from another
// inherits its matching but not its text: start_bit matches as unsigned_number does, yet would
// read as null without its own line. Two entries for one rule do not compile. An entry must stand
// before any code that uses the rule's text, so new ones belong in this list.
#define RADUVAVIRI_DBC_EXPECTED(rule, text) \
    template <>                             \
    inline constexpr const char* Expected<rule> = text;
// Rules that cannot fail, such as sp or receivers, which may match nothing, need no entry. Nor
// does a keyword that opens an if_must, since its mismatch only lets the next alternative try.
// kw_sg has an entry because it also stands inside BU_SG_REL_, after the opening keyword. An
// absent unit is told by the text of unit, but one left open by that of closing_quote. The text of
// end_of_file lists sections because an unknown word ends the section loop and then fails there.
RADUVAVIRI_DBC_EXPECTED(colon, "\":\"")
RADUVAVIRI_DBC_EXPECTED(semicolon, "\";\"")
RADUVAVIRI_DBC_EXPECTED(comma, "\",\"")
RADUVAVIRI_DBC_EXPECTED(bar, "\"|\"")
RADUVAVIRI_DBC_EXPECTED(at_sign, "\"@\" and the byte order")
RADUVAVIRI_DBC_EXPECTED(open_paren, "\"(\" and the factor")
RADUVAVIRI_DBC_EXPECTED(close_paren, "\")\"")
RADUVAVIRI_DBC_EXPECTED(open_bracket, "\"[\" and the minimum")
RADUVAVIRI_DBC_EXPECTED(close_bracket, "\"]\"")
RADUVAVIRI_DBC_EXPECTED(closing_quote, "the closing quotation mark of a text")
RADUVAVIRI_DBC_EXPECTED(quoted, "a quoted text")
RADUVAVIRI_DBC_EXPECTED(name, "a name")
RADUVAVIRI_DBC_EXPECTED(unsigned_number, "a whole number")
RADUVAVIRI_DBC_EXPECTED(decimal_number, "a number")
RADUVAVIRI_DBC_EXPECTED(version_text, "the version as a quoted text")
RADUVAVIRI_DBC_EXPECTED(table_name, "the value table's name")
RADUVAVIRI_DBC_EXPECTED(value_text, "the quoted text of the value")
RADUVAVIRI_DBC_EXPECTED(signal_name, "the signal's name")
RADUVAVIRI_DBC_EXPECTED(start_bit, "the start bit (a whole number)")
RADUVAVIRI_DBC_EXPECTED(signal_length, "the signal's length in bits (a whole number)")
RADUVAVIRI_DBC_EXPECTED(byte_order, "the byte order, 1 (Intel) or 0 (Motorola)")
RADUVAVIRI_DBC_EXPECTED(value_sign, "the sign, \"+\" (unsigned) or \"-\" (signed)")
RADUVAVIRI_DBC_EXPECTED(factor, "the factor (a number)")
RADUVAVIRI_DBC_EXPECTED(offset, "the offset (a number)")
RADUVAVIRI_DBC_EXPECTED(minimum, "the minimum (a number)")
RADUVAVIRI_DBC_EXPECTED(maximum, "the maximum (a number)")
RADUVAVIRI_DBC_EXPECTED(unit, "the unit as a quoted text")
RADUVAVIRI_DBC_EXPECTED(message_id, "the message's identifier (a whole number)")
RADUVAVIRI_DBC_EXPECTED(message_name, "the message's name")
RADUVAVIRI_DBC_EXPECTED(message_length, "the message's length in bytes (a whole number)")
RADUVAVIRI_DBC_EXPECTED(transmitter_name, "the sending node's name (Vector__XXX for none)")
RADUVAVIRI_DBC_EXPECTED(message_ref, "a message's identifier (a whole number)")
RADUVAVIRI_DBC_EXPECTED(signal_ref, "a signal's name")
RADUVAVIRI_DBC_EXPECTED(node_ref, "a node's name")
RADUVAVIRI_DBC_EXPECTED(env_name, "an environment variable's name")
RADUVAVIRI_DBC_EXPECTED(comment_text, "the comment as a quoted text")
RADUVAVIRI_DBC_EXPECTED(comment_target, "BU_, BO_, SG_, EV_ or the network's comment as a quoted text")
RADUVAVIRI_DBC_EXPECTED(attribute_name, "the attribute's name as a quoted text")
RADUVAVIRI_DBC_EXPECTED(attribute_type, "the attribute's type: INT, HEX, FLOAT, STRING or ENUM")
RADUVAVIRI_DBC_EXPECTED(number_range, "the type's minimum and maximum (two numbers)")
RADUVAVIRI_DBC_EXPECTED(default_name, "the attribute's name as a quoted text")
RADUVAVIRI_DBC_EXPECTED(attribute_value, "the attribute's value: a number or a quoted text")
RADUVAVIRI_DBC_EXPECTED(attribute_target, "BU_, BO_, SG_, EV_ or the network's value")
RADUVAVIRI_DBC_EXPECTED(values_target, "a message's identifier and a signal's name, or an environment variable's name")
RADUVAVIRI_DBC_EXPECTED(value_type, "the value type: 0 (integer), 1 (float) or 2 (double)")
RADUVAVIRI_DBC_EXPECTED(group_name, "the signal group's name")
RADUVAVIRI_DBC_EXPECTED(group_repetitions, "the group's repetitions (a whole number)")
RADUVAVIRI_DBC_EXPECTED(multiplexer_ref, "the multiplexer signal's name")
RADUVAVIRI_DBC_EXPECTED(multiplexer_ranges, "the multiplexer's values as ranges (\"1-1, 3-5\")")
RADUVAVIRI_DBC_EXPECTED(access_nodes, "the nodes that access the variable")
RADUVAVIRI_DBC_EXPECTED(relation_default_value, "the attribute's value: a number or a quoted text")
RADUVAVIRI_DBC_EXPECTED(relation_target, "BU_EV_REL_, BU_BO_REL_ or BU_SG_REL_")
RADUVAVIRI_DBC_EXPECTED(kw_sg, "SG_")
RADUVAVIRI_DBC_EXPECTED(end_of_file,
                        "a section (BO_, CM_, BA_DEF_, BA_, VAL_ or another; a signal's SG_ only after its "
                        "message's BO_)")
#undef RADUVAVIRI_DBC_EXPECTED

// The section a rule reads, named in the messages of faults inside it.
template <typename Rule>
inline constexpr const char* Context = nullptr;

// Works like the macro for Expected, with the same need for one entry per rule type. Both macros
// are undefined after their lists, so that their names do not reach the files that include this
// header.
#define RADUVAVIRI_DBC_CONTEXT(rule, text) \
    template <>                            \
    inline constexpr const char* Context<rule> = text;
// The entries name the rules that start with a section's keyword, not the groupings above them:
// message_head has one and message none, since a message also takes in its signals, and a fault in
// one of those belongs to signal. end_of_file stands for faults outside any section.
RADUVAVIRI_DBC_CONTEXT(version, "the version (VERSION)")
RADUVAVIRI_DBC_CONTEXT(new_symbols, "the new symbols (NS_)")
RADUVAVIRI_DBC_CONTEXT(bit_timing, "the bit timing (BS_)")
RADUVAVIRI_DBC_CONTEXT(nodes, "the nodes (BU_)")
RADUVAVIRI_DBC_CONTEXT(value_table, "a value table (VAL_TABLE_)")
RADUVAVIRI_DBC_CONTEXT(message_head, "a message (BO_)")
RADUVAVIRI_DBC_CONTEXT(signal, "a signal (SG_)")
RADUVAVIRI_DBC_CONTEXT(transmitters, "a message's senders (BO_TX_BU_)")
RADUVAVIRI_DBC_CONTEXT(comment, "a comment (CM_)")
RADUVAVIRI_DBC_CONTEXT(attribute_definition, "an attribute definition (BA_DEF_)")
RADUVAVIRI_DBC_CONTEXT(attribute_default, "an attribute default (BA_DEF_DEF_)")
RADUVAVIRI_DBC_CONTEXT(attribute, "an attribute value (BA_)")
RADUVAVIRI_DBC_CONTEXT(signal_values, "a value description (VAL_)")
RADUVAVIRI_DBC_CONTEXT(signal_value_type, "a signal's value type (SIG_VALTYPE_)")
RADUVAVIRI_DBC_CONTEXT(signal_group, "a signal group (SIG_GROUP_)")
RADUVAVIRI_DBC_CONTEXT(extended_multiplexing, "a multiplexed signal's values (SG_MUL_VAL_)")
RADUVAVIRI_DBC_CONTEXT(env_variable, "an environment variable (EV_)")
RADUVAVIRI_DBC_CONTEXT(env_variable_data, "an environment variable's data (ENVVAR_DATA_)")
RADUVAVIRI_DBC_CONTEXT(signal_type, "a signal type (SGTYPE_)")
RADUVAVIRI_DBC_CONTEXT(signal_type_ref, "a signal type reference (SIG_TYPE_REF_)")
RADUVAVIRI_DBC_CONTEXT(relation_definition, "a relation attribute definition (BA_DEF_REL_)")
RADUVAVIRI_DBC_CONTEXT(relation_default, "a relation attribute default (BA_DEF_DEF_REL_)")
RADUVAVIRI_DBC_CONTEXT(relation_attribute, "a relation attribute value (BA_REL_)")
RADUVAVIRI_DBC_CONTEXT(token_section, "a section read to its \";\"")
RADUVAVIRI_DBC_CONTEXT(end_of_file, "the file")
#undef RADUVAVIRI_DBC_CONTEXT

}  // namespace raduvaviri::can::grammar
