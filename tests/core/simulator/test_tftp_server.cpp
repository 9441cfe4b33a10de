/*
 * Runs the server in a thread on loopback and checks it from three sides: what the client is told,
 * what lands in the device's folder and what the server logs. The fixture gives a test its own
 * folders and device, but the server exists only after start(), and the client helpers need its
 * port. Whole transfers and refusals go through curl or tftp-hpa, whose exit codes and output are
 * examined. Packet-level rules go through RawClient: a request goes to the server's port, and
 * later packets go to the port the first answer came from, which belongs to that one transfer.
 */
#include <gtest/gtest.h>

#include <mutex>

// Our TFTP server with the simulated device behind it, against clients
// written elsewhere (curl and tftp-hpa's tftp) and a hand-driven client for
// what those never do (repeat, go silent, talk from a wrong port). POSIX only.
#ifndef _WIN32

#include <optional>

#include "tests/core/simulator/tftp_test_support.h"
#include "tests/core/update/ymodem_test_support.h"
#include "update/outside_text.h"
#include "simulator/simulated_device.h"

using namespace raduvaviri;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

using test::fileBytes;

// The order of the members matters: device_ is built on the path of state_, so state_ comes first.
// server_ comes last and is destroyed first, which joins its thread while the device and the
// folders still exist.
class TftpServerTest : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so without either program the
        // tests with the hand-driven client are skipped too.
        for (const char* program : {"curl", "tftp"}) {
            if (!test::onPath(program))
                GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs curl and tftp-hpa)";
        }
    }

    // Kept apart from SetUp so that a test can set timeouts, retries or a hook first. ServerThread
    // overwrites the address, port and log fields, so setting those here has no effect.
    void start(TftpServerOptions options = {}) {
        server_ = std::make_unique<test::ServerThread>(device_, options);
        ASSERT_TRUE(server_->opened()) << server_->error();
    }

    // Valid only after start(): the port is picked when the server opens, and server_ is null
    // before that.
    std::string url(const std::string& name) const {
        return "tftp://127.0.0.1:" + std::to_string(server_->port()) + "/" + name;
    }

    // curl with its libcurl talk (-v): the TFTP error text shows there.
    test::ToolRun curl(std::vector<std::string> arguments) {
        // The common options go in front of the caller's. -sS hides the progress meter but keeps
        // error messages, so the captured output stays readable.
        arguments.insert(arguments.begin(), {"curl", "-v", "-sS", "--connect-timeout", "5", "--max-time", "60"});
        return test::runTool(arguments, work_ / "curl.log");
    }
    // The exit code alone does not tell why a write failed, so callers pass the result to
    // context() or search its output for the server's error text.
    test::ToolRun curlPut(const fs::path& local, const std::string& name, std::vector<std::string> more = {}) {
        more.insert(more.end(), {"-T", local.string(), url(name)});
        return curl(more);
    }
    test::ToolRun curlGet(const std::string& name, const fs::path& local, std::vector<std::string> more = {}) {
        more.insert(more.end(), {"-o", local.string(), url(name)});
        return curl(more);
    }

    // tftp-hpa's client sends no options: 512-byte blocks, no tsize.
    test::ToolRun tftpCommand(const std::string& mode, std::vector<std::string> command) {
        // With tftp-hpa everything after -c is the command to run, so -c must come last here and
        // the command is appended behind it.
        std::vector<std::string> arguments{"tftp", "-m", mode, "127.0.0.1", std::to_string(server_->port()), "-c"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        return test::runTool(arguments, work_ / "tftp.log");
    }

    // For failure messages: the client's view and the server's log side by side, since either one
    // alone seldom shows which end went wrong.
    std::string context(const test::ToolRun& run) const {
        return "exit " + std::to_string(run.exitCode) + "\n" + run.output + "\nserver log:\n" + server_->log();
    }

    // The device's storage. Tests look into it directly to see what was stored, and put files
    // there to have something to read.
    test::TemporaryFolder state_{"tftp-state"};
    test::TemporaryFolder work_{"tftp-work"};
    SimulatedDevice device_{state_.path()};
    std::unique_ptr<test::ServerThread> server_;
};

// --- Whole transfers with outside clients ---------------------------------------

struct RoundTrip {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from the other labels in its list.
    const char* label;
    std::vector<std::string> curlOptions;
    std::size_t firmwareSize;
};

class TftpServerRoundTrip : public TftpServerTest, public testing::WithParamInterface<RoundTrip> {};

// bank2.bin is 68 blocks of 512 bytes exactly: the transfer ends with an empty block.
TEST_P(TftpServerRoundTrip, CurlWritesAndReadsBackTheSameBytes) {
    start();
    const RoundTrip& trip = GetParam();
    // A size of 300 * 1024 + 17 is 307217 bytes: with 512-byte blocks that is 600 full blocks and
    // a last one of 17 bytes, with 1428-byte blocks 215 full ones and a last one of 197.
    const Bytes firmware = test::randomBytes(trip.firmwareSize, 7);
    const Bytes bank2 = test::validBank2();
    test::writeBytes(work_ / "fw", firmware);
    test::writeBytes(work_ / "b2", bank2);

    for (const auto& [local, name, bytes] :
         {std::tuple{work_ / "fw", std::string(Device_Firmware_Name), firmware},
          std::tuple{work_ / "b2", std::string(Device_Bank2_Name), bank2}}) {
        auto put = curlPut(local, name, trip.curlOptions);
        ASSERT_EQ(put.exitCode, 0) << name << "\n" << context(put);
        // The stored file is compared before it is read back. Otherwise an error made the same way
        // in both directions would cancel out and go unnoticed.
        EXPECT_TRUE(fileBytes(state_ / name) == bytes) << name;
        auto get = curlGet(name, work_ / ("back-" + name), trip.curlOptions);
        ASSERT_EQ(get.exitCode, 0) << name << "\n" << context(get);
        EXPECT_TRUE(fileBytes(work_ / ("back-" + name)) == bytes) << name;
    }
}

// A transfer ends with a block shorter than the agreed size. In EmptyLastBlock the firmware's 8192
// bytes fill eight blocks of 1024, so a ninth block with no data must follow, or the receiver
// would wait for more.
INSTANTIATE_TEST_SUITE_P(
    Options, TftpServerRoundTrip,
    testing::Values(RoundTrip{"NoOptions", {"--tftp-no-options"}, 300 * 1024 + 17},
                    RoundTrip{"Blksize1428", {"--tftp-blksize", "1428"}, 300 * 1024 + 17},
                    // More than the server grants: it answers its own largest size.
                    RoundTrip{"Blksize8192", {"--tftp-blksize", "8192"}, 64 * 1024},
                    RoundTrip{"EmptyLastBlock", {"--tftp-blksize", "1024"}, 8 * 1024}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.label); });

TEST_F(TftpServerTest, TftpHpaWritesAndReadsBackWithoutOptions) {
    start();
    // 102403 bytes make 200 full blocks of 512 and a last block of 3.
    const Bytes firmware = test::randomBytes(100 * 1024 + 3, 8);
    test::writeBytes(work_ / "fw", firmware);
    auto put = tftpCommand("binary", {"put", (work_ / "fw").string(), std::string(Device_Firmware_Name)});
    ASSERT_EQ(put.exitCode, 0) << context(put);
    EXPECT_TRUE(fileBytes(state_ / Device_Firmware_Name) == firmware);
    auto get = tftpCommand("binary", {"get", std::string(Device_Firmware_Name), (work_ / "back").string()});
    ASSERT_EQ(get.exitCode, 0) << context(get);
    EXPECT_TRUE(fileBytes(work_ / "back") == firmware);
    // The closing bracket right after the mode is what matters: it shows that the request was
    // logged with no options, so this test really covers the path without them.
    EXPECT_NE(server_->log().find("(octet)"), std::string::npos) << "tftp-hpa asked options\n" << server_->log();
}

// 8-byte blocks: the block number passes 65535 and starts again at 0.
TEST_F(TftpServerTest, BlockNumbersRollOverInBothDirections) {
    start();
    // 528005 bytes make 66001 blocks. Block 65536 is sent as number 0 and the last one, holding 5
    // bytes, as 465 (66001 - 65536). A side that compared the 16-bit number with an unwrapped
    // count would stall at the wrap.
    const Bytes firmware = test::randomBytes(8 * 66000 + 5, 9);
    test::writeBytes(work_ / "fw", firmware);
    auto put = curlPut(work_ / "fw", std::string(Device_Firmware_Name), {"--tftp-blksize", "8"});
    ASSERT_EQ(put.exitCode, 0) << context(put);
    EXPECT_TRUE(fileBytes(state_ / Device_Firmware_Name) == firmware);
    auto get = curlGet(std::string(Device_Firmware_Name), work_ / "back", {"--tftp-blksize", "8"});
    ASSERT_EQ(get.exitCode, 0) << context(get);
    EXPECT_TRUE(fileBytes(work_ / "back") == firmware);
}

// --- Refusals ----------------------------------------------------------------

struct Refusal {
    // One refused request. Whether bytes is empty decides the direction, so a case that writes an
    // empty file cannot be expressed here.
    const char* label;
    std::string name;        // the device name written or read
    Bytes bytes;             // written when not empty; else the name is read
    std::string message;     // part of the error text the client shows
    bool refusedAtRequest;   // before any data (a write with tsize)
};

// The size stays right and one bit of the last byte changes, so the image passes the size check at
// the request and can be refused only after its contents have arrived.
Bytes badSumBank2() {
    Bytes image = test::validBank2();
    image.back() ^= 0x01;
    return image;
}

class TftpServerRefusal : public TftpServerTest, public testing::WithParamInterface<Refusal> {};

TEST_P(TftpServerRefusal, CurlShowsTheDevicesReason) {
    start();
    const Refusal& refusal = GetParam();
    test::ToolRun run;
    // A write sends the bytes from a local file; a read uses the same path for curl's output.
    if (!refusal.bytes.empty()) {
        test::writeBytes(work_ / "file", refusal.bytes);
        run = curlPut(work_ / "file", refusal.name);
    } else {
        run = curlGet(refusal.name, work_ / "file");
    }
    EXPECT_NE(run.exitCode, 0) << context(run);
    EXPECT_NE(run.output.find("TFTP error: " + refusal.message), std::string::npos) << context(run);
    // Holds for reads as well: asking for a missing or unknown name must not create it.
    EXPECT_FALSE(fs::exists(state_ / refusal.name)) << "stored although refused";
    const std::string log = server_->log();
    // The log names the request type when the refusal comes at once, for example "refused WRQ
    // bank2.bin". A refusal after the data is worded differently, so not finding this text means
    // that the data was taken first.
    const bool atRequest = log.find("refused " + std::string(refusal.bytes.empty() ? "RRQ " : "WRQ ") + refusal.name) !=
                           std::string::npos;
    EXPECT_EQ(atRequest, refusal.refusedAtRequest) << log;
}

// The two bank2.bin cases differ in when the fault can be seen. 100 bytes contradict the expected
// 34816 as soon as curl announces the size, while the image with the bad sum has the right size
// and gets through to the final check.
INSTANTIATE_TEST_SUITE_P(
    Cases, TftpServerRefusal,
    testing::Values(
        Refusal{"WrongSizeAtRequest", "bank2.bin", Bytes(100, 1), "bank2.bin: 100 bytes, expected 34816", true},
        Refusal{"BadSumAfterData", "bank2.bin", badSumBank2(), "bank2.bin: General_Sum", false},
        Refusal{"UnknownName", "other.bin", Bytes(10, 1), "unknown file \"other.bin\"", true},
        Refusal{"ReadMissing", "firmware.sim", Bytes{}, "no firmware.sim on the device", true},
        Refusal{"ReadUnknownName", "other.bin", Bytes{}, "unknown file \"other.bin\"", true}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.label); });

// Without tsize the size is known only at the end: the last block is answered by the refusal.
TEST_F(TftpServerTest, TftpHpaLearnsOfARefusalAfterTheData) {
    start();
    // 1000 bytes travel as a block of 512 and a last block of 488. The server counts them as they
    // come and can compare the total with 34816 only after the second.
    test::writeBytes(work_ / "b2", Bytes(1000, 3));
    auto put = tftpCommand("binary", {"put", (work_ / "b2").string(), std::string(Device_Bank2_Name)});
    EXPECT_NE(put.output.find("bank2.bin: 1000 bytes, expected 34816"), std::string::npos) << context(put);
    EXPECT_FALSE(fs::exists(state_ / Device_Bank2_Name));
    EXPECT_NE(server_->log().find("refused after 1000 bytes"), std::string::npos) << server_->log();
}

TEST_F(TftpServerTest, NetasciiIsRefused) {
    start();
    // The file is there, so a missing file cannot be the reason for the refusal; only the mode is
    // left.
    test::writeBytes(state_ / Device_Firmware_Name, Bytes(100, 'a'));
    auto get = tftpCommand("ascii", {"get", std::string(Device_Firmware_Name), (work_ / "back").string()});
    EXPECT_NE(get.output.find("netascii mode is not supported"), std::string::npos) << context(get);
}

// --- A client driven by hand ----------------------------------------------------

// A UDP socket on 127.0.0.1 that sends and receives raw TFTP packets.
class RawClient {
public:
    // Binding to port 0 lets the system pick a free port, so two clients in one test have
    // different ports. The server tells them apart by that.
    RawClient() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = loopback(0);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    ~RawClient() { ::close(fd_); }
    // The destructor closes the socket, so a copy would close it a second time.
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Takes the port on every call because it changes during a transfer: first the server's own,
    // then the one the first answer came from.
    void send(const Bytes& packet, std::uint16_t port) {
        sockaddr_in address = loopback(port);
        ::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }

    // The accessors do not check the size: opcode() needs 2 bytes, number() needs 4 and text() at
    // least 5. receive() guarantees 4, pending() guarantees nothing.
    struct Packet {
        Bytes bytes;
        std::uint16_t port = 0;  // where it came from
        std::uint16_t opcode() const { return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]); }
        // The block number in a data packet or an ACK, the error code in an error packet. The high
        // byte comes first: bytes 0x01 0xD1 give 465.
        std::uint16_t number() const { return static_cast<std::uint16_t>(bytes[2] << 8 | bytes[3]); }
        // For error packets: skips the opcode and the code, and drops the zero that ends the
        // message.
        std::string text() const { return std::string(bytes.begin() + 4, bytes.end() - 1); }
    };

    std::optional<Packet> receive(int timeoutMs) {
        // 2000 ms becomes 2 s and 0 µs, 100 ms becomes 0 s and 100000 µs. A timeout of 0 would
        // mean waiting without limit, not returning at once.
        timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        Packet packet;
        // Larger than any UDP payload over IPv4, so a packet is never cut short and its size can
        // be checked.
        packet.bytes.resize(70000);
        sockaddr_in from{};
        socklen_t length = sizeof(from);
        const auto n = ::recvfrom(fd_, packet.bytes.data(), packet.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                  &length);
        // Covers both a timeout, where the call returns -1, and a packet too short to have an
        // opcode and a number.
        if (n < 4) return std::nullopt;
        packet.bytes.resize(static_cast<std::size_t>(n));
        packet.port = ntohs(from.sin_port);
        return packet;
    }

    // The packets that have come already, without waiting for more: on
    // loopback a packet sent is in the socket before its sender goes on.
    std::vector<Packet> pending() {
        std::vector<Packet> packets;
        for (;;) {
            Packet packet;
            packet.bytes.resize(70000);
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const auto n = ::recvfrom(fd_, packet.bytes.data(), packet.bytes.size(), MSG_DONTWAIT,
                                      reinterpret_cast<sockaddr*>(&from), &length);
            // A negative result means that the queue is empty. Zero is a packet without content
            // and is kept, so that a count of answers includes it.
            if (n < 0) return packets;
            packet.bytes.resize(static_cast<std::size_t>(n));
            packet.port = ntohs(from.sin_port);
            packets.push_back(std::move(packet));
        }
    }

private:
    static sockaddr_in loopback(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }
    int fd_ = -1;
};

// Builds a read (1) or write (2) request: the opcode, then text fields each ended by a zero byte.
// Option names and values alternate in the list, so {"blksize", "8"} adds blksize, zero, 8, zero.
// The opcode's high byte is fixed at 0.
Bytes request(std::uint16_t opcode, const std::string& name, const std::vector<std::string>& options = {}) {
    Bytes packet{0, static_cast<std::uint8_t>(opcode)};
    for (const std::string& field : std::vector<std::string>{name, "octet"}) {
        packet.insert(packet.end(), field.begin(), field.end());
        packet.push_back(0);
    }
    for (const std::string& field : options) {
        packet.insert(packet.end(), field.begin(), field.end());
        packet.push_back(0);
    }
    return packet;
}

// The casts keep the low 8 bits of each part, so block 465 becomes the bytes 1 and 209.
Bytes ack(std::uint16_t block) { return {0, 4, static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block)}; }

Bytes data(std::uint16_t block, const Bytes& bytes) {
    // The vector starts out as zeros, so the opcode's high byte needs no line of its own. With no
    // bytes to send, the result is the bare 4-byte header, which is a valid last block.
    Bytes packet(4 + bytes.size());
    packet[1] = 3;
    packet[2] = static_cast<std::uint8_t>(block >> 8);
    packet[3] = static_cast<std::uint8_t>(block);
    std::copy(bytes.begin(), bytes.end(), packet.begin() + 4);
    return packet;
}

constexpr std::uint16_t Data = 3, Ack = 4, Error = 5, Oack = 6;

// A request is the client's text: an option asked a thousand times is answered
// once, and a name of 60,000 bytes with terminal controls reaches the log as
// one short line of text.
TEST_F(TftpServerTest, RequestsAreAnsweredAndLoggedWithinBounds) {
    start();
    test::writeBytes(state_ / Device_Firmware_Name, test::randomBytes(20, 11));
    RawClient client;
    std::vector<std::string> options;
    // Only the first request asks for 8 and the other 999 ask for 1400, so the answer also shows
    // that the first value counts.
    for (int i = 0; i < 1000; ++i) options.insert(options.end(), {"blksize", i == 0 ? "8" : "1400"});
    client.send(request(1, "firmware.sim", options), server_->port());
    auto oack = client.receive(2000);
    ASSERT_TRUE(oack);
    ASSERT_EQ(oack->opcode(), Oack);
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end: 8 bytes for the name and 2 for the value.
    EXPECT_EQ(std::string(oack->bytes.begin() + 2, oack->bytes.end()), std::string("blksize\0" "8\0", 10));
    // An error packet with code 0 and an empty message. While this transfer is open, another
    // client would be told that the server is busy instead of getting the refusal expected below.
    client.send(Bytes{0, 5, 0, 0, 0}, oack->port);  // ends that transfer

    RawClient other;
    other.send(request(1, std::string(60000, 'a') + "\x1b[2J\n"), server_->port());
    auto refusal = other.receive(2000);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->opcode(), Error);
    const std::string log = server_->log();
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    // Measures each line of the log from its start to its newline. The bound is twice the text
    // limit, which leaves room for the server's own words around the shortened name.
    for (std::size_t at = 0, nl; (nl = log.find('\n', at)) != std::string::npos; at = nl + 1) {
        EXPECT_LE(nl - at, 2 * Outside_Text_Limit) << log.substr(at, 80);
    }
}

// A repeated ACK is not answered with data (no Sorcerer's Apprentice), and a
// packet from another port gets "Unknown transfer ID" without disturbing the transfer.
TEST_F(TftpServerTest, ReadIgnoresRepeatedAcksAndStrangers) {
    start();
    // With blocks of 8 bytes, 20 bytes make three blocks: 8, 8 and 4.
    const Bytes firmware = test::randomBytes(20, 10);
    test::writeBytes(state_ / Device_Firmware_Name, firmware);
    RawClient client;
    // In a read request tsize 0 asks for the size, and the server fills in the real one, here 20.
    client.send(request(1, "firmware.sim", {"blksize", "8", "tsize", "0"}), server_->port());
    auto oack = client.receive(2000);
    ASSERT_TRUE(oack);
    ASSERT_EQ(oack->opcode(), Oack);
    const std::string options(oack->bytes.begin() + 2, oack->bytes.end());
    // The literals are split because "\020" would be read as one octal character. The length is 8
    // + 2 + 6 + 3 = 19.
    EXPECT_EQ(options, std::string("blksize\0" "8\0" "tsize\0" "20\0", 19));
    const std::uint16_t tid = oack->port;
    // The transfer gets a port of its own, which leaves the server's port free for new requests.
    EXPECT_NE(tid, server_->port());

    // After an option answer the data starts only once the client has acknowledged it as block 0.
    client.send(ack(0), tid);
    auto first = client.receive(2000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->opcode(), Data);
    EXPECT_EQ(first->number(), 1);

    // The first ACK brings block 2. By the second the server is waiting for the ACK of block 2; if
    // it answered again, each later block would be sent twice as well.
    client.send(ack(1), tid);
    client.send(ack(1), tid);
    RawClient stranger;
    stranger.send(ack(1), tid);
    auto strangerAnswer = stranger.receive(2000);
    ASSERT_TRUE(strangerAnswer);
    EXPECT_EQ(strangerAnswer->opcode(), Error);
    // In an error packet this field is the error code, and 5 stands for the unknown transfer ID.
    EXPECT_EQ(strangerAnswer->number(), 5);

    // The stranger's packet came to the transfer's port after the two ACKs, so
    // the server had answered them before it answered the stranger.
    const auto answers = client.pending();
    ASSERT_EQ(answers.size(), 1u) << "a repeated ACK was answered";
    EXPECT_EQ(answers[0].opcode(), Data);
    EXPECT_EQ(answers[0].number(), 2);

    Bytes received(first->bytes.begin() + 4, first->bytes.end());
    received.insert(received.end(), answers[0].bytes.begin() + 4, answers[0].bytes.end());
    client.send(ack(2), tid);
    auto last = client.receive(2000);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->number(), 3);
    // 4 bytes of header and 4 of data: shorter than the block size of 8, so the client knows that
    // this is the end.
    EXPECT_EQ(last->bytes.size(), 4u + 4u);
    received.insert(received.end(), last->bytes.begin() + 4, last->bytes.end());
    client.send(ack(3), tid);
    EXPECT_TRUE(received == firmware);
}

// A repeated block (its ACK was lost) is acknowledged again and kept once; so
// is the last block after the file was stored.
TEST_F(TftpServerTest, WriteAcknowledgesRepeatedBlocksOnce) {
    start();
    const Bytes firmware = test::randomBytes(512 + 10, 11);
    const Bytes first(firmware.begin(), firmware.begin() + 512), second(firmware.begin() + 512, firmware.end());
    RawClient client;
    // Asks no options, so the server agrees with ACK 0 rather than with an option answer, and
    // blocks are 512 bytes.
    client.send(request(2, "firmware.sim"), server_->port());
    auto ack0 = client.receive(2000);
    ASSERT_TRUE(ack0);
    ASSERT_EQ(ack0->opcode(), Ack);
    EXPECT_EQ(ack0->number(), 0);
    const std::uint16_t tid = ack0->port;

    for (int i = 0; i < 2; ++i) {
        client.send(data(1, first), tid);
        auto answer = client.receive(2000);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->opcode(), Ack);
        EXPECT_EQ(answer->number(), 1);
    }
    // The second round comes after the short block has completed the file. The server must still
    // answer on this port then, or a client whose last ACK was lost would take a finished write
    // for a failure.
    for (int i = 0; i < 2; ++i) {
        client.send(data(2, second), tid);
        auto answer = client.receive(2000);
        ASSERT_TRUE(answer) << "repeat " << i;
        EXPECT_EQ(answer->opcode(), Ack);
        EXPECT_EQ(answer->number(), 2);
    }
    // Keeping a repeated block would make the file longer than its 522 bytes.
    EXPECT_TRUE(fileBytes(state_ / Device_Firmware_Name) == firmware);
}

// A client that stops answering: the server repeats its packet as often as
// allowed, meanwhile tells another client it is busy, then gives up and serves it.
TEST_F(TftpServerTest, SilentClientIsGivenUpAndTheNextServed) {
    // A short timeout keeps the test quick. Three retries mean that block 1 goes out four times:
    // once at first and three times as a repeat.
    TftpServerOptions options;
    options.timeoutMs = 100;
    options.retries = 3;
    start(options);
    const Bytes firmware = test::randomBytes(2000, 12);
    test::writeBytes(state_ / Device_Firmware_Name, firmware);

    RawClient silent;
    silent.send(request(1, "firmware.sim"), server_->port());
    auto first = silent.receive(2000);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->opcode(), Data);

    RawClient other;
    // Must be sent while the silent client's transfer is still open, since the busy answer exists
    // only then.
    other.send(request(1, "firmware.sim"), server_->port());
    auto busy = other.receive(2000);
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->opcode(), Error);
    EXPECT_NE(busy->text().find("busy"), std::string::npos) << busy->text();

    // Waits for the log rather than for a fixed time, so the repeats are counted only after the
    // last one has been sent.
    ASSERT_TRUE(server_->waitForLog("gave up", std::chrono::seconds(10))) << server_->log();
    // The first copy of block 1 was already taken by receive(), so what is left in the socket is
    // the repeats alone.
    const auto repeats = silent.pending();
    EXPECT_EQ(repeats.size(), 3u) << "repeats of block 1";
    for (const auto& packet : repeats) EXPECT_EQ(packet.bytes, first->bytes);
    EXPECT_NE(server_->log().find("gave up"), std::string::npos) << server_->log();

    auto get = curlGet(std::string(Device_Firmware_Name), work_ / "back");
    ASSERT_EQ(get.exitCode, 0) << context(get);
    EXPECT_TRUE(fileBytes(work_ / "back") == firmware);
}


// The write hook sees every block as it is taken, before its ACK: a hook that
// blocks holds the transfer there.
TEST_F(TftpServerTest, WriteHookSeesEachBlockBeforeItsAck) {
    // The hook runs in the server's thread while the test reads the list from its own, so both
    // sides take the lock.
    std::mutex mutex;
    std::vector<std::uint64_t> seen;
    TftpServerOptions options;
    // Gets the running total of bytes taken, not the block number.
    options.onWriteBlock = [&](std::uint64_t received) {
        std::lock_guard lock(mutex);
        seen.push_back(received);
    };
    start(options);
    // 1636 bytes: three blocks of 512 and a last one of 100.
    const Bytes firmware = test::randomBytes(3 * 512 + 100, 13);
    const Bytes first(firmware.begin(), firmware.begin() + 512);
    RawClient client;
    client.send(request(2, "firmware.sim"), server_->port());
    auto ack0 = client.receive(2000);
    ASSERT_TRUE(ack0);
    ASSERT_EQ(ack0->opcode(), Ack);
    client.send(data(1, first), ack0->port);
    auto ack1 = client.receive(2000);
    ASSERT_TRUE(ack1);
    EXPECT_EQ(ack1->number(), 1);
    {
        // Seen by the time its ACK came, and a repeated block is not seen again.
        std::lock_guard lock(mutex);
        EXPECT_EQ(seen, std::vector<std::uint64_t>{512});
    }
    client.send(data(1, first), ack0->port);
    // Takes the second ACK of block 1 out of the socket. Left there, it would be read as the
    // answer to block 2 in the loop below.
    ASSERT_TRUE(client.receive(2000));
    for (std::uint16_t block = 2; block <= 4; ++block) {
        const auto from = firmware.begin() + (block - 1) * 512;
        client.send(data(block, Bytes(from, std::min(from + 512, firmware.end()))), ack0->port);
        auto answer = client.receive(2000);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->number(), block);
    }
    std::lock_guard lock(mutex);
    // The totals after blocks 1 to 4. A hook called for the repeated block as well would have
    // added another entry after the first 512.
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{512, 1024, 1536, 1636}));
    EXPECT_TRUE(fileBytes(state_ / Device_Firmware_Name) == firmware);
}

}  // namespace

#endif
