// The frame bytes a signal covers, and the tag list's CSV as spreadsheets read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "can/signal_layout.h"
#include "can/tag_list_format.h"

namespace raduvaviri::can {
namespace {

struct LayoutCase {
    const char* name;
    ByteOrder order;
    std::uint32_t startBit;
    std::uint32_t length;
    // Each entry is the byte, the lowest bit used in it, and the number of bits.
    std::vector<SignalByteBits> bytes;  // least significant first
};

TEST(SignalLayout, BytesLeastSignificantFirstInBothOrders) {
    // Intel from bit 4 with 12 bits takes the upper four of byte 0 first, then byte 1. Motorola
    // starts at the most significant bit, so the list runs backwards: from bit 3 with 6 bits it
    // covers bits 3 to 0 of byte 0, then bits 7 and 6 of byte 1, and byte 1 comes first. Bits 510
    // to 513 would reach byte 64; the result is then empty, not the part that fits.
    const LayoutCase cases[] = {
        {"intel across two bytes", ByteOrder::Intel, 4, 12, {{0, 4, 4}, {1, 0, 8}}},
        {"intel one bit", ByteOrder::Intel, 63, 1, {{7, 7, 1}}},
        {"motorola whole bytes", ByteOrder::Motorola, 7, 16, {{1, 0, 8}, {0, 0, 8}}},
        {"motorola from bit 3", ByteOrder::Motorola, 3, 6, {{1, 6, 2}, {0, 0, 4}}},
        {"motorola three bytes", ByteOrder::Motorola, 0, 12, {{2, 5, 3}, {1, 0, 8}, {0, 0, 1}}},
        {"no bits", ByteOrder::Intel, 0, 0, {}},
        {"past the last byte", ByteOrder::Intel, 510, 4, {}},
    };
    for (const LayoutCase& c : cases) {
        DbcSignal s;
        s.byteOrder = c.order;
        s.startBit = c.startBit;
        s.length = c.length;
        EXPECT_EQ(signalByteBits(s), c.bytes) << c.name;
    }
}

TEST(TagListCsv, HeaderQuotingAndNullCells) {
    TagList list;
    Tag t;
    t.signal = "Speed";
    t.message = "EEC1";
    t.comment = "km/h, \"filtered\"\nsecond line";
    t.cobId = 0x123;
    t.kind = FrameTableKind::Transmit;
    t.length = 16;
    t.factor = 0.125;
    t.pieces = {{-1, 0, 8}, {12, 0, 8}};
    list.tags.push_back(t);
    const std::string csv = tagListCsv(list);
    ASSERT_EQ(csv.rfind("\xEF\xBB\xBF" "signal,message,cob_id,extended,area,position,bit,", 0), 0u);
    // Rows end in CRLF, so the first one found closes the header. The bare line feed in the
    // comment cell is not a row end and stays as it is, inside quotation marks.
    const std::string row = csv.substr(csv.find("\r\n") + 2);
    // The identifier is written in decimal, 0x123 as 291. A piece with position -1 becomes none,
    // and quotation marks within a cell are doubled.
    EXPECT_EQ(row,
              "Speed,EEC1,291,false,Net_In,,,16,intel,unsigned,0.125,0,,0,0,"
              "\"km/h, \"\"filtered\"\"\nsecond line\",,none:0:8;12:0:8,0,\r\n");
}

TEST(TagListJson, NullsForNoPositionAndNoMultiplexer) {
    TagList list;
    Tag t;
    t.signal = "A";
    t.pieces = {{-1, 2, 3}};
    list.tags.push_back(t);
    list.warnings.push_back("w \"1\"");
    const std::string json = tagListJson(list);
    // The piece at -1 gives null, so a reader of the JSON need not know that number.
    EXPECT_NE(json.find("\"position\":null,\"bit\":null"), std::string::npos) << json;
    EXPECT_NE(json.find("\"multiplexer\":null"), std::string::npos) << json;
    EXPECT_NE(json.find("\"pieces\":[{\"position\":null,\"first_bit\":2,\"bits\":3}]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"warnings\":[\n\"w \\\"1\\\"\"]"), std::string::npos) << json;
}

}  // namespace
}  // namespace raduvaviri::can
