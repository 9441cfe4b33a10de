#include <gtest/gtest.h>

#include <string>

#include "model/product.h"
#include "model/version.h"

namespace raduvaviri {
namespace {

struct ConvCase {
    const char* text;
    int expected;
};

class ConvVersionTest : public ::testing::TestWithParam<ConvCase> {};

TEST_P(ConvVersionTest, ReadsDigitFullStopThreeDigits) {
    EXPECT_EQ(Conv_Version(GetParam().text), GetParam().expected) << "text \"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConvVersionTest,
    ::testing::Values(
        // The reply form and the bare program version.
        ConvCase{"VER. 2.003", 2003}, ConvCase{"2.002", 2002}, ConvCase{"VER. 0.000", 0},
        ConvCase{"ver. 2.010", 2010},
        // Only the text after the first blank counts, trimmed.
        ConvCase{"VER.   2.010  ", 2010}, ConvCase{"X 1.234 and more", 1234}, ConvCase{"VER. 2.010xyz", 2010},
        // Position 2 is skipped whatever it holds.
        ConvCase{"VER. 2,010", 2010}, ConvCase{"VER. 20100", 2100},
        // Two digits before the full stop: "1.00" is no integer.
        ConvCase{"VER. 10.000", -1},
        // Too short or not digits.
        ConvCase{"", -1}, ConvCase{"VER.", -1}, ConvCase{"VER. 2.01", -1}, ConvCase{"VER. ", -1},
        ConvCase{"VER. a.bcd", -1}, ConvCase{"VER. 2.0 1", -1}, ConvCase{"<html>", -1},
        // A sign in front is part of a decimal integer.
        ConvCase{"VER. -.002", -2}, ConvCase{"VER. +.002", 2}, ConvCase{"VER. -.-02", -1}));

struct ReplyCase {
    const char* reply;
    bool newer;
};

class NewerVersionTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(NewerVersionTest, ComparesWithTheProgramVersion) {
    EXPECT_EQ(isNewerVersion(GetParam().reply, Program_Version), GetParam().newer) << "reply \"" << GetParam().reply << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Replies, NewerVersionTest,
    ::testing::Values(ReplyCase{"VER. 2.002", false}, ReplyCase{"VER. 2.010", true}, ReplyCase{"VER. 2.003\r\n", true},
                      ReplyCase{"  VER. 3.000  ", true}, ReplyCase{"VER. 2.001", false},
                      ReplyCase{"ver. 0.000", false}, ReplyCase{"VER. 0.000", false}, ReplyCase{"VER. 10.000", false},
                      ReplyCase{"", false}, ReplyCase{" \r\n", false}, ReplyCase{"Not found", false},
                      ReplyCase{"<html><body>Error</body></html>", false},
                      // Whatever follows the first blank is read.
                      ReplyCase{"<html><body>VER. 9.999</body></html>", true}));

TEST(NewerVersion, AnUnreadableLocalVersionNeverSeesANewerOne) {
    EXPECT_FALSE(isNewerVersion("VER. 9.999", "unknown"));
    EXPECT_TRUE(isNewerVersion("VER. 9.999", "1.000"));
}

TEST(VersionQuery, AsksForTheProductCode) {
    EXPECT_EQ(versionQueryTarget(SW_Code), "/home/download/GetversionSW.asp?nomesw=SW43916");
}

}  // namespace
}  // namespace raduvaviri
