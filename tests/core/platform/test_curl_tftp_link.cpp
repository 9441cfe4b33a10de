/*
 * Drives the TFTP link over real UDP sockets on the loopback address and checks the bytes moved,
 * the progress reported, and the result code and reason text. Three kinds of peer stand at the
 * other end: a tftpd-hpa process, small hand-written servers on a thread that misbehave on
 * purpose, and the project's own server with a simulated device. The tests with tftpd-hpa are
 * skipped when it is not installed or the user is not root. Every hand-written server is joined
 * before its socket is closed and before its counters are checked.
 */
#include <gtest/gtest.h>

// The TCP/IP link (libcurl's TFTP client) against tftpd-hpa, against our own
// server with the simulated device behind it, and against silence. POSIX only.
#ifndef _WIN32

#include <atomic>
#include <cstring>
#include <map>
#include <memory>

#include <sys/stat.h>

#include "platform/curl_tftp_link.h"
#include "tests/core/simulator/tftp_test_support.h"
#include "tests/support/manual_clock.h"
#include "tests/core/update/ymodem_test_support.h"
#include "simulator/simulated_device.h"

using namespace raduvaviri;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

using test::fileBytes;

// The last progress report of each file.
struct ProgressLog {
    // Maps a file name to its bytes done and total. Each report overwrites the one before, so
    // after a transfer the entry shows how far the file got.
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> last;
    int calls = 0;
    TransferProgress callback() {
        // The callback holds a pointer to this log, so the log has to outlive the transfer it is
        // passed to.
        return [this](const std::string& name, std::uint64_t done, std::uint64_t total) {
            last[name] = {done, total};
            ++calls;
        };
    }
};

// One second without an answer ends a transfer, which keeps the silence tests short and is the
// "within 1 s" in their expected reasons. The 20 s limit leaves room for the large files.
CurlTftpOptions shortWaits() {
    CurlTftpOptions options;
    options.answerTimeoutMs = 1000;
    options.transferTimeoutMs = 20000;
    return options;
}

class CurlTftpLinkTest : public testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running. The root folder is then opened to all
    // users, because the server may handle requests under another account than the one that made
    // the folder.
    void SetUp() override {
        if (::access(test::Tftpd, X_OK) != 0) GTEST_SKIP() << test::Tftpd << " is not installed (scripts/deps.sh installs tftpd-hpa)";
        if (::geteuid() != 0) GTEST_SKIP() << "in.tftpd --secure changes its root folder, which needs root";
        ::chmod(root_.path().c_str(), 0777);
    }

    // A server that is not ready is still returned, and ADD_FAILURE does not end the test. Callers
    // therefore have to assert ready() themselves before using the port.
    std::unique_ptr<test::TftpdHpa> startTftpd(const std::vector<std::string>& more) {
        auto server = std::make_unique<test::TftpdHpa>(root_.path(), log_ / "tftpd.log", more);
        if (!server->ready()) ADD_FAILURE() << "in.tftpd did not answer\n" << server->output();
        return server;
    }

    // The files of a write: the firmware and the bank2.bin of the TCP/IP form.
    const DeviceFile firmware_{std::string(Device_Firmware_Name), test::randomBytes(512 * 1024, 21)};
    // The bank2.bin has to be valid, because the same kind of image also goes to the simulated
    // device, which checks its size and sum; tftpd-hpa stores whatever it gets.
    const DeviceFile bank2_{std::string(Device_Bank2_Name), test::validBank2()};

    test::TemporaryFolder root_{"tftpd-root"};
    test::TemporaryFolder log_{"tftpd-log"};
};

// --- tftpd-hpa ------------------------------------------------------------------

struct TftpdCase {
    const char* label;
    // Added after --create on the server's command line, to choose which TFTP options it refuses.
    std::vector<std::string> serverOptions;
};

class CurlTftpLinkWithTftpd : public CurlTftpLinkTest, public testing::WithParamInterface<TftpdCase> {};

TEST_P(CurlTftpLinkWithTftpd, WritesAndReadsBackTheSameBytes) {
    // Without --create the server refuses to write files that do not exist yet, and the root
    // folder starts empty.
    std::vector<std::string> options{"--create"};
    options.insert(options.end(), GetParam().serverOptions.begin(), GetParam().serverOptions.end());
    auto server = startTftpd(options);
    ASSERT_TRUE(server->ready());
    CurlTftpLink link("127.0.0.1", server->port(), shortWaits());

    ProgressLog progress;
    LinkResult result = link.send(UpdateStep::WriteFirmware, {firmware_}, progress.callback());
    ASSERT_TRUE(result.ok()) << result.reason << "\n" << server->output();
    result = link.send(UpdateStep::WriteConfiguration, {bank2_}, progress.callback());
    ASSERT_TRUE(result.ok()) << result.reason;
    // Comparing inside EXPECT_TRUE keeps a failure from printing half a mebibyte of bytes.
    EXPECT_TRUE(fileBytes(root_ / firmware_.name) == firmware_.bytes);
    EXPECT_TRUE(fileBytes(root_ / bank2_.name) == bank2_.bytes);
    // A finished write reports done equal to total, here 524288 of 524288.
    const auto expectedWrite = std::pair<std::uint64_t, std::uint64_t>(firmware_.bytes.size(), firmware_.bytes.size());
    EXPECT_EQ(progress.last[firmware_.name], expectedWrite);

    // The names say what to read, and the link fills in the bytes. Both entries go through one
    // receive call, so this also covers several files in one step.
    std::vector<DeviceFile> back{{firmware_.name, {}}, {bank2_.name, {}}};
    ProgressLog readProgress;
    result = link.receive(UpdateStep::ReadFirmware, back, readProgress.callback());
    ASSERT_TRUE(result.ok()) << result.reason;
    EXPECT_TRUE(back[0] == firmware_);
    EXPECT_TRUE(back[1] == bank2_);
    // Only the bytes done are compared: with tsize refused, the server never tells the total.
    EXPECT_EQ(readProgress.last[bank2_.name].first, bank2_.bytes.size());
}

// The same round trip runs once with options negotiated and once with blksize, tsize and timeout
// refused. In 512-byte blocks the firmware is exactly 1024 full blocks, so TFTP needs one more,
// empty block to mark its end.
INSTANTIATE_TEST_SUITE_P(
    Server, CurlTftpLinkWithTftpd,
    testing::Values(TftpdCase{"WithOptions", {}},
                    // No OACK: libcurl goes on in 512-byte blocks.
                    TftpdCase{"WithoutOptions", {"--refuse", "blksize", "--refuse", "tsize", "--refuse", "timeout"}}),
    [](const testing::TestParamInfo<TftpdCase>& info) { return std::string(info.param.label); });

// Without --create tftpd-hpa takes only files that exist and anyone may write.
TEST_F(CurlTftpLinkTest, TftpdRefusalsCarryTheServersText) {
    // This file exists but is not writable by everyone (mode 0644), while firmware.sim does not
    // exist at all. The two writes below thus meet two different refusals.
    test::writeBytes(root_ / bank2_.name, bank2_.bytes);
    ::chmod((root_ / bank2_.name).c_str(), 0644);
    auto server = startTftpd({});
    ASSERT_TRUE(server->ready());
    CurlTftpLink link("127.0.0.1", server->port(), shortWaits());

    LinkResult result = link.send(UpdateStep::WriteFirmware, {firmware_}, {});
    EXPECT_EQ(result.code, UpdaterExit::Refused);
    EXPECT_EQ(result.reason, "the device refused writing firmware.sim: File not found");

    result = link.send(UpdateStep::WriteConfiguration, {bank2_}, {});
    EXPECT_EQ(result.code, UpdaterExit::Refused);
    EXPECT_EQ(result.reason, "the device refused writing bank2.bin: File must have global write permissions");

    // The refused write above left no firmware.sim behind, so reading it fails as well.
    std::vector<DeviceFile> back{{firmware_.name, {}}};
    result = link.receive(UpdateStep::ReadFirmware, back, {});
    EXPECT_EQ(result.code, UpdaterExit::Refused);
    EXPECT_EQ(result.reason, "the device refused reading firmware.sim: File not found");
}

// --- Nobody at the port, or a server that stops answering ------------------------

// A UDP socket of a fake server on 127.0.0.1 and a free port (fd -1 when none could be had).
std::pair<int, std::uint16_t> loopbackUdpSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    // The port stays zero, which lets the system pick a free one; getsockname then reads back
    // which it was.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The tests run from left to right, so bind is not tried on a failed socket. On success the
    // caller owns the descriptor and has to close it.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return {-1, 0};
    }
    return {fd, ntohs(address.sin_port)};
}

TEST(CurlTftpLinkSilence, NobodyAtThePortIsNoAnswer) {
    const std::uint16_t port = test::freeUdpPort();
    CurlTftpLink link("127.0.0.1", port, shortWaits());
    const auto started = Clock::now();
    const LinkResult result = link.send(UpdateStep::WriteFirmware, {{"firmware.sim", Bytes(1000, 1)}}, {});
    const auto elapsed = Clock::now() - started;
    EXPECT_EQ(result.code, UpdaterExit::No_Answer);
    // The reason names no file or byte count, unlike in the next test, where the server had
    // accepted the request before it fell silent.
    EXPECT_EQ(result.reason, "no answer from 127.0.0.1 port " + std::to_string(port) + " within 1 s");
    // The bound lies well above the 1 s answer time, to allow for slow machines, yet far below the
    // 20 s transfer limit, so it shows which of the two ended the attempt.
    EXPECT_LT(elapsed, std::chrono::milliseconds(3500));

    std::vector<DeviceFile> back{{"bank2.bin", {}}};
    const LinkResult read = link.receive(UpdateStep::ReadConfiguration, back, {});
    EXPECT_EQ(read.code, UpdaterExit::No_Answer);
}

// A server that takes the write request and then falls silent.
TEST(CurlTftpLinkSilence, ServerSilentAfterTheRequestIsNoAnswer) {
    const auto [fd, port] = loopbackUdpSocket();
    ASSERT_GE(fd, 0);
    std::thread fake([fd] {
        // The receive gives up after 5 s, so the thread ends and join returns even if no request
        // arrives.
        timeval wait{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        char request[600];
        sockaddr_in client{};
        socklen_t clientLength = sizeof(client);
        if (::recvfrom(fd, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&client), &clientLength) < 4) return;
        // In TFTP the first two bytes are the opcode and the next two the block number: 4 is an
        // acknowledgement, and block 0 accepts the write request.
        const unsigned char ack0[] = {0, 4, 0, 0};  // no OACK: 512-byte blocks
        ::sendto(fd, ack0, sizeof(ack0), 0, reinterpret_cast<sockaddr*>(&client), clientLength);
    });

    CurlTftpLink link("127.0.0.1", port, shortWaits());
    const auto started = Clock::now();
    const LinkResult result = link.send(UpdateStep::WriteFirmware, {{"firmware.sim", Bytes(4000, 1)}}, {});
    const auto elapsed = Clock::now() - started;
    // The thread still uses the descriptor, so it has to end before the socket is closed.
    fake.join();
    ::close(fd);
    EXPECT_EQ(result.code, UpdaterExit::No_Answer);
    // The 512 bytes are the first block, which was sent but never acknowledged: progress counts
    // what has gone out.
    EXPECT_EQ(result.reason, "no answer from 127.0.0.1 port " + std::to_string(port) +
                                 " within 1 s (writing firmware.sim, after 512 of 4000 bytes)");
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
}

// The link's own watch for silence runs on its clock, well before libcurl's
// repeat of a block (its interval follows the long answer time): the block
// the server left unacknowledged is never sent again.
TEST(CurlTftpLinkSilence, ASilenceOnTheLinksClockEndsTheTransfer) {
    const auto [fd, port] = loopbackUdpSocket();
    ASSERT_GE(fd, 0);
    std::atomic<bool> done{false};
    std::atomic<int> firstBlocks{0};
    std::thread fake([fd, &done, &firstBlocks] {
        // Waking every 100 ms lets the loop notice done soon after the transfer has ended.
        timeval wait{0, 100 * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        unsigned char packet[600];
        sockaddr_in client{};
        socklen_t clientLength = sizeof(client);
        bool answered = false;
        while (!done) {
            const auto n =
                ::recvfrom(fd, packet, sizeof(packet), 0, reinterpret_cast<sockaddr*>(&client), &clientLength);
            // Covers the timed-out receive too, which returns -1; the loop then looks at done
            // again.
            if (n < 4) continue;
            // Opcode 2 is a write request, answered once. The other branch matches opcode 3, a
            // data packet, with block number 1, and counts each arrival, so a repeated block would
            // show up as a second count.
            if (!answered && packet[1] == 2) {
                const unsigned char ack0[] = {0, 4, 0, 0};  // no OACK: 512-byte blocks
                ::sendto(fd, ack0, sizeof(ack0), 0, reinterpret_cast<sockaddr*>(&client), clientLength);
                answered = true;
            } else if (packet[1] == 3 && packet[2] == 0 && packet[3] == 1) {
                ++firstBlocks;  // left unacknowledged
            }
        }
    });

    test::ManualClock clock;
    CurlTftpOptions options;
    // The long answer time would make a real wait far too slow; the link measures it on the manual
    // clock, which moves only when the progress callback pushes it.
    options.answerTimeoutMs = 30000;
    options.clock = &clock;
    CurlTftpLink link("127.0.0.1", port, options);
    // Once the first block has gone, the line is silent for longer than the answer time.
    const TransferProgress silence = [&clock](const std::string&, std::uint64_t done, std::uint64_t) {
        // A jump of 30001 ms is just past the 30000 ms limit, so the silence is over the limit as
        // soon as the link next looks at its clock.
        if (done == 512) clock.now += 30001;
    };
    const LinkResult result = link.send(UpdateStep::WriteFirmware, {{"firmware.sim", Bytes(4000, 1)}}, silence);
    // Has to be set before the join, since the server loop ends on nothing else.
    done = true;
    fake.join();
    ::close(fd);
    EXPECT_EQ(result.code, UpdaterExit::No_Answer);
    EXPECT_EQ(result.reason, "no answer from 127.0.0.1 port " + std::to_string(port) +
                                 " within 30 s (writing firmware.sim, after 512 of 4000 bytes)");
    EXPECT_EQ(firstBlocks.load(), 1);
}

// A server that answers a read of bank2.bin with more full blocks than the
// file may hold: the link stops it as soon as it passes the bound.
TEST(CurlTftpLinkFlood, AReadBackBeyondTheLargestFileOfItsNameIsStopped) {
    const auto [fd, port] = loopbackUdpSocket();
    ASSERT_GE(fd, 0);
    std::atomic<int> sent{0};
    std::thread fake([fd, &sent] {
        timeval wait{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        unsigned char packet[600];
        sockaddr_in client{};
        socklen_t clientLength = sizeof(client);
        if (::recvfrom(fd, packet, sizeof(packet), 0, reinterpret_cast<sockaddr*>(&client), &clientLength) < 4) return;
        // No OACK: 512-byte blocks, up to 200 of them (100 KB), each sent until acknowledged.
        for (int block = 1; block <= 200; ++block) {
            // Opcode 3 is data, followed by the block number with its high byte first: block 69
            // starts with 0, 3, 0, 69.
            unsigned char data[516] = {0, 3, static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
            // A full 512 bytes tells the client that more follows; a shorter block would end the
            // file normally.
            std::memset(data + 4, 0x55, 512);
            ::sendto(fd, data, sizeof(data), 0, reinterpret_cast<sockaddr*>(&client), clientLength);
            ++sent;
            const auto n = ::recv(fd, packet, sizeof(packet), 0);
            if (n < 4 || packet[1] != 4) return;  // an error packet, or silence: the client stopped
        }
    });

    CurlTftpLink link("127.0.0.1", port, shortWaits());
    std::vector<DeviceFile> files{{std::string(Device_Bank2_Name), {}}};
    const LinkResult result = link.receive(UpdateStep::ReadConfiguration, files, {});
    fake.join();
    ::close(fd);
    EXPECT_EQ(result.code, UpdaterExit::Readback_Differs) << result.reason;
    EXPECT_EQ(result.reason, "reading bank2.bin: the device sent more than the 34816 bytes a bank2.bin may hold");
    // 34816 bytes are exactly 68 blocks of 512, so block 69 is the first to pass the bound. One
    // further block is tolerated.
    EXPECT_LE(sent.load(), 69 + 1);
    // The bytes past the bound must not end up in the caller's file either.
    EXPECT_LE(files[0].bytes.size(), 34816u);
}

// --- Our server and the simulated device ------------------------------------------

class CurlTftpLinkWithOurServer : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.opened()) << server_.error(); }

    // The order of these members matters: the device works on the folder, the server on the
    // device, and the link needs the server's port. They are destroyed in reverse, so the server
    // goes before the device it refers to.
    test::TemporaryFolder state_{"tftp-link-state"};
    SimulatedDevice device_{state_.path()};
    test::ServerThread server_{device_};
    CurlTftpLink link_{"127.0.0.1", server_.port(), shortWaits()};
};

TEST_F(CurlTftpLinkWithOurServer, WritesAndReadsBack) {
    // The odd size makes the last block a short one: 307201 bytes are 215 blocks of 1428 and a
    // rest of 181.
    const DeviceFile firmware{std::string(Device_Firmware_Name), test::randomBytes(300 * 1024 + 1, 22)};
    const DeviceFile bank2{std::string(Device_Bank2_Name), test::validBank2()};
    ProgressLog progress;
    LinkResult result = link_.send(UpdateStep::WriteFirmware, {firmware}, progress.callback());
    ASSERT_TRUE(result.ok()) << result.reason << "\n" << server_.log();
    result = link_.send(UpdateStep::WriteConfiguration, {bank2}, progress.callback());
    ASSERT_TRUE(result.ok()) << result.reason << "\n" << server_.log();
    EXPECT_TRUE(fileBytes(state_ / firmware.name) == firmware.bytes);
    EXPECT_TRUE(fileBytes(state_ / bank2.name) == bank2.bytes);
    // The link asks 1428-byte blocks and says the size.
    EXPECT_NE(server_.log().find("blksize 1428"), std::string::npos) << server_.log();
    // 34816 is the size of bank2.bin, announced by the link with the write request.
    EXPECT_NE(server_.log().find("tsize 34816"), std::string::npos) << server_.log();

    std::vector<DeviceFile> back{{firmware.name, {}}, {bank2.name, {}}};
    ProgressLog readProgress;
    // The step does not limit which files are read: firmware.sim comes back under
    // ReadConfiguration too.
    result = link_.receive(UpdateStep::ReadConfiguration, back, readProgress.callback());
    ASSERT_TRUE(result.ok()) << result.reason;
    EXPECT_TRUE(back[0] == firmware);
    EXPECT_TRUE(back[1] == bank2);
    // The read knows the size from the server's tsize.
    const auto expected = std::pair<std::uint64_t, std::uint64_t>(firmware.bytes.size(), firmware.bytes.size());
    EXPECT_EQ(readProgress.last[firmware.name], expected);
}

struct DeviceRefusal {
    const char* label;
    // Sent to the device as it stands. Its name also appears in the expected reason and is used to
    // check that nothing was stored.
    DeviceFile file;
    std::string reason;
};

class CurlTftpLinkDeviceRefusal : public CurlTftpLinkWithOurServer, public testing::WithParamInterface<DeviceRefusal> {};

TEST_P(CurlTftpLinkDeviceRefusal, ReasonReachesTheResult) {
    const LinkResult result = link_.send(UpdateStep::WriteConfiguration, {GetParam().file}, {});
    EXPECT_EQ(result.code, UpdaterExit::Refused);
    EXPECT_EQ(result.reason, GetParam().reason) << server_.log();
    // A refused file must leave nothing in the device's folder, not even a part of it.
    EXPECT_FALSE(fs::exists(state_ / GetParam().file.name));
}

Bytes badSumBank2() {
    Bytes image = test::validBank2();
    // Flipping the lowest bit raises this byte by one, so the block adds up to 882 while the
    // stored sum still says 881, the two numbers in the expected reason.
    image[32768] ^= 0x01;  // the general block changes, General_Sum stays
    return image;
}

// The cases are a bank2.bin one byte short of 34816, one of the right size with a wrong sum, and
// an empty firmware. The device's own words follow the link's "the device refused writing" and the
// file name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurlTftpLinkDeviceRefusal,
    testing::Values(DeviceRefusal{"WrongSize",
                                  {"bank2.bin", Bytes(34815, 0)},
                                  "the device refused writing bank2.bin: 34815 bytes, expected 34816"},
                    DeviceRefusal{"BadSum",
                                  {"bank2.bin", badSumBank2()},
                                  "the device refused writing bank2.bin: General_Sum 881 does not match "
                                  "the general block (882)"},
                    DeviceRefusal{"EmptyFirmware",
                                  {"firmware.sim", Bytes{}},
                                  "the device refused writing firmware.sim: empty"}),
    [](const testing::TestParamInfo<DeviceRefusal>& info) { return std::string(info.param.label); });

// The state folder is new for each test, so the device holds no bank2.bin. The refusal carries the
// simulated device's wording, where tftpd-hpa says "File not found".
TEST_F(CurlTftpLinkWithOurServer, ReadOfAFileTheDeviceLacksIsRefused) {
    std::vector<DeviceFile> back{{"bank2.bin", {}}};
    const LinkResult result = link_.receive(UpdateStep::ReadConfiguration, back, {});
    EXPECT_EQ(result.code, UpdaterExit::Refused);
    EXPECT_EQ(result.reason, "the device refused reading bank2.bin: no bank2.bin on the device");
}

}  // namespace

#endif
