#pragma once

// The grammar of a DBC file, in PEGTL. Each section starts with its keyword;
// after the keyword everything is required (if_must), so that a fault is
// reported where it is, with what was expected there (Dbc_Expected). Sections
// this reader does not keep are read by their own rules all the same.
// Internal to src/can.

#include <tao/pegtl.hpp>

namespace raduvaviri::can::grammar {

namespace pegtl = tao::pegtl;
using pegtl::blank;
using pegtl::digit;
using pegtl::eof;
using pegtl::identifier;
using pegtl::if_must;
using pegtl::list;
using pegtl::must;
using pegtl::not_at;
using pegtl::one;
using pegtl::opt;
using pegtl::plus;
using pegtl::seq;
using pegtl::sor;
using pegtl::space;
using pegtl::star;

// White space, new lines and // comments to the end of their line included;
// blanks stay on the line.
struct line_comment : seq<one<'/'>, one<'/'>, pegtl::until<pegtl::eolf>> {};
struct sp : star<sor<space, line_comment>> {};
struct blanks : star<blank> {};

template <char... C>
struct punct : one<C...> {};
struct colon : one<':'> {};
struct semicolon : one<';'> {};
struct comma : one<','> {};
struct bar : one<'|'> {};
struct at_sign : one<'@'> {};
struct open_paren : one<'('> {};
struct close_paren : one<')'> {};
struct open_bracket : one<'['> {};
struct close_bracket : one<']'> {};
struct dash : one<'-'> {};

// Numbers: whole ones without sign, with a sign, and decimal ones with an exponent.
struct unsigned_number : plus<digit> {};
struct signed_number : seq<opt<one<'+', '-'>>, plus<digit>> {};
struct exponent : seq<one<'e', 'E'>, opt<one<'+', '-'>>, plus<digit>> {};
struct decimal_number
    : seq<opt<one<'+', '-'>>, sor<seq<plus<digit>, opt<one<'.'>, star<digit>>>, seq<one<'.'>, plus<digit>>>,
          opt<exponent>> {};

// A quoted text: \" and \\ are escapes; new lines may stand inside.
struct text_char : sor<seq<one<'\\'>, pegtl::any>, pegtl::not_one<'"', '\\'>> {};
struct closing_quote : one<'"'> {};
struct quoted : seq<one<'"'>, star<text_char>, must<closing_quote>> {};

// The section keywords, each a whole word.
#define RADUVAVIRI_DBC_KEYWORD(name, text) \
    struct name : TAO_PEGTL_KEYWORD(text) {};
RADUVAVIRI_DBC_KEYWORD(kw_version, "VERSION")
RADUVAVIRI_DBC_KEYWORD(kw_ns, "NS_")
RADUVAVIRI_DBC_KEYWORD(kw_bs, "BS_")
RADUVAVIRI_DBC_KEYWORD(kw_bu, "BU_")
RADUVAVIRI_DBC_KEYWORD(kw_bo, "BO_")
RADUVAVIRI_DBC_KEYWORD(kw_sg, "SG_")
RADUVAVIRI_DBC_KEYWORD(kw_ev, "EV_")
RADUVAVIRI_DBC_KEYWORD(kw_bo_tx_bu, "BO_TX_BU_")
RADUVAVIRI_DBC_KEYWORD(kw_cm, "CM_")
RADUVAVIRI_DBC_KEYWORD(kw_ba_def, "BA_DEF_")
RADUVAVIRI_DBC_KEYWORD(kw_ba_def_def, "BA_DEF_DEF_")
RADUVAVIRI_DBC_KEYWORD(kw_ba, "BA_")
RADUVAVIRI_DBC_KEYWORD(kw_val, "VAL_")
RADUVAVIRI_DBC_KEYWORD(kw_val_table, "VAL_TABLE_")
RADUVAVIRI_DBC_KEYWORD(kw_sig_valtype, "SIG_VALTYPE_")
RADUVAVIRI_DBC_KEYWORD(kw_sig_group, "SIG_GROUP_")
RADUVAVIRI_DBC_KEYWORD(kw_sg_mul_val, "SG_MUL_VAL_")
RADUVAVIRI_DBC_KEYWORD(kw_sig_mul_val, "SIG_MUL_VAL_")
RADUVAVIRI_DBC_KEYWORD(kw_envvar_data, "ENVVAR_DATA_")
RADUVAVIRI_DBC_KEYWORD(kw_sgtype, "SGTYPE_")
RADUVAVIRI_DBC_KEYWORD(kw_sig_type_ref, "SIG_TYPE_REF_")
RADUVAVIRI_DBC_KEYWORD(kw_ba_def_rel, "BA_DEF_REL_")
RADUVAVIRI_DBC_KEYWORD(kw_ba_def_def_rel, "BA_DEF_DEF_REL_")
RADUVAVIRI_DBC_KEYWORD(kw_ba_rel, "BA_REL_")
RADUVAVIRI_DBC_KEYWORD(kw_bu_ev_rel, "BU_EV_REL_")
RADUVAVIRI_DBC_KEYWORD(kw_bu_bo_rel, "BU_BO_REL_")
RADUVAVIRI_DBC_KEYWORD(kw_bu_sg_rel, "BU_SG_REL_")
RADUVAVIRI_DBC_KEYWORD(kw_int, "INT")
RADUVAVIRI_DBC_KEYWORD(kw_hex, "HEX")
RADUVAVIRI_DBC_KEYWORD(kw_float, "FLOAT")
RADUVAVIRI_DBC_KEYWORD(kw_string, "STRING")
RADUVAVIRI_DBC_KEYWORD(kw_enum, "ENUM")
// Sections whose layout varies between the tools that write them: read as
// tokens up to their semicolon.
RADUVAVIRI_DBC_KEYWORD(kw_cat_def, "CAT_DEF_")
RADUVAVIRI_DBC_KEYWORD(kw_cat, "CAT_")
RADUVAVIRI_DBC_KEYWORD(kw_filter, "FILTER")
RADUVAVIRI_DBC_KEYWORD(kw_sgtype_val, "SGTYPE_VAL_")
RADUVAVIRI_DBC_KEYWORD(kw_ba_def_sgtype, "BA_DEF_SGTYPE_")
RADUVAVIRI_DBC_KEYWORD(kw_ba_sgtype, "BA_SGTYPE_")
RADUVAVIRI_DBC_KEYWORD(kw_sigtype_valtype, "SIGTYPE_VALTYPE_")
RADUVAVIRI_DBC_KEYWORD(kw_ev_data, "EV_DATA_")
RADUVAVIRI_DBC_KEYWORD(kw_envvar_val, "ENVVAR_VAL_")
#undef RADUVAVIRI_DBC_KEYWORD

// Names in their roles (each role has its action).
struct name : identifier {};
struct ns_symbol : seq<not_at<name, sp, colon>, name> {};
struct node_name : identifier {};
struct message_name : identifier {};
struct transmitter_name : identifier {};
struct signal_name : identifier {};
struct receiver_name : identifier {};
struct table_name : identifier {};
struct group_name : identifier {};
struct signal_ref : identifier {};
struct node_ref : identifier {};
struct env_name : identifier {};
struct group_signal : identifier {};
struct extra_transmitter : identifier {};
struct multiplexer_ref : identifier {};

// VERSION "..."
struct version_text : quoted {};
struct version : if_must<kw_version, sp, version_text> {};

// NS_ : the new symbols, up to the first name followed by a colon (BS_:).
struct new_symbols : if_must<kw_ns, sp, colon, star<sp, ns_symbol>> {};

// BS_: [baud rate : BTR1 , BTR2]
struct bit_timing : if_must<kw_bs, sp, colon, opt<sp, unsigned_number, sp, colon, sp, unsigned_number, sp, comma, sp,
                                                   unsigned_number>> {};

// BU_: the nodes, up to the next section's keyword.
struct section_keyword;
struct nodes : if_must<kw_bu, sp, colon, star<sp, not_at<section_keyword>, node_name>> {};

// VAL_TABLE_ name 0 "Off" 1 "On" ;
struct value_number : signed_number {};
struct value_text : quoted {};
struct value_description : seq<value_number, sp, must<value_text>> {};
struct value_descriptions : star<sp, value_description> {};
struct value_table : if_must<kw_val_table, sp, table_name, value_descriptions, sp, semicolon> {};

// SG_ name [M | m<n> | m<n>M] : start|length@order sign (factor,offset) [minimum|maximum] "unit" receivers
struct multiplexer_value : unsigned_number {};
struct multiplexer_mark : one<'M'> {};
struct multiplexed_mark : seq<one<'m'>, multiplexer_value, opt<multiplexer_mark>> {};
struct multiplexing : seq<sor<multiplexer_mark, multiplexed_mark>, not_at<pegtl::identifier_other>> {};
struct start_bit : unsigned_number {};
struct signal_length : unsigned_number {};
struct byte_order : one<'0', '1'> {};
struct value_sign : one<'+', '-'> {};
struct factor : decimal_number {};
struct offset : decimal_number {};
struct minimum : decimal_number {};
struct maximum : decimal_number {};
struct unit : quoted {};
struct receivers : star<blanks, opt<comma, blanks>, receiver_name> {};
struct signal
    : if_must<kw_sg, sp, signal_name, sp, opt<multiplexing, sp>, colon, sp, start_bit, sp, bar, sp, signal_length, sp,
              at_sign, sp, byte_order, sp, value_sign, sp, open_paren, sp, factor, sp, comma, sp, offset, sp,
              close_paren, sp, open_bracket, sp, minimum, sp, bar, sp, maximum, sp, close_bracket, sp, unit,
              receivers> {};

// BO_ identifier name: length sender, then its signals.
struct message_id : unsigned_number {};
struct message_length : unsigned_number {};
struct message_head : if_must<kw_bo, sp, message_id, sp, message_name, sp, colon, sp, message_length, sp,
                              transmitter_name> {};
struct message : seq<message_head, star<sp, signal>> {};

// A reference to a message already defined, by its identifier.
struct message_ref : unsigned_number {};

// BO_TX_BU_ identifier : node, node ;
struct transmitters : if_must<kw_bo_tx_bu, sp, message_ref, sp, colon, sp,
                              opt<list<extra_transmitter, seq<sp, opt<comma>, sp>>>, sp, semicolon> {};

// CM_ [BU_ node | BO_ identifier | SG_ identifier signal | EV_ name] "text" ;
struct comment_text : quoted {};
struct node_comment : if_must<kw_bu, sp, node_ref, sp, comment_text> {};
struct message_comment : if_must<kw_bo, sp, message_ref, sp, comment_text> {};
struct signal_comment : if_must<kw_sg, sp, message_ref, sp, signal_ref, sp, comment_text> {};
struct env_comment : if_must<kw_ev, sp, env_name, sp, comment_text> {};
struct network_comment : seq<comment_text> {};
struct comment_target : sor<node_comment, message_comment, signal_comment, env_comment, network_comment> {};
struct comment : if_must<kw_cm, sp, comment_target, sp, semicolon> {};

// BA_DEF_ [BU_ | BO_ | SG_ | EV_] "name" INT|HEX|FLOAT min max | STRING | ENUM "a","b" ;
struct object_node : kw_bu {};
struct object_message : kw_bo {};
struct object_signal : kw_sg {};
struct object_env : kw_ev {};
struct object_kind : sor<object_node, object_message, object_signal, object_env> {};
struct attribute_name : quoted {};
struct range_minimum : decimal_number {};
struct range_maximum : decimal_number {};
struct number_range : seq<range_minimum, sp, range_maximum> {};
struct type_int : if_must<kw_int, sp, number_range> {};
struct type_hex : if_must<kw_hex, sp, number_range> {};
struct type_float : if_must<kw_float, sp, number_range> {};
struct type_string : kw_string {};
struct enum_value : quoted {};
struct type_enum : if_must<kw_enum, opt<sp, list<enum_value, seq<sp, comma, sp>>>> {};
struct attribute_type : sor<type_int, type_hex, type_float, type_string, type_enum> {};
struct attribute_definition
    : if_must<kw_ba_def, sp, opt<object_kind, sp>, attribute_name, sp, attribute_type, sp, semicolon> {};

// An attribute's value: a number or a quoted text.
struct attribute_number : decimal_number {};
struct attribute_text : quoted {};
struct attribute_value : sor<attribute_text, attribute_number> {};

// BA_DEF_DEF_ "name" value ;
struct default_name : quoted {};
struct attribute_default : if_must<kw_ba_def_def, sp, default_name, sp, attribute_value, sp, semicolon> {};

// BA_ "name" [BU_ node | BO_ identifier | SG_ identifier signal | EV_ name] value ;
struct node_attribute : if_must<kw_bu, sp, node_ref, sp, attribute_value> {};
struct message_attribute : if_must<kw_bo, sp, message_ref, sp, attribute_value> {};
struct signal_attribute : if_must<kw_sg, sp, message_ref, sp, signal_ref, sp, attribute_value> {};
struct env_attribute : if_must<kw_ev, sp, env_name, sp, attribute_value> {};
struct network_attribute : seq<attribute_value> {};
struct attribute_target : sor<node_attribute, message_attribute, signal_attribute, env_attribute, network_attribute> {};
struct attribute : if_must<kw_ba, sp, attribute_name, sp, attribute_target, sp, semicolon> {};

// VAL_ identifier signal 0 "Off" ... ; (or VAL_ variable ... ; of an environment variable)
struct signal_values_target : seq<message_ref, sp, signal_ref> {};
struct values_target : sor<signal_values_target, env_name> {};
struct signal_values : if_must<kw_val, sp, values_target, value_descriptions, sp, semicolon> {};

// SIG_VALTYPE_ identifier signal : 1 ;
struct value_type : one<'0', '1', '2', '3'> {};
struct signal_value_type
    : if_must<kw_sig_valtype, sp, message_ref, sp, signal_ref, sp, opt<colon, sp>, value_type, sp, semicolon> {};

// SIG_GROUP_ identifier name repetitions : signal signal ... ;
struct group_repetitions : unsigned_number {};
struct signal_group : if_must<kw_sig_group, sp, message_ref, sp, group_name, sp, group_repetitions, sp, colon,
                              star<sp, opt<comma, sp>, group_signal>, sp, semicolon> {};

// SG_MUL_VAL_ identifier signal multiplexer 1-1, 3-5 ;
struct range_first : unsigned_number {};
struct range_last : unsigned_number {};
struct multiplexer_range : seq<range_first, sp, dash, sp, range_last> {};
struct multiplexer_ranges : list<multiplexer_range, seq<sp, comma, sp>> {};
struct extended_multiplexing : if_must<sor<kw_sg_mul_val, kw_sig_mul_val>, sp, message_ref, sp, signal_ref, sp,
                                       multiplexer_ref, sp, multiplexer_ranges, sp, semicolon> {};

// Sections read and not kept.
struct access_nodes : list<name, seq<sp, comma, sp>> {};
// EV_ name : type [minimum|maximum] "unit" initial id access node, node ;
struct env_variable
    : if_must<kw_ev, sp, name, sp, colon, sp, unsigned_number, sp, open_bracket, sp, decimal_number, sp, bar, sp,
              decimal_number, sp, close_bracket, sp, quoted, sp, decimal_number, sp, decimal_number, sp, name, sp,
              access_nodes, sp, semicolon> {};
// ENVVAR_DATA_ name : size ;
struct env_variable_data : if_must<kw_envvar_data, sp, name, sp, colon, sp, unsigned_number, sp, semicolon> {};
// SGTYPE_ name : length@order sign (factor,offset) [minimum|maximum] "unit" default , table ;
struct signal_type
    : if_must<kw_sgtype, sp, name, sp, colon, sp, unsigned_number, sp, at_sign, sp, byte_order, sp, value_sign, sp,
              open_paren, sp, decimal_number, sp, comma, sp, decimal_number, sp, close_paren, sp, open_bracket, sp,
              decimal_number, sp, bar, sp, decimal_number, sp, close_bracket, sp, quoted, sp, decimal_number, sp,
              comma, sp, name, sp, semicolon> {};
// SIG_TYPE_REF_ identifier signal : type ;
struct signal_type_ref
    : if_must<kw_sig_type_ref, sp, unsigned_number, sp, name, sp, colon, sp, name, sp, semicolon> {};
// BA_DEF_REL_ [BU_EV_REL_ | BU_BO_REL_ | BU_SG_REL_] "name" type ;
struct relation_kind : sor<kw_bu_ev_rel, kw_bu_bo_rel, kw_bu_sg_rel> {};
struct relation_definition
    : if_must<kw_ba_def_rel, sp, opt<relation_kind, sp>, quoted, sp, attribute_type, sp, semicolon> {};
// BA_DEF_DEF_REL_ "name" value ;
struct relation_default_value : sor<quoted, decimal_number> {};
struct relation_default : if_must<kw_ba_def_def_rel, sp, quoted, sp, relation_default_value, sp, semicolon> {};
// BA_REL_ "name" BU_EV_REL_ node variable value | BU_BO_REL_ node identifier value |
//                BU_SG_REL_ node SG_ identifier signal value ;
struct relation_target
    : sor<if_must<kw_bu_ev_rel, sp, name, sp, name>, if_must<kw_bu_bo_rel, sp, name, sp, unsigned_number>,
          if_must<kw_bu_sg_rel, sp, name, sp, kw_sg, sp, unsigned_number, sp, name>> {};
struct relation_attribute
    : if_must<kw_ba_rel, sp, quoted, sp, relation_target, sp, relation_default_value, sp, semicolon> {};
struct token : sor<quoted, decimal_number, identifier, one<':', '|', ',', '@', '(', ')', '[', ']', '-', '+', '.'>> {};
struct token_section
    : if_must<sor<kw_cat_def, kw_cat, kw_filter, kw_sgtype_val, kw_ba_def_sgtype, kw_ba_sgtype,
                  kw_sigtype_valtype, kw_ev_data, kw_envvar_val, kw_bu_ev_rel, kw_bu_bo_rel, kw_bu_sg_rel>,
              star<sp, token>, sp, semicolon> {};

// Any keyword that starts a section (where the list of nodes ends).
struct section_keyword
    : sor<kw_version, kw_ns, kw_bs, kw_bu, kw_bo, kw_sg, kw_ev, kw_bo_tx_bu, kw_cm, kw_ba_def, kw_ba_def_def, kw_ba,
          kw_val, kw_val_table, kw_sig_valtype, kw_sig_group, kw_sg_mul_val, kw_sig_mul_val, kw_envvar_data,
          kw_sgtype, kw_sig_type_ref, kw_ba_def_rel, kw_ba_def_def_rel, kw_ba_rel, kw_cat_def, kw_cat,
          kw_filter, kw_sgtype_val, kw_ba_def_sgtype, kw_ba_sgtype, kw_sigtype_valtype, kw_ev_data, kw_envvar_val,
          kw_bu_ev_rel, kw_bu_bo_rel, kw_bu_sg_rel> {};

// The most frequent sections first.
struct section
    : sor<message, attribute, signal_values, comment, value_table, attribute_default, attribute_definition,
          transmitters, signal_value_type, signal_group, extended_multiplexing, version, new_symbols, bit_timing,
          nodes, env_variable, env_variable_data, signal_type, signal_type_ref, relation_definition,
          relation_default, relation_attribute, token_section> {};
struct end_of_file : eof {};
struct file : seq<sp, star<section, sp>, must<end_of_file>> {};

}  // namespace raduvaviri::can::grammar
