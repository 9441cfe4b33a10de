/*
 * Checks comparison without regard to letter case and the repair of ill-formed UTF-8. Each
 * comparison case runs in both directions and through equalIgnoringCase, so the order must be
 * symmetric and agree with equality. The repair test feeds broken sequences to wellFormedUtf8 and
 * counts replacements byte by byte, the same rule the last comparison cases rely on.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "texts/text_case.h"

using namespace raduvaviri;

namespace {

struct CompareCase {
    const char* label;
    std::string a;
    std::string b;
    int expected;  // the sign of compareIgnoringCase(a, b)
};

// Reduces a result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

class CompareIgnoringCase : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareIgnoringCase, FoldsEachCharacterAndOrdersByUtf16) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(sign(compareIgnoringCase(c.a, c.b)), c.expected);
    EXPECT_EQ(sign(compareIgnoringCase(c.b, c.a)), -c.expected);
    EXPECT_EQ(equalIgnoringCase(c.a, c.b), c.expected == 0);
}

// In "straße" against "STRASSE" the fifth characters decide: U+00DF is greater than "s", hence 1.
// For U+10400 against U+FF21 the first UTF-16 units are D801 and, after folding, FF41, hence -1;
// comparing UTF-8 bytes would give the opposite, F0 being above EF.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareIgnoringCase,
    ::testing::Values(
        CompareCase{"ascii", "Plant_A", "PLANT_a", 0},
        CompareCase{"latin letter with diaeresis", "FR\xC3\x84SE", "fr\xC3\xA4se", 0},
        CompareCase{"greek final sigma", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82", 0},
        CompareCase{"capital sharp s", "\xE1\xBA\x9E", "\xC3\x9F", 0},
        CompareCase{"titlecase digraph", "\xC7\x85", "\xC7\x86", 0},
        CompareCase{"kelvin sign", "\xE2\x84\xAA", "k", 0},
        CompareCase{"beyond the first plane", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8", 0},
        // Simple folding: no letter becomes two, and the Turkish dotted and dotless i stay apart.
        CompareCase{"sharp s is not ss", "stra\xC3\x9F" "e", "STRASSE", 1},
        CompareCase{"dotted capital i", "\xC4\xB0", "i", 1},
        CompareCase{"dotless small i", "\xC4\xB1", "I", 1},
        // Letters fold to small letters, which sort after the underscore.
        CompareCase{"small letter after underscore", "Z", "_", 1},
        CompareCase{"letters by folded value", "a", "B", -1},
        CompareCase{"prefix first", "A", "ab", -1},
        // UTF-16 order puts a surrogate pair before U+E000 to U+FFFF.
        CompareCase{"surrogate pair before fullwidth", "\xF0\x90\x90\x80", "\xEF\xBC\xA1", -1},
        CompareCase{"ill-formed byte is U+FFFD", "\xFF", "\xEF\xBF\xBD", 0},
        CompareCase{"each ill-formed byte counts", "\xE2\x82", "\xEF\xBF\xBD", 1}),
    [](const ::testing::TestParamInfo<CompareCase>& info) {
        std::string name = info.param.label;
        // Test names may hold only ASCII letters, digits and underscores, so "kelvin sign" becomes
        // "kelvin_sign". Labels must stay distinct after this change. The cast is needed because
        // isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

struct Utf8Case {
    const char* bytes;
    const char* expected;
};

TEST(WellFormedUtf8, EachByteOfABrokenSequenceBecomesOneReplacement) {
    // Every byte of a bad sequence counts by itself, so the cut E2 82 gives two replacements.
    // decodeTextBytes differs here: it gives one for a cut sequence.
    const Utf8Case cases[] = {
        {"plain", "plain"},
        {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},  // two to four bytes kept
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},                            // cut at the end
        {"\xE2\x82" "a", "\xEF\xBF\xBD\xEF\xBF\xBD" "a"},                    // cut before a letter
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                            // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},            // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(wellFormedUtf8(c.bytes), std::string(c.expected)) << c.bytes;
    // The explicit length keeps the NUL and the "b" behind it; the const char* fields of the table
    // would stop at the NUL.
    EXPECT_EQ(wellFormedUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(wellFormedUtf8(""), "");
}

}  // namespace
