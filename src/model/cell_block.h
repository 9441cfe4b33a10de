#pragma once

// A block of table cells as text, the way spreadsheets put cells on the
// clipboard: cells separated by tabs, rows by line ends.

#include <string>
#include <string_view>
#include <vector>

namespace raduvaviri {

// Rows of cells, top to bottom, each left to right. Rows may differ in length.
using CellBlock = std::vector<std::vector<std::string>>;

// Cells joined by tabs, each row ended by "\n" (the last too, so that one
// empty cell is a row of its own).
// A cell holding a tab, a line end or starting with a double quote is written
// in double quotes with its quotes doubled, as spreadsheets write it, so that
// parseCellBlock gives it back whole.
std::string formatCellBlock(const CellBlock& block);

// The cells of a text: rows end at "\r\n", "\n" or "\r", and one line end at
// the very end ends the last row instead of starting an empty one. A cell that
// starts with a double quote and has its closing quote before the next tab or
// line end is unquoted ("" for each quote inside, tabs and line ends kept);
// any other cell is taken as it stands. Empty text gives no rows.
CellBlock parseCellBlock(std::string_view text);

// The length of the longest row.
std::size_t cellBlockWidth(const CellBlock& block);

}  // namespace raduvaviri
