#pragma once

// The tag list as a PLC's tag importer or a spreadsheet reads it.

#include <string>

#include "can/tag_list.h"

namespace raduvaviri::can {

// The columns of both forms, in order.
inline constexpr const char* Tag_Columns[] = {
    "signal",  "message",    "cob_id", "extended", "area",    "position", "bit",         "length",
    "byte_order", "value_type", "factor", "offset",   "unit",    "minimum",  "maximum",     "comment",
    "multiplexer", "pieces",  "row",    "database"};

// One header row, then one row a tag; fields quoted as RFC 4180 says (those
// holding a comma, a quotation mark or a line break, marks doubled), lines
// ended by CR LF, UTF-8 after a byte-order mark (so that Windows spreadsheets
// take it as UTF-8). An empty cell stands for null; pieces are
// "position:first_bit:bits" joined by ";", "none" for no position.
std::string tagListCsv(const TagList& list);

// {"tags": [...], "warnings": [...]}: each tag an object of the columns
// (position, bit and multiplexer null when they have no value), pieces a list
// of {"position", "first_bit", "bits"}; the warnings as texts.
std::string tagListJson(const TagList& list);

}  // namespace raduvaviri::can
