#include <gtest/gtest.h>

#include <string>

#include "language_test_support.h"
#include "tests/support/random_bytes.h"
#include "texts/language.h"

namespace raduvaviri {
namespace {

using test::isValidUtf8;
using test::TempFolder;
using test::utf16Bytes;

struct GarbageCase {
    const char* name;
    std::string mark;      // byte-order mark in front of the garbage
    std::string trailer;   // a good entry line after it, in the file's encoding
};

class LanguageGarbage : public ::testing::TestWithParam<GarbageCase> {};

// Binary garbage of any encoding is read to the end and stores only valid text;
// a good entry line after it still applies.
TEST_P(LanguageGarbage, IsReadWithoutHarm) {
    const TempFolder folder;
    const auto& c = GetParam();
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::string garbage = test::randomText(64 * 1024, seed);
        for (const std::size_t at : {100u, 5000u, 30000u}) garbage.replace(at, 7, "STR20 =");  // entries with junk texts
        const auto file = folder.write("Garbage.lng", c.mark + garbage + c.trailer);
        TextTable table;
        std::string version = "NO VER.";
        ASSERT_TRUE(Load_Lang_File(table, file, version));
        for (int i = 0; i < TextTable::Table_Size; ++i) ASSERT_TRUE(isValidUtf8(table.text(i))) << "index " << i;
        EXPECT_TRUE(isValidUtf8(version));
        EXPECT_EQ(table.text(21), "ok") << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
        Cases, LanguageGarbage,
        ::testing::Values(GarbageCase{"Windows1252", "", "\r\nSTR21 =ok\r\n"},
                          GarbageCase{"Utf8", "\xEF\xBB\xBF", "\r\nSTR21 =ok\r\n"},
                          GarbageCase{"Utf16LittleEndian", "\xFF\xFE", utf16Bytes(u"\r\nSTR21 =ok\r\n", false).substr(2)},
                          GarbageCase{"Utf16BigEndian", "\xFE\xFF", utf16Bytes(u"\r\nSTR21 =ok\r\n", true).substr(2)}),
        [](const auto& info) { return std::string(info.param.name); });

// Only the first 16 MiB of a file are read: a 20 MB line is cut there and the
// lines behind it are never reached.
TEST(LanguageRobustness, HugeLineIsCutAtTheReadLimit) {
    const TempFolder folder;
    const std::size_t huge = 20u * 1000u * 1000u;
    std::string bytes = "STR1 =before\r\nSTR3 =";
    bytes.append(huge, 'x');
    bytes += "\r\nSTR2 =after\r\n";
    const auto file = folder.write("Huge.lng", bytes);
    TextTable table;
    std::string version = "NO VER.";
    ASSERT_TRUE(Load_Lang_File(table, file, version));
    EXPECT_EQ(table.text(1), "before");
    EXPECT_EQ(table.text(2), builtInText(2));
    const std::string& cut = table.text(3);
    EXPECT_GT(cut.size(), 1000000u);
    EXPECT_LT(cut.size(), huge);
    EXPECT_TRUE(cut == std::string(cut.size(), 'x'));
}

TEST(LanguageRobustness, FileOfNulBytesChangesNothing) {
    const TempFolder folder;
    // Not "Nul.lng": on Windows that name is the null device.
    const auto file = folder.write("Zeros.lng", std::string(1024 * 1024, '\0'));
    TextTable table;
    std::string version = "NO VER.";
    ASSERT_TRUE(Load_Lang_File(table, file, version));
    test::expectBuiltInExcept(table, {});
    EXPECT_EQ(version, "NO VER.");
}

TEST(LanguageRobustness, TruncatedUtf16Files) {
    const TempFolder folder;
    const std::string whole = utf16Bytes(u"//VERSION 9\r\nSTR20 =ab\U0001F600", true);
    // Every cut of the file, a lone byte-order-mark byte included.
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        const auto file = folder.write("Cut.lng", whole.substr(0, size));
        TextTable table;
        std::string version = "NO VER.";
        ASSERT_TRUE(Load_Lang_File(table, file, version)) << size;
        EXPECT_TRUE(isValidUtf8(table.text(20))) << size;
        EXPECT_TRUE(isValidUtf8(version)) << size;
    }
}

}  // namespace
}  // namespace raduvaviri
