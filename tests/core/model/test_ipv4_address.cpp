#include <gtest/gtest.h>

#include "model/ipv4_address.h"

using namespace raduvaviri;

namespace {

using Bytes = std::array<std::uint8_t, 4>;

TEST(ParseIpv4Address, DottedDecimalOnly) {
    EXPECT_EQ(parseIpv4Address("127.0.0.1"), (Bytes{127, 0, 0, 1}));
    EXPECT_EQ(parseIpv4Address("192.168.002.010"), (Bytes{192, 168, 2, 10}));  // decimal, not octal
    EXPECT_EQ(parseIpv4Address("255.255.255.255"), (Bytes{255, 255, 255, 255}));
    for (const char* bad : {"1.2.3.999", "abc", "", "1.2.3", "1.2.3.4.", " 1.2.3.4", "1.2.3.4 ", "1..3.4", "localhost",
                            "0x7f.0.0.1", "1.2.3.-4", "1.2.3.0004000"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseIpv4Address(bad).has_value());
    }
}

// The text has no leading zeros, so a URL or a socket call never reads a part as octal,
// and it reads back as the same four bytes.
TEST(Ipv4AddressText, PlainDecimalThatReadsBack) {
    const struct {
        Bytes bytes;
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0}, "0.0.0.0"},
        {{127, 0, 0, 1}, "127.0.0.1"},
        {{192, 168, 10, 205}, "192.168.10.205"},
        {{255, 255, 255, 255}, "255.255.255.255"},
        {{8, 80, 100, 9}, "8.80.100.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ipv4AddressText(c.bytes), c.text);
        EXPECT_EQ(parseIpv4Address(ipv4AddressText(c.bytes)), c.bytes);
    }
    EXPECT_EQ(ipv4AddressText(*parseIpv4Address("192.168.010.005")), "192.168.10.5");
}

}  // namespace
