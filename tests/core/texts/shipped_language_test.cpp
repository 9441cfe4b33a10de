// The language files an installation ships, and how they meet the user's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language_test_support.h"
#include "texts/language.h"
#include "texts/language_folder.h"

namespace raduvaviri {
namespace {

using test::TempFolder;

// The shipped English.lng is the template translators start from: read back,
// it gives every built-in text, blanks at the ends included.
TEST(ShippedEnglish, ReadsBackAsTheBuiltInTexts) {
    TempFolder dir("shipped");
    const TextTable builtIn;
    const std::string text = languageFileText(builtIn, "2.002");
    // The version line has to follow the mark directly, and the load below must then return
    // exactly "2.002".
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF//VERSION 2.002\r\n"));
    const auto file = dir.write("English.lng", text);

    // Every text that the file should set starts out as something else.
    TextTable table;
    // Without this the table would already hold the built-in texts, and the comparison would pass
    // even if the file set nothing. Entries that are a single blank are left alone, so the
    // comparison holds for them whether or not the file sets them.
    for (int i = 0; i < table.size(); ++i) {
        if (builtIn.text(i) != " ") table.setText(i, "?");
    }
    std::string version;
    ASSERT_TRUE(Load_Lang_File(table, file, version));
    EXPECT_EQ(version, "2.002");
    for (int i = 0; i < table.size(); ++i) EXPECT_EQ(table.text(i), builtIn.text(i)) << "STR" << i;
}

// One blank at either end is enough for a pilcrow on both sides, written in UTF-8 as C2 B6. A text
// without such blanks is written bare, since trimming on load cannot change it.
TEST(ShippedEnglish, FramesTextsWithBlanksAtTheirEnds) {
    TextTable table;
    table.setText(9, "Opened ");
    table.setText(10, " lead");
    table.setText(11, "plain");
    const std::string text = languageFileText(table, "1");
    EXPECT_NE(text.find("STR9 =\xC2\xB6Opened \xC2\xB6\r\n"), std::string::npos);
    EXPECT_NE(text.find("STR10 =\xC2\xB6 lead\xC2\xB6\r\n"), std::string::npos);
    EXPECT_NE(text.find("STR11 =plain\r\n"), std::string::npos);
}

// Another test source has a struct of this name in the same outer namespace; the unnamed namespace
// keeps the two types apart.
struct StartCase {
    const char* name;
    // The prefix of each path picks the folder, so a case can put files of the same name in both.
    std::vector<std::pair<std::string, std::string>> files;  // "own/..." or "shipped/...", content
    std::string language;
    std::string languageAfter;
    std::string version;
};

class InitLanguageWithShippedFolder : public ::testing::TestWithParam<StartCase> {};

TEST_P(InitLanguageWithShippedFolder, LooksInTheOwnFolderFirst) {
    const StartCase& c = GetParam();
    TempFolder dir("languages");
    // Both folders exist even when a case puts no file into them, so the cases test missing files
    // and not missing folders.
    std::filesystem::create_directories(dir / "own");
    std::filesystem::create_directories(dir / "shipped");
    for (const auto& [name, content] : c.files) dir.write(name, content);
    TextTable table;
    std::string language = c.language;
    // Starts empty, so "NO VER." in the last case must come from the call.
    std::string version;
    Init_Language(table, LanguageFolders{dir / "own", dir / "shipped"}, language, version);
    EXPECT_EQ(language, c.languageAfter);
    EXPECT_EQ(version, c.version);
}

// The version text tells which copy was read: with Italiano.lng in both folders, "own" must win
// over "shipped". If the chosen language is in neither folder, English is looked up in the same
// order, and the name changes to "English" even when no file is found at all.
const StartCase startCases[] = {
    {"OwnChosen", {{"own/Italiano.lng", "//VERSION own"}, {"shipped/Italiano.lng", "//VERSION shipped"}},
     "Italiano", "Italiano", "own"},
    {"ShippedChosen", {{"shipped/Italiano.lng", "//VERSION shipped"}}, "Italiano", "Italiano", "shipped"},
    {"ShippedEnglishWhenChosenIsMissing", {{"shipped/English.lng", "//VERSION 2.002"}}, "Klingon", "English",
     "2.002"},
    {"OwnEnglishBeforeShipped", {{"own/English.lng", "//VERSION mine"}, {"shipped/English.lng", "//VERSION 2.002"}},
     "English", "English", "mine"},
    {"NothingAnywhere", {}, "Italiano", "English", "NO VER."},
};

INSTANTIATE_TEST_SUITE_P(Cases, InitLanguageWithShippedFolder, ::testing::ValuesIn(startCases),
                         [](const auto& info) { return std::string(info.param.name); });

// English.lng lies in both folders but is listed once, and notes.txt is left out for its
// extension. The joined list is sorted ignoring case, so "deutsch.lng" comes before "English.lng"
// although "E" has the smaller byte value.
TEST(LanguagesOffered, JoinBothFoldersWithoutTwins) {
    TempFolder dir("offered");
    for (const char* name : {"own/English.lng", "own/deutsch.lng", "shipped/English.lng", "shipped/Italiano.lng",
                             "shipped/notes.txt"}) {
        // Empty content will do, because the expected list depends only on the file names.
        dir.write(name, "");
    }
    EXPECT_EQ(listLanguages(LanguageFolders{dir / "own", dir / "shipped"}),
              (std::vector<std::string>{"deutsch.lng", "English.lng", "Italiano.lng"}));
    // A portable program folder has no shipped folder.
    EXPECT_EQ(listLanguages(LanguageFolders{dir / "own", {}}), (std::vector<std::string>{"deutsch.lng", "English.lng"}));
}

struct FlagCase {
    const char* name;
    std::vector<std::string> files;
    std::string expected;  // relative to the folder, empty: none
};

class FlagWithShippedFolder : public ::testing::TestWithParam<FlagCase> {};

// The search goes by kind of picture first and by folder second: the picture named after the
// language in the own folder, then in the shipped one, and only then DefaultFlag.bmp in the same
// order.
TEST_P(FlagWithShippedFolder, TheLanguagesOwnPictureBeforeAnyDefault) {
    const FlagCase& c = GetParam();
    TempFolder dir("flags");
    std::filesystem::create_directories(dir / "own");
    std::filesystem::create_directories(dir / "shipped");
    for (const std::string& name : c.files) dir.write(name, "BM");
    const std::filesystem::path flag = languageFlagFile(LanguageFolders{dir / "own", dir / "shipped"}, "English");
    // The empty case needs its own branch, because joining an empty name to the folder would give
    // the folder's path and not an empty one.
    EXPECT_EQ(flag, c.expected.empty() ? std::filesystem::path() : dir / c.expected);
}

// The second case fixes the order: a shipped English.bmp beats a DefaultFlag.bmp in the own
// folder, so searching the own folder completely first would fail it.
const FlagCase flagCases[] = {
    {"Own", {"own/English.bmp", "shipped/English.bmp"}, "own/English.bmp"},
    {"ShippedBeforeOwnDefault", {"own/DefaultFlag.bmp", "shipped/English.bmp"}, "shipped/English.bmp"},
    {"OwnDefault", {"own/DefaultFlag.bmp", "shipped/DefaultFlag.bmp"}, "own/DefaultFlag.bmp"},
    {"ShippedDefault", {"shipped/DefaultFlag.bmp"}, "shipped/DefaultFlag.bmp"},
    {"None", {}, ""},
};

// The case name becomes part of the test name, so it has to be unique within the array and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, FlagWithShippedFolder, ::testing::ValuesIn(flagCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace raduvaviri
