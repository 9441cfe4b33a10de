// The TFTP packet codec of the simulator's server: what it reads of requests
// and what it writes, without a socket.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/tftp_packet.h"

namespace raduvaviri::tftp {
namespace {

Bytes packetOf(std::uint16_t opcode, const std::string& fields) {
    Bytes packet{static_cast<std::uint8_t>(opcode >> 8), static_cast<std::uint8_t>(opcode & 0xFF)};
    packet.insert(packet.end(), fields.begin(), fields.end());
    return packet;
}

using namespace std::string_literals;

TEST(TftpPacketTest, RequestsAreReadFieldByField) {
    const Bytes packet = packetOf(Op_Wrq, "bank2.bin\0OcTeT\0BLKSIZE\0001428\0tsize\0004096\0"s);
    std::string error;
    const auto request = parseRequest(packet, packet.size(), error);
    ASSERT_TRUE(request) << error;
    EXPECT_EQ(request->opcode, Op_Wrq);
    EXPECT_EQ(request->name, "bank2.bin");
    EXPECT_EQ(request->mode, "octet");
    const Options expected{{"blksize", "1428"}, {"tsize", "4096"}};
    EXPECT_EQ(request->options, expected);
}

TEST(TftpPacketTest, BadRequestsSayWhatIsMissing) {
    struct Case {
        const char* what;
        Bytes packet;
        std::size_t size;
        const char* error;
    };
    const Bytes full = packetOf(Op_Rrq, "bank.bin\0octet\0"s);
    const std::vector<Case> cases = {
        {"only an opcode byte", Bytes{0}, 1, "a request without its opcode"},
        {"a name without its NUL", packetOf(Op_Rrq, "bank.bin"), 10, "a request field without its terminating NUL"},
        {"a mode without its NUL", packetOf(Op_Rrq, "bank.bin\0octet"s), 16, "a request field without its terminating NUL"},
        {"no mode", packetOf(Op_Rrq, "bank.bin\0"s), 11, "a request without a file name and a mode"},
        {"an empty name", packetOf(Op_Rrq, "\0octet\0"s), 9, "a request without a file name and a mode"},
        {"a size beyond the packet is cut to it", packetOf(Op_Rrq, "bank.bin"), 4000,
         "a request field without its terminating NUL"},
        {"the size cuts the mode's NUL off", full, full.size() - 1, "a request field without its terminating NUL"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseRequest(c.packet, c.size, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(TftpPacketTest, AnOptionWithoutItsValueIsIgnored) {
    const Bytes packet = packetOf(Op_Rrq, "bank.bin\0octet\0blksize\0001024\0timeout\0"s);
    std::string error;
    const auto request = parseRequest(packet, packet.size(), error);
    ASSERT_TRUE(request) << error;
    EXPECT_EQ(request->options, (Options{{"blksize", "1024"}}));
}

TEST(TftpPacketTest, OptionsAreTakenWithinTheirLimitsOnceEach) {
    struct Case {
        const char* what;
        Options asked;
        std::size_t blockSize;
        std::optional<int> timeoutMs;
        std::optional<std::uint64_t> tsize;
        Options answer;
    };
    const std::vector<Case> cases = {
        {"none", {}, 512, std::nullopt, std::nullopt, {}},
        {"a block size granted as asked", {{"blksize", "1428"}}, 1428, std::nullopt, std::nullopt, {{"blksize", "1428"}}},
        {"a block size above the server's largest is lowered", {{"blksize", "65464"}}, 2048, std::nullopt, std::nullopt,
         {{"blksize", "2048"}}},
        {"the smallest block size", {{"blksize", "8"}}, 8, std::nullopt, std::nullopt, {{"blksize", "8"}}},
        {"a block size below 8 is left out", {{"blksize", "7"}}, 512, std::nullopt, std::nullopt, {}},
        {"a block size above 65464 is left out", {{"blksize", "65465"}}, 512, std::nullopt, std::nullopt, {}},
        {"a block size that is no number", {{"blksize", "12x"}}, 512, std::nullopt, std::nullopt, {}},
        {"a timeout of five seconds", {{"timeout", "5"}}, 512, 5000, std::nullopt, {{"timeout", "5"}}},
        {"a longer timeout is left out", {{"timeout", "6"}}, 512, std::nullopt, std::nullopt, {}},
        {"a timeout of zero is left out", {{"timeout", "0"}}, 512, std::nullopt, std::nullopt, {}},
        {"tsize", {{"tsize", "4096"}}, 512, std::nullopt, 4096, {{"tsize", "4096"}}},
        {"a negative tsize is left out", {{"tsize", "-1"}}, 512, std::nullopt, std::nullopt, {}},
        {"a repeated option is answered once, as first asked",
         {{"blksize", "1024"}, {"blksize", "8"}, {"tsize", "1"}, {"tsize", "2"}},
         1024,
         std::nullopt,
         1,
         {{"blksize", "1024"}, {"tsize", "1"}}},
        {"a refused first ask is not retried by a repeat", {{"blksize", "1"}, {"blksize", "1024"}}, 512, std::nullopt,
         std::nullopt, {}},
        {"unknown options are left out, the order kept",
         {{"windowsize", "4"}, {"tsize", "0"}, {"blksize", "1024"}},
         1024,
         std::nullopt,
         0,
         {{"tsize", "0"}, {"blksize", "1024"}}},
    };
    for (const Case& c : cases) {
        const Negotiated taken = negotiateOptions(c.asked, 2048);
        EXPECT_EQ(taken.blockSize, c.blockSize) << c.what;
        EXPECT_EQ(taken.timeoutMs, c.timeoutMs) << c.what;
        EXPECT_EQ(taken.tsize, c.tsize) << c.what;
        EXPECT_EQ(taken.answer, c.answer) << c.what;
    }
}

TEST(TftpPacketTest, AReadAnswersTsizeWithTheFileSize) {
    Negotiated taken = negotiateOptions({{"tsize", "0"}, {"blksize", "1024"}}, 1428);
    answerReadSize(taken, 70000);
    EXPECT_EQ(taken.answer, (Options{{"tsize", "70000"}, {"blksize", "1024"}}));
    EXPECT_EQ(oackPacket(taken.answer), packetOf(Op_Oack, "tsize\00070000\0blksize\0001024\0"s));
}

TEST(TftpPacketTest, DataBlocksSliceTheFileAndWrapTheirNumber) {
    Bytes file(1030);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i);
    const Bytes first = dataPacket(1, file, 512);
    ASSERT_EQ(first.size(), 4u + 512u);
    EXPECT_EQ(readWord(first.data()), Op_Data);
    EXPECT_EQ(readWord(first.data() + 2), 1);
    EXPECT_EQ(first[4], 0);
    const Bytes last = dataPacket(3, file, 512);
    ASSERT_EQ(last.size(), 4u + 6u);
    EXPECT_EQ(last[4], static_cast<std::uint8_t>(1024));
    // A file of whole blocks ends with an empty one.
    const Bytes whole(1024);
    EXPECT_EQ(dataPacket(3, whole, 512).size(), 4u);
    // Block 65536 goes out as 0, and the slice still follows the true number.
    const Bytes big(65537 * 8);
    const Bytes wrapped = dataPacket(65536, big, 8);
    EXPECT_EQ(readWord(wrapped.data() + 2), 0);
    EXPECT_EQ(wrapped.size(), 4u + 8u);
    EXPECT_EQ(ackPacket(65537), (Bytes{0, Op_Ack, 0, 1}));
}

TEST(TftpPacketTest, ErrorTextsAreCutAtTheirFirstNulAndTheirLimit) {
    EXPECT_EQ(errorPacket(Err_Disk_Full, "full"), packetOf(Op_Error, "\0\3full\0"s));
    EXPECT_EQ(errorPacket(Err_Undefined, "a\0b"s), packetOf(Op_Error, "\0\0a\0"s));
    const Bytes longOne = errorPacket(Err_Undefined, std::string(1000, 'x'));
    EXPECT_EQ(longOne.size(), 4u + Max_Error_Text + 1u);
    EXPECT_EQ(errorText(longOne, longOne.size()), std::string(Max_Error_Text, 'x'));
    // A peer's error without its NUL, or cut short.
    const Bytes peer = packetOf(Op_Error, "\0\1no such file"s);
    EXPECT_EQ(errorText(peer, peer.size()), "no such file");
    EXPECT_EQ(errorText(peer, 6), "no");
    EXPECT_EQ(errorText(peer, 3), "");
}

}  // namespace
}  // namespace raduvaviri::tftp
