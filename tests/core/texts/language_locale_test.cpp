// How a language file is tied to a locale: its own "//LOCALE" line, else the
// name its language is known by.
#include <gtest/gtest.h>

#include <string>

#include "language_test_support.h"
#include "texts/language.h"
#include "texts/language_locale.h"

namespace raduvaviri {
namespace {

using test::TempFolder;

// The accepted values are two or three small letters, or two with an underscore and two capitals.
// The match covers the whole value, so one trailing blank in "fr " is enough to refuse it.
struct MarkCase {
    const char* value;
    const char* locale;  // "" when the value names no locale
};

class LocaleMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(LocaleMark, OnlyALocaleIsTaken) { EXPECT_EQ(localeFromMark(GetParam().value), GetParam().locale); }

// A value that could name a file elsewhere never becomes a locale.
INSTANTIATE_TEST_SUITE_P(Values, LocaleMark,
                         ::testing::Values(MarkCase{"fr", "fr"}, MarkCase{"fil", "fil"}, MarkCase{"pt_BR", "pt_BR"},
                                           MarkCase{"zh_TW", "zh_TW"}, MarkCase{"", ""}, MarkCase{"f", ""},
                                           MarkCase{"FR", ""}, MarkCase{"frfr", ""}, MarkCase{"pt-BR", ""},
                                           MarkCase{"pt_br", ""}, MarkCase{"pt_BRA", ""}, MarkCase{"../fr", ""},
                                           MarkCase{"fr/../../x", ""}, MarkCase{"fr ", ""}, MarkCase{"de_", ""}));

struct NameCase {
    const char* name;
    const char* locale;
};

class KnownLanguage : public ::testing::TestWithParam<NameCase> {};

// An unknown name gives an empty locale and not English; the caller has to handle that result.
TEST_P(KnownLanguage, ByItsOwnOrItsEnglishName) { EXPECT_EQ(knownLanguageLocale(GetParam().name), GetParam().locale); }

// Letter case is ignored, and a name is known with or without its accents. It must still match
// from end to end: "Francais2" and " Francais" give nothing. Literals such as "\xC3\xA7" "ais" are
// split because the a would otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Names, KnownLanguage,
    ::testing::Values(NameCase{"English", "en"}, NameCase{"Francais", "fr"}, NameCase{"Fran\xC3\xA7" "ais", "fr"},
                      NameCase{"francais", "fr"}, NameCase{"FRENCH", "fr"}, NameCase{"Deutsch", "de"},
                      NameCase{"Italiano", "it"}, NameCase{"Espanol", "es"}, NameCase{"Espa\xC3\xB1ol", "es"},
                      NameCase{"Polski", "pl"}, NameCase{"\xC4\x8D" "e\xC5\xA1tina", "cs"},
                      NameCase{"Portugu\xC3\xAAs", "pt_BR"}, NameCase{"Klingon", ""}, NameCase{"", ""},
                      NameCase{"Francais2", ""}, NameCase{" Francais", ""}));

struct FileCase {
    const char* name;
    // Serves as both the file name without ".lng" and the language asked for.
    const char* language;
    const char* content;
    const char* locale;
};

class LanguageFileLocale : public ::testing::TestWithParam<FileCase> {};

TEST_P(LanguageFileLocale, TheLineBeforeTheName) {
    const FileCase& c = GetParam();
    TempFolder dir("locale");
    // The file must carry the language's name, or Init_Language would fall back to English and the
    // case would test the wrong path.
    dir.write(std::string(c.language) + ".lng", c.content);
    TextTable table;
    std::string language = c.language;
    std::string version;
    Init_Language(table, dir.path(), language, version);
    EXPECT_EQ(table.locale(), c.locale);
}

// A good mark beats the name, so Francais with fr_CA gives "fr_CA". A bad first mark is used up:
// with ".." and then "br", the second line is not read as a mark and the name decides. Brezhoneg
// is not a known name, so the result is empty, while Francais with a bad mark still gives "fr".
INSTANTIATE_TEST_SUITE_P(
    Files, LanguageFileLocale,
    ::testing::Values(FileCase{"MarkedFile", "Brezhoneg", "//LOCALE br\r\nSTR0 =Kregin\r\n", "br"},
                      FileCase{"MarkInAnyCase", "Brezhoneg", "//locale br", "br"},
                      FileCase{"MarkBeforeTheName", "Francais", "//LOCALE fr_CA", "fr_CA"},
                      FileCase{"OnlyTheFirstMarkCounts", "Brezhoneg", "//LOCALE br\n//LOCALE fr", "br"},
                      FileCase{"BadMarkFallsBackToTheName", "Francais", "//LOCALE ../../etc", "fr"},
                      FileCase{"BadFirstMarkIsNotRetried", "Brezhoneg", "//LOCALE ..\n//LOCALE br", ""},
                      FileCase{"OlderFileByItsName", "Italiano", "//VERSION 1.0\nSTR0 =Inizio", "it"},
                      FileCase{"UnknownNameWithoutMark", "Brezhoneg", "STR0 =Kregin", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The built-in texts, and a missing language, are English.
TEST(LanguageFileLocale, BuiltInTextsAreEnglish) {
    TempFolder dir("locale");
    TextTable table;
    // Sets a locale other than the expected one, so the test passes only if the call really writes
    // "en".
    table.setLocale("fr");
    // The folder is empty and this name has no known locale; "en" can therefore come only from the
    // fallback to English.
    std::string language = "Klingon";
    std::string version;
    Init_Language(table, dir.path(), language, version);
    EXPECT_EQ(table.locale(), "en");
}

}  // namespace
}  // namespace raduvaviri
