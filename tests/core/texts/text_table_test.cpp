/*
 * Compares the built-in texts with a tab-separated data file and checks how TextTable treats
 * replaced texts and indexes outside its range. readExpectedTexts turns the file into a map by
 * index, reporting bad lines as test failures. The first test wants the file to cover the whole
 * table before it compares both builtInText and a fresh TextTable with it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "texts/text_table.h"

namespace raduvaviri {
namespace {

// english_texts.tsv: "<index>\t<quoted text>" per line, '#' lines are remarks.
// Quotes keep leading and trailing blanks visible; \" and \\ are escapes.
std::map<int, std::string> readExpectedTexts() {
    std::map<int, std::string> texts;
    // Binary mode keeps line ends as they are: a carriage return left before the line feed would
    // hide the closing quote and make the line malformed.
    std::ifstream in(std::string(RADUVAVIRI_TEST_DATA) + "/texts/english_texts.tsv", std::ios::binary);
    EXPECT_TRUE(in.good()) << "english_texts.tsv missing";
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        // Two quotes after the tab are the least a line may have. Without the size check a single
        // quote would pass as both the opening and the closing one.
        const bool quoted = tab != std::string::npos && line.size() >= tab + 3 && line[tab + 1] == '"' && line.back() == '"';
        if (!quoted) {
            ADD_FAILURE() << "malformed line " << lineNumber << ": " << line;
            continue;
        }
        std::string text;
        for (std::size_t i = tab + 2; i + 1 < line.size(); ++i) {
            // The character after a backslash is taken as it is. The bound keeps the skip off the
            // closing quote, so a lone backslash right before it stays a backslash.
            if (line[i] == '\\' && i + 2 < line.size()) ++i;
            text += line[i];
        }
        const int index = std::stoi(line.substr(0, tab));
        EXPECT_FALSE(texts.count(index)) << "index " << index << " listed twice";
        texts[index] = text;
    }
    return texts;
}

TEST(TextTable, BuiltInTextsMatchTheExpectedTable) {
    const auto expected = readExpectedTexts();
    // 900 distinct indexes with 0 as the lowest and 899 as the highest leave no gap between them.
    ASSERT_EQ(expected.size(), 900u);
    ASSERT_EQ(expected.begin()->first, 0);
    ASSERT_EQ(expected.rbegin()->first, 899);

    const TextTable table;
    ASSERT_EQ(table.size(), 900);
    int withText = 0;
    for (const auto& [index, text] : expected) {
        EXPECT_EQ(builtInText(index), text) << "index " << index;
        EXPECT_EQ(table.text(index), text) << "index " << index;
        if (text != " ") ++withText;
    }
    // A text lost from both the table and the data file would pass the comparison above, but not
    // this count.
    EXPECT_EQ(withText, 470);
}

TEST(TextTable, FillDefaultTextsDropsEveryReplacedText) {
    TextTable table;
    for (int i = 0; i < TextTable::Table_Size; ++i) table.setText(i, "x" + std::to_string(i));
    table.Fill_Default_Texts();
    for (int i = 0; i < TextTable::Table_Size; ++i) EXPECT_EQ(table.text(i), builtInText(i)) << "index " << i;
}

TEST(TextTable, IndexOutsideTheTableIsABlankAndCannotBeSet) {
    TextTable table;
    for (const int index : {-1, 900, 9999}) {
        table.setText(index, "never");
        EXPECT_EQ(table.text(index), " ") << index;
        EXPECT_EQ(builtInText(index), " ") << index;
    }
    // The refused writes must not have landed in the first or last slot either.
    EXPECT_EQ(table.text(0), "Begin");
    EXPECT_EQ(table.text(899), " ");
}

}  // namespace
}  // namespace raduvaviri
