/*
 * Runs Init_Language on temporary language folders and checks what it leaves behind: the texts in
 * the table, the current language name and the version. The parameterized cases begin with a
 * leftover text and the version "old", so state that survives a start shows up as a failure. The
 * two single tests cover a switch between two files on one table and a folder that does not exist.
 * The language string is both input and output: it names the wanted file and afterwards the
 * language really in use.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "language_test_support.h"
#include "texts/language.h"

namespace raduvaviri {
namespace {

using test::expectBuiltInExcept;
using test::TempFolder;

// A language that translates every entry of the table.
std::string fullTranslation() {
    // The mark's text after "//VERSION " is what the switch test expects back as "IT 1.0".
    std::string file = "//VERSION IT 1.0\r\n";
    // The blank before "=" is needed: the loader takes the character there as a separator, so
    // "STR205=" would set entry 20.
    for (int i = 0; i < TextTable::Table_Size; ++i) file += "STR" + std::to_string(i) + " =it " + std::to_string(i) + "\r\n";
    return file;
}

struct StartCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // LANGUAGE folder content
    std::string language;                                    // current language before
    std::string languageAfter;
    std::string version;
    std::map<int, std::string> changed;
};

class InitLanguage : public ::testing::TestWithParam<StartCase> {};

TEST_P(InitLanguage, LoadsTheLanguageOrFallsBack) {
    const auto& c = GetParam();
    const TempFolder folder;
    for (const auto& [name, bytes] : c.files) folder.write(name, bytes);
    TextTable table;
    // No case supplies entry 5, so it must return to its built-in text; a loader that only
    // overlays the file would leave this one behind.
    table.setText(5, "left over from an earlier language");
    std::string language = c.language;
    // "old" differs from every expected version, which tells "NO VER." written by the call from a
    // version left alone.
    std::string version = "old";
    Init_Language(table, folder.path(), language, version);
    EXPECT_EQ(language, c.languageAfter);
    EXPECT_EQ(version, c.version);
    expectBuiltInExcept(table, c.changed);
}

const std::string English_File = "//VERSION EN 2\r\nSTR0 =Start\r\n";
const std::string Italian = "//VERSION IT 7\r\nSTR0 =Inizio\r\n";

// Falling back sets the name to "English" even when no English.lng exists, as with the lone
// Italiano.bmp: a picture does not make a language.
INSTANTIATE_TEST_SUITE_P(
        Cases, InitLanguage,
        ::testing::Values(
                StartCase{"ChosenLanguageFile", {{"English.lng", English_File}, {"Italiano.lng", Italian}}, "Italiano",
                          "Italiano", "IT 7", {{0, "Inizio"}}},
                StartCase{"MissingLanguageFallsBackToEnglishFile", {{"English.lng", English_File}}, "Italiano", "English",
                          "EN 2", {{0, "Start"}}},
                StartCase{"EmptyLanguageNameFallsBack", {{"English.lng", English_File}}, "", "English", "EN 2", {{0, "Start"}}},
                StartCase{"NoFilesAtAllGiveBuiltInTexts", {}, "Italiano", "English", "NO VER.", {}},
                StartCase{"FileWithoutVersionLine", {{"Solo.lng", "STR20 =Imposta\r\n"}}, "Solo", "Solo", "NO VER.",
                          {{20, "Imposta"}}},
                StartCase{"OnlyAFlagPicture", {{"Italiano.bmp", "BM"}}, "Italiano", "English", "NO VER.", {}}),
        [](const auto& info) { return std::string(info.param.name); });

TEST(InitLanguageSwitch, OnlyTheEntriesOfTheNewFileDiffer) {
    const TempFolder folder;
    folder.write("Italiano.lng", fullTranslation());
    folder.write("Solo20.lng", "STR20 =Imposta comunicazione\r\n");
    TextTable table;
    std::string language = "Italiano";
    std::string version;
    Init_Language(table, folder.path(), language, version);
    ASSERT_EQ(version, "IT 1.0");
    // Index 899 is the table's last, so the first load has filled it to the end before the switch.
    ASSERT_EQ(table.text(899), "it 899");

    language = "Solo20";
    Init_Language(table, folder.path(), language, version);
    EXPECT_EQ(language, "Solo20");
    EXPECT_EQ(version, "NO VER.");
    // Entry 20 comes from the new file; the other 899 held "it N" a moment ago and must be
    // built-in again.
    expectBuiltInExcept(table, {{20, "Imposta comunicazione"}});
}

TEST(InitLanguageSwitch, LanguageFolderThatIsMissing) {
    const TempFolder folder;
    TextTable table;
    table.setText(20, "stale");
    std::string language = "English";
    std::string version = "old";
    Init_Language(table, folder.path() / "no such folder", language, version);
    EXPECT_EQ(language, "English");
    EXPECT_EQ(version, "NO VER.");
    expectBuiltInExcept(table, {});
}

}  // namespace
}  // namespace raduvaviri
