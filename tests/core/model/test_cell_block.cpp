#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "model/cell_block.h"

namespace raduvaviri {
namespace {

struct ParseCase {
    const char* name;
    std::string text;
    CellBlock cells;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class CellBlockParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CellBlockParseTest, GivesTheCells) {
    EXPECT_EQ(parseCellBlock(GetParam().text), GetParam().cells);
}

// The texts marked "csv" are what Python's csv module writes with its
// excel-tab dialect, as spreadsheets put cells on the clipboard.
INSTANTIATE_TEST_SUITE_P(
    Texts, CellBlockParseTest,
    ::testing::Values(
        ParseCase{"empty text, no rows", "", {}},
        ParseCase{"one cell", "0x1FF", {{"0x1FF"}}},
        ParseCase{"csv: two rows, CR LF, trailing line end", "a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
        ParseCase{"LF line ends, none at the end", "a\tb\nc\td", {{"a", "b"}, {"c", "d"}}},
        ParseCase{"a lone CR ends a row", "a\rb", {{"a"}, {"b"}}},
        ParseCase{"only the last line end is dropped", "a\n\n", {{"a"}, {""}}},
        ParseCase{"csv: one empty cell", "\r\n", {{""}}},
        ParseCase{"csv: two empty cells", "\t\r\n", {{"", ""}}},
        ParseCase{"empty cells at both ends", "\tx\t", {{"", "x", ""}}},
        ParseCase{"ragged rows", "a\tb\tc\nd", {{"a", "b", "c"}, {"d"}}},
        ParseCase{"csv: quoted line end", "\"line1\nline2\"\tx\r\n", {{"line1\nline2", "x"}}},
        ParseCase{"csv: quoted quotes and tab", "\"say \"\"hi\"\"\"\t\"tab\there\"\r\n", {{"say \"hi\"", "tab\there"}}},
        ParseCase{"a quote inside a cell is text", "a\"b\tc", {{"a\"b", "c"}}},
        ParseCase{"an unclosed quote is text", "\"open\tx", {{"\"open", "x"}}},
        ParseCase{"text after the closing quote keeps the cell as it stands", "\"ab\"c\td", {{"\"ab\"c", "d"}}},
        ParseCase{"blanks are kept", "  7 \t None", {{"  7 ", " None"}}}));

TEST(CellBlockFormat, JoinsCellsByTabsAndRowsByLineEnds) {
    EXPECT_EQ(formatCellBlock({{"Y", "0x1FF", "2.0A (11 bits)"}, {"N", "", "8"}}), "Y\t0x1FF\t2.0A (11 bits)\nN\t\t8\n");
    EXPECT_EQ(formatCellBlock({{""}}), "\n");
    EXPECT_EQ(formatCellBlock({}), "");
}

TEST(CellBlockFormat, QuotesOnlyCellsThatNeedIt) {
    EXPECT_EQ(formatCellBlock({{"tab\there", "a\"b", "\"lead", "two\nlines"}}),
              "\"tab\there\"\ta\"b\t\"\"\"lead\"\t\"two\nlines\"\n");
}

TEST(CellBlockFormat, EveryBlockComesBackWhole) {
    const CellBlock blocks[] = {
        {{"Y", "0x1FF"}, {"N", "2"}},
        {{"tab\there", "cr\rlf\r\n", "\"quoted\"", "a\"b", " blank "}},
        {{"", "x"}, {"", ""}},
        {{""}},
    };
    for (const CellBlock& block : blocks) EXPECT_EQ(parseCellBlock(formatCellBlock(block)), block);
}

TEST(CellBlockWidth, IsTheLongestRow) {
    EXPECT_EQ(cellBlockWidth({}), 0u);
    EXPECT_EQ(cellBlockWidth({{"a"}, {"b", "c", "d"}, {"e", "f"}}), 3u);
}

}  // namespace
}  // namespace raduvaviri
