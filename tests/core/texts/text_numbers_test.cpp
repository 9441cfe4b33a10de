/*
 * Holds the list of named text numbers and the built-in text table to each other, in both
 * directions. A name covers count consecutive numbers starting at number, and each of these must
 * hold a text that no other name claims. Walking the table the other way, a text outside the base
 * ranges must be covered by some name. The last test keeps the next-free constants inside their
 * block of a hundred, with nothing taken from there to the block's end.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "texts/text_numbers.h"
#include "texts/text_table.h"

using namespace raduvaviri;
using text_numbers::All_Named_Texts;

namespace {

// An empty slot reads as one blank, not as an empty string.
bool hasText(int number) { return builtInText(number) != " "; }

TEST(TextNumbers, EveryNamedTextIsInTheTable) {
    for (const auto& named : All_Named_Texts) {
        // With a count below 1 the loop would run no rounds and the entry would pass unchecked.
        ASSERT_GE(named.count, 1) << named.name;
        for (int n = named.number; n < named.number + named.count; ++n) {
            EXPECT_GE(n, 0) << named.name;
            EXPECT_LT(n, TextTable::Table_Size) << named.name;
            EXPECT_TRUE(hasText(n)) << named.name << ": text " << n << " has no built-in text";
        }
    }
}

TEST(TextNumbers, NoTwoNamesShareANumber) {
    std::map<int, std::string> owner;
    std::set<std::string> names;
    for (const auto& named : All_Named_Texts) {
        EXPECT_TRUE(names.insert(named.name).second) << named.name << " is named twice";
        for (int n = named.number; n < named.number + named.count; ++n) {
            // emplace leaves an existing entry alone and returns it, so at->second is the earlier
            // owner. A name at 5 with count 2 and another at 6 collide on n = 6.
            const auto [at, added] = owner.emplace(n, named.name);
            EXPECT_TRUE(added) << "text " << n << " is both " << at->second << " and " << named.name;
        }
    }
}

// The texts of the base table (docs/text-table.md); every text beyond them must have a name,
// so that the next new text finds its number in one list.
bool inBaseTable(int n) {
    // Both ends are inclusive: 28 is a base text, while a text at 29 would need a name.
    const struct {
        int first, last;
    } ranges[] = {{0, 28},    {100, 110}, {200, 207}, {300, 321}, {400, 464},
                  {500, 559}, {600, 661}, {700, 737}, {800, 802}};
    for (const auto& r : ranges) {
        if (n >= r.first && n <= r.last) return true;
    }
    return false;
}

TEST(TextNumbers, EveryTextBeyondTheBaseTableIsNamed) {
    std::set<int> named;
    for (const auto& entry : All_Named_Texts) {
        for (int n = entry.number; n < entry.number + entry.count; ++n) named.insert(n);
    }
    for (int n = 0; n < TextTable::Table_Size; ++n) {
        if (hasText(n) && !inBaseTable(n)) {
            EXPECT_TRUE(named.count(n)) << "text " << n << " has no name";
        }
    }
}

TEST(TextNumbers, TheNextFreeNumbersAreFreeInTheirBlocks) {
    for (const int n : {text_numbers::Next_Free_Main_Text, text_numbers::Next_Free_New_Text,
                         text_numbers::Next_Free_Update_Text, text_numbers::Next_Free_Editor_Text, 739}) {
        EXPECT_FALSE(hasText(n)) << n;
    }
    // Integer division gives the block: 199 / 100 is 1, 200 / 100 is 2. A constant past its block
    // would leave its loop below with no rounds, so the block is checked on its own.
    EXPECT_EQ(text_numbers::Next_Free_Main_Text / 100, 0);
    EXPECT_EQ(text_numbers::Next_Free_New_Text / 100, 1);
    EXPECT_EQ(text_numbers::Next_Free_Update_Text / 100, 7);
    EXPECT_EQ(text_numbers::Next_Free_Editor_Text / 100, 8);
    // Nothing is taken after them in their blocks: each is the next one.
    for (int n = text_numbers::Next_Free_Main_Text; n < 100; ++n) EXPECT_FALSE(hasText(n)) << n;
    for (int n = text_numbers::Next_Free_New_Text; n < 200; ++n) EXPECT_FALSE(hasText(n)) << n;
    for (int n = text_numbers::Next_Free_Update_Text; n < 800; ++n) EXPECT_FALSE(hasText(n)) << n;
    for (int n = text_numbers::Next_Free_Editor_Text; n < 900; ++n) EXPECT_FALSE(hasText(n)) << n;
}

}  // namespace
