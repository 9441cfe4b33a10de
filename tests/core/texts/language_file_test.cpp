/*
 * Writes language files byte by byte into a temporary folder, loads each with Load_Lang_File and
 * compares the table and the version with what the bytes should give. Three parameterized groups
 * cover the syntax of entry lines, the detection and decoding of encodings, and the version line.
 * Each test starts from a new TextTable, so expectBuiltInExcept can require that entries not
 * listed in a case still hold their built-in text. The last test covers paths that cannot be read,
 * where the load returns false and changes nothing.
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
using test::utf16Bytes;
using namespace std::string_literals;

// Narrow literals spell non-ASCII bytes as escapes so that the source encoding
// of the compiler does not matter.
const std::string Pilcrow_1252 = "\xB6";
// The same character as above in UTF-8. A file has to use the form that belongs to its encoding,
// since a lone B6 byte is ill-formed UTF-8.
const std::string Pilcrow_Utf8 = "\xC2\xB6";
const std::string Replacement = "\xEF\xBF\xBD";  // U+FFFD

struct EntryCase {
    const char* name;
    std::string bytes;                  // whole file
    // An empty map means the file must load without changing a single text.
    std::map<int, std::string> changed;  // every other entry keeps its built-in text
};

std::vector<EntryCase> entryCases() {
    const std::string& p = Pilcrow_1252;
    // The order of the steps decides many results. The comment from "/#/" on is cut first, then
    // the outer blanks go, then the pilcrows are handled: "¶ x ¶ /#/ remark" becomes "¶ x ¶" and
    // then " x ". After one leading pilcrow is dropped the text ends at the next one, so "¶¶a"
    // gives an empty text, not "a". An empty text without a pilcrow leaves the entry alone, while
    // one with a pilcrow stores "". In "STR7=y" the 7 counts as the separator, which leaves no
    // index, so the line is ignored.
    return {
            {"PilcrowsKeepBlanks", "STR404 =" + p + " Select Device " + p + "\r\n", {{404, " Select Device "}}},
            {"WithoutPilcrowsBlanksAreTrimmed", "STR404 =  Select Device  \r\n", {{404, "Select Device"}}},
            {"CommentIsCut", "STR408 =Baudrate /#/ CAN speed\r\n", {{408, "Baudrate"}}},
            {"OnlyACommentChangesNothing", "STR408 =/#/ keep the English text\r\n", {}},
            {"EmptyTextChangesNothing", "STR408 =   \t\r\n", {}},
            {"PilcrowAloneGivesEmptyText", "STR408 =" + p + "\r\n", {{408, ""}}},
            {"TwoPilcrowsGiveEmptyText", "STR408 =" + p + p + "\r\n", {{408, ""}}},
            {"TextEndsBeforeTheNextPilcrow", "STR408 =" + p + "a " + p + "rest\r\n", {{408, "a "}}},
            {"OnlyOneLeadingPilcrowDropped", "STR408 =" + p + p + "a\r\n", {{408, ""}}},
            {"CommentCutBeforePilcrows", "STR408 =" + p + " x " + p + " /#/ remark\r\n", {{408, " x "}}},
            {"EqualsSignInsideText", "STR20 =a = b\r\n", {{20, "a = b"}}},
            {"FirstAndLastIndex", "STR0 =first\r\nSTR899 =last\r\n", {{0, "first"}, {899, "last"}}},
            {"BlanksAroundIndex", "STR   20    =x\r\n", {{20, "x"}}},
            {"LeadingBlanksAndControlsBeforeSTR", " \t\x01STR20 =x\r\n", {{20, "x"}}},
            {"IndexOfTableSize", "STR900 =x\r\n", {}},
            {"IndexFarOutside", "STR9999 =x\r\n", {}},
            {"NegativeIndex", "STR-1 =x\r\n", {}},
            {"IndexBeyond32Bits", "STR99999999999 =x\r\n", {}},
            {"IndexNotANumber", "STRabc =x\r\nSTR2a =y\r\nSTR =z\r\n", {}},
            {"IndexNotDecimal", "STR0x14 =x\r\nSTR$14 =y\r\n", {}},
            {"MissingEquals", "STR20 x\r\n", {}},
            {"LowerCaseStr", "str20 =x\r\nStr21 =y\r\n", {}},
            // The character in front of "=" is the separating blank, never a digit.
            {"CharacterBeforeEqualsIsNotPartOfTheIndex", "STR205=x\r\nSTR7=y\r\n", {{20, "x"}}},
            {"LaterEntryWins", "STR20 =first\r\nSTR21 =other\r\nSTR20 =second\r\n", {{20, "second"}, {21, "other"}}},
            {"IgnoredLinesBetweenEntries",
             "[Main window]\r\n\r\n// a remark\r\nSTR1 =One\r\n   \r\nanything = else\r\nSTR2 =Two", {{1, "One"}, {2, "Two"}}},
            {"LineEndsCrLfLfAndCr", "STR1 =a\r\nSTR2 =b\nSTR3 =c\rSTR4 =d\n\rSTR5 =e", {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}}},
            {"EmptyFile", "", {}},
    };
}

class LanguageEntryLines : public ::testing::TestWithParam<EntryCase> {};

TEST_P(LanguageEntryLines, ReplaceOnlyTheirEntries) {
    const TempFolder folder;
    const auto file = folder.write("Test.lng", GetParam().bytes);
    TextTable table;
    // No entry case has a version line, so this value must come through the load unchanged.
    std::string version = "NO VER.";
    // Ignored lines are no failure: a file that opens returns true even when it is empty or holds
    // no usable entry.
    ASSERT_TRUE(Load_Lang_File(table, file, version));
    expectBuiltInExcept(table, GetParam().changed);
    EXPECT_EQ(version, "NO VER.");
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageEntryLines, ::testing::ValuesIn(entryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct EncodingCase {
    const char* name;
    std::string bytes;
    std::map<int, std::string> changed;
};

// Most of these cases spell the same two entries in different encodings and share one expected
// result, so a difference points to the decoding and not to the entry syntax.
std::vector<EncodingCase> encodingCases() {
    // The text has characters of two, three and four UTF-8 bytes; the last, U+1F600, takes a
    // surrogate pair in UTF-16. The pilcrows show that they are recognized after decoding,
    // whatever their bytes were.
    const std::u16string entries = u"STR404 =\u00B6 Select Device \u00B6\r\nSTR20 =D\u00E9j\u00E0 \u65E5\u672C \U0001F600\r\n";
    const std::map<int, std::string> decoded = {{404, " Select Device "},
                                                {20, "D\xC3\xA9j\xC3\xA0 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"}};
    std::u16string unpaired = u"STR20 =a";
    unpaired += char16_t(0xD800);
    unpaired += u"b";
    unpaired += char16_t(0xDC00);
    unpaired += u"c\r\nSTR21 =x";
    unpaired += char16_t(0xDBFF);  // high surrogate as the very last unit
    // With a mark, bad bytes are replaced and the file stays UTF-8: E0 80 gives two replacements
    // because 80 cannot follow E0, while the cut but so far valid E2 82 gives one. An odd byte at
    // the end of UTF-16 also gives one. The literal is split in "\xFF" "b" because b is a hex
    // digit and would join the escape. The NUL case needs the s suffix, as a plain literal would
    // end at its first NUL; there the leading NUL is skipped like other control characters, but
    // the one inside the text is kept.
    return {
            {"Windows1252",
             "STR404 =" + Pilcrow_1252 + " Select Device " + Pilcrow_1252 + "\r\nSTR20 =\x80 \x96 \xE9 \x9F\r\n",
             {{404, " Select Device "}, {20, "\xE2\x82\xAC \xE2\x80\x93 \xC3\xA9 \xC5\xB8"}}},
            // Without a byte-order mark, well-formed UTF-8 with non-ASCII bytes is UTF-8 ...
            {"Utf8WithoutMark",
             "STR404 =" + Pilcrow_Utf8 + " Select Device " + Pilcrow_Utf8 +
                     "\r\nSTR20 =D\xC3\xA9j\xC3\xA0 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\r\n",
             decoded},
            // ... and a file whose bytes are not is Windows-1252, the pilcrow included.
            {"Utf8WithoutMarkAndOneWindows1252Byte",
             "STR404 =" + Pilcrow_1252 + "x" + Pilcrow_1252 + "\r\nSTR20 =\xC3\xA9\r\n",
             {{404, "x"}, {20, "\xC3\x83\xC2\xA9"}}},
            {"Utf8WithMark",
             "\xEF\xBB\xBFSTR404 =" + Pilcrow_Utf8 + " Select Device " + Pilcrow_Utf8 +
                     "\r\nSTR20 =D\xC3\xA9j\xC3\xA0 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\r\n",
             decoded},
            {"Utf16LittleEndian", utf16Bytes(entries, false), decoded},
            {"Utf16BigEndian", utf16Bytes(entries, true), decoded},
            {"InvalidUtf8BecomesReplacement", "\xEF\xBB\xBFSTR20 =a\xFF" "b\xE0\x80" "c\xC3\r\n",
             {{20, "a" + Replacement + "b" + Replacement + Replacement + "c" + Replacement}}},
            {"Utf8CutInsideACharacter", "\xEF\xBB\xBFSTR20 =a\xE2\x82", {{20, "a" + Replacement}}},
            {"UnpairedSurrogatesBecomeReplacement", utf16Bytes(unpaired, true),
             {{20, "a" + Replacement + "b" + Replacement + "c"}, {21, "x" + Replacement}}},
            {"Utf16WithOddByteCount", utf16Bytes(u"STR20 =ab", false) + "c",
             {{20, "ab" + Replacement}}},
            {"NulBytes", "\0STR21 =c\r\nSTR20 =a\0b\r\n"s, {{21, "c"}, {20, "a\0b"s}}},
    };
}

class LanguageEncodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(LanguageEncodings, DecodeToUtf8) {
    const TempFolder folder;
    const auto file = folder.write("Test.lng", GetParam().bytes);
    TextTable table;
    std::string version = "NO VER.";
    ASSERT_TRUE(Load_Lang_File(table, file, version));
    expectBuiltInExcept(table, GetParam().changed);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageEncodings, ::testing::ValuesIn(encodingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct VersionCase {
    const char* name;
    std::string bytes;
    // "before" as the expected value means that no version line was recognized; an empty string
    // means that one was found with nothing after the mark.
    std::string version;  // starting from "before"
};

class LanguageVersionLines : public ::testing::TestWithParam<VersionCase> {};

// A version line may stand after entries, and only its mark ignores letter case; the rest is
// trimmed and kept as written.
TEST_P(LanguageVersionLines, FirstVersionLineCounts) {
    const TempFolder folder;
    const auto file = folder.write("Test.lng", GetParam().bytes);
    TextTable table;
    std::string version = "before";
    ASSERT_TRUE(Load_Lang_File(table, file, version));
    EXPECT_EQ(version, GetParam().version);
}

// The first version line settles the matter even when it is empty: "//VERSION" followed by
// "//VERSION late" gives "", not "late". Blanks may stand before the slashes but not between them
// and the word.
INSTANTIATE_TEST_SUITE_P(Cases, LanguageVersionLines,
                         ::testing::Values(VersionCase{"UpperCase", "//VERSION 1.05\r\nSTR20 =x\r\n", "1.05"},
                                           VersionCase{"LowerCase", "STR20 =x\r\n//version 2.0 beta\r\n", "2.0 beta"},
                                           VersionCase{"MixedCaseAndBlanks", "  \t//VeRsIoN   3  \r\n", "3"},
                                           VersionCase{"FirstOfTwoWins", "//VERSION A\r\n//VERSION B\r\n", "A"},
                                           VersionCase{"EmptyVersion", "//VERSION\r\n//VERSION late\r\n", ""},
                                           VersionCase{"BlankInsideMarkIsNoVersion", "// VERSION 1\r\n", "before"},
                                           VersionCase{"NoVersionLineKeepsVersion", "STR20 =x\r\n", "before"},
                                           VersionCase{"Utf16", utf16Bytes(u"//Version 4.2\r\n", false), "4.2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageFile, FileThatCannotBeOpenedChangesNothing) {
    const TempFolder folder;
    // A directory with the right extension exists as a path but has no text to read, so finding
    // the path is not enough for a successful load.
    std::filesystem::create_directory(folder.path() / "Folder.lng");
    for (const auto& file : {folder.path() / "Missing.lng", folder.path() / "Folder.lng"}) {
        // A new table for each path keeps a change made by the first from being blamed on the
        // second.
        TextTable table;
        std::string version = "NO VER.";
        EXPECT_FALSE(Load_Lang_File(table, file, version)) << file;
        expectBuiltInExcept(table, {});
        EXPECT_EQ(version, "NO VER.");
    }
}

}  // namespace
}  // namespace raduvaviri
