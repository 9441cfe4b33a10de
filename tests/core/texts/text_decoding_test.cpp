/*
 * Checks how decodeTextBytes turns raw file bytes into valid UTF-8. A byte-order mark decides the
 * encoding and is dropped from the result. Without one, the bytes are taken as UTF-8 if they are
 * well-formed throughout, and otherwise as Windows-1252. Ill-formed parts become U+FFFD only when
 * a mark has fixed the encoding, because without a mark the same bytes switch the whole text to
 * Windows-1252.
 */
#include <gtest/gtest.h>

#include <string>

#include "texts/text_decoding.h"

namespace raduvaviri {
namespace {

using namespace std::string_literals;

// Expected texts repeat this once for each replacement, so they also fix how many a broken
// sequence yields.
const std::string R = "\xEF\xBF\xBD";  // U+FFFD

struct DecodingCase {
    const char* name;
    // Cases with NUL bytes need the s suffix, since a plain literal would be cut at the first NUL.
    std::string bytes;
    std::string text;
};

class TextDecoding : public ::testing::TestWithParam<DecodingCase> {};

TEST_P(TextDecoding, GivesValidUtf8) { EXPECT_EQ(decodeTextBytes(GetParam().bytes), GetParam().text); }

// The bytes ED A0 80 show what a mark changes: behind one they give three replacements, without
// one three Windows-1252 characters. A valid beginning that is cut short, F0 9F 98 before "a",
// gives a single replacement and the "a" survives, whereas C0 AF gives two because C0 cannot start
// a sequence. The UTF-16 units D83D DE00 join to U+1F600 in either byte order; reversed, each is
// unpaired and is replaced separately. Only the first mark is removed, so a second one stays as
// text.
INSTANTIATE_TEST_SUITE_P(
        Cases, TextDecoding,
        ::testing::Values(
                DecodingCase{"Empty", "", ""},
                DecodingCase{"Utf8MarkOnly", "\xEF\xBB\xBF", ""},
                DecodingCase{"Utf16MarkOnly", "\xFF\xFE", ""},
                DecodingCase{"HalfAMarkIsWindows1252", "\xFF", "\xC3\xBF"},
                DecodingCase{"AsciiOnly", "STR20 =Set Communication\r\n", "STR20 =Set Communication\r\n"},
                // Without a mark: well-formed UTF-8 with a non-ASCII character is UTF-8 ...
                DecodingCase{"Utf8WithoutMark", "D\xC3\xA9j\xC3\xA0 \xC5\x82\xC3\xB3" "d\xC5\xBA \xF0\x9F\x98\x80",
                             "D\xC3\xA9j\xC3\xA0 \xC5\x82\xC3\xB3" "d\xC5\xBA \xF0\x9F\x98\x80"},
                // ... even where Windows-1252 was meant: the two letters U+00C3 U+00A9 become one.
                DecodingCase{"Windows1252ThatIsValidUtf8", "\xC3\xA9", "\xC3\xA9"},
                // One ill-formed sequence anywhere makes the whole text Windows-1252.
                DecodingCase{"Utf8AndOneInvalidByteIsWindows1252", "\xC3\xA9 \xE9", "\xC3\x83\xC2\xA9 \xC3\xA9"},
                DecodingCase{"Utf8CutAtTheEndIsWindows1252", "\xC3\xA9\xE2\x82", "\xC3\x83\xC2\xA9\xC3\xA2\xE2\x80\x9A"},
                DecodingCase{"Utf8SurrogateWithoutMarkIsWindows1252", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
                // The unassigned 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their C1 code point.
                DecodingCase{"Windows1252Row80To9F",
                             "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
                             "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F",
                             "\xE2\x82\xAC\xC2\x81\xE2\x80\x9A\xC6\x92\xE2\x80\x9E\xE2\x80\xA6\xE2\x80\xA0\xE2\x80\xA1"
                             "\xCB\x86\xE2\x80\xB0\xC5\xA0\xE2\x80\xB9\xC5\x92\xC2\x8D\xC5\xBD\xC2\x8F"
                             "\xC2\x90\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA2\xE2\x80\x93\xE2\x80\x94"
                             "\xCB\x9C\xE2\x84\xA2\xC5\xA1\xE2\x80\xBA\xC5\x93\xC2\x9D\xC5\xBE\xC5\xB8"},
                DecodingCase{"Windows1252Latin1Half", "\xA0\xB6\xFF", "\xC2\xA0\xC2\xB6\xC3\xBF"},
                DecodingCase{"Utf8FourBytes", "\xEF\xBB\xBF\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                DecodingCase{"Utf8Overlong", "\xEF\xBB\xBF\xC0\xAF" "a\xE0\x80\xAF", R + R + "a" + R + R + R},
                DecodingCase{"Utf8Surrogate", "\xEF\xBB\xBF\xED\xA0\x80", R + R + R},
                DecodingCase{"Utf8AboveLastCodePoint", "\xEF\xBB\xBF\xF4\x90\x80\x80", R + R + R + R},
                DecodingCase{"Utf8CutSequenceIsOneReplacement", "\xEF\xBB\xBF\xF0\x9F\x98" "a", R + "a"},
                DecodingCase{"Utf8LoneContinuation", "\xEF\xBB\xBF\x80", R},
                DecodingCase{"Utf8SecondMarkIsText", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},
                DecodingCase{"Utf16LittleEndianPair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
                DecodingCase{"Utf16BigEndianPair", "\xFE\xFF\xD8\x3D\xDE\x00"s, "\xF0\x9F\x98\x80"},
                DecodingCase{"Utf16ReversedPair", "\xFE\xFF\xDE\x00\xD8\x3D"s, R + R},
                DecodingCase{"Utf16NulUnit", "\xFF\xFE\x00\x00" "a\x00"s, "\0a"s},
                DecodingCase{"Utf16OddLastByte", "\xFF\xFE" "a\x00" "b"s, "a" + R}),
        [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace raduvaviri
