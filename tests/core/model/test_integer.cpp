/*
 * Pins down the number syntax of parseInteger, and the behaviour of integerOr and trimBlanks
 * beside it. The table pairs each text with its value, or with no value where the text must be
 * refused.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "model/integer.h"

namespace raduvaviri {
namespace {

struct IntegerCase {
    const char* text;
    // Empty means refused. A special number could not say this, since 0 and -1 are both valid
    // results.
    std::optional<std::int32_t> expected;
};

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, ReadsTheOneIntegerSyntax) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(parseInteger(c.text), c.expected) << "text \"" << c.text << "\"";
}

// A sign stands before the prefix: "-$10" is -16, but "0x-1" is refused. Decimal text must fit the
// signed range, so 2147483648 is refused, although the same bits written as 0x80000000 give
// INT_MIN. "$100000000" needs 33 bits and is refused.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ParseIntegerTest,
    ::testing::Values(
        // Decimal, leading blanks, sign.
        IntegerCase{"0", 0}, IntegerCase{"455", 455}, IntegerCase{"007", 7}, IntegerCase{"   42", 42},
        IntegerCase{"+7", 7}, IntegerCase{"-7", -7}, IntegerCase{"  -12", -12},
        IntegerCase{"2147483647", INT_MAX}, IntegerCase{"-2147483648", INT_MIN},
        // Hexadecimal after "$", "0x" or "x", in either case.
        IntegerCase{"$1F", 31}, IntegerCase{"$1f", 31}, IntegerCase{"0x7FF", 2047}, IntegerCase{"0X7ff", 2047},
        IntegerCase{"x10", 16}, IntegerCase{"X10", 16}, IntegerCase{" $FF", 255}, IntegerCase{"-$10", -16},
        IntegerCase{"0x1FFFFFFF", 0x1FFFFFFF}, IntegerCase{"$7FFFFFFF", INT_MAX},
        // All 32 bits of a hexadecimal value are its bit pattern.
        IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"0x80000000", INT_MIN},
        // Not numbers.
        IntegerCase{"", std::nullopt}, IntegerCase{"   ", std::nullopt}, IntegerCase{"12 ", std::nullopt},
        IntegerCase{"1 2", std::nullopt}, IntegerCase{"- 5", std::nullopt}, IntegerCase{"-", std::nullopt},
        IntegerCase{"+", std::nullopt}, IntegerCase{"abc", std::nullopt}, IntegerCase{"12a", std::nullopt},
        IntegerCase{"1.5", std::nullopt}, IntegerCase{"$", std::nullopt}, IntegerCase{"0x", std::nullopt},
        IntegerCase{"x", std::nullopt}, IntegerCase{"$G1", std::nullopt}, IntegerCase{"0x-1", std::nullopt},
        IntegerCase{"None", std::nullopt},
        // Outside 32 bits.
        IntegerCase{"2147483648", std::nullopt}, IntegerCase{"-2147483649", std::nullopt},
        IntegerCase{"99999999999999999999", std::nullopt}, IntegerCase{"$100000000", std::nullopt},
        IntegerCase{"0x1FFFFFFFF", std::nullopt}));

TEST(IntegerOr, GivesTheFallbackOnlyForTextThatIsNotANumber) {
    EXPECT_EQ(integerOr("word", -1), -1);
    EXPECT_EQ(integerOr("", 455), 455);
    EXPECT_EQ(integerOr("0", 455), 0);
    // The -1 is the parsed value of 32 set bits; the fallback would have been 7.
    EXPECT_EQ(integerOr("$FFFFFFFF", 7), -1);
}

TEST(TrimBlanks, RemovesBlanksAtBothEndsOnly) {
    EXPECT_EQ(trimBlanks("  None  "), "None");
    EXPECT_EQ(trimBlanks(" a b "), "a b");
    // Text made of blanks alone becomes empty, with both ends meeting.
    EXPECT_EQ(trimBlanks("   "), "");
    EXPECT_EQ(trimBlanks(""), "");
}

}  // namespace
}  // namespace raduvaviri
