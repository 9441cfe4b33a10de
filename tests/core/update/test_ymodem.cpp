/*
 * Checks the Ymodem sender and receiver against each other over a PipePair, and each of them
 * against hand-made input. The helper transfer() runs the receiver in a second thread while the
 * sender runs in the caller's, then returns both results, the accepted files and the sender's
 * progress calls. Fault functions set on one direction of the line see its bytes one by one and
 * may change or drop them, which is how bad lines are staged at exact byte positions. The expected
 * reason texts contain the time-outs and retry count of quickOptions(), so those values and the
 * texts have to change together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <thread>

#include "tests/support/manual_clock.h"
#include "update/ymodem.h"
#include "ymodem_test_support.h"

using namespace raduvaviri;
using test::PipePair;
using test::randomBytes;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Waits short enough that the failing cases end quickly. The values reappear in expected reasons:
// 1000 gives "within 1 s", 200 gives "within 200 ms" and 3 gives "3 retries failed".
YmodemOptions quickOptions() {
    YmodemOptions o;
    o.startTimeoutMs = 1000;
    o.answerTimeoutMs = 200;
    o.byteTimeoutMs = 50;
    o.retries = 3;
    return o;
}

struct Received {
    std::vector<DeviceFile> files;
    YmodemResult result;
};

struct Transfer {
    YmodemResult sent;
    Received received;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> sentProgress;
};

// Runs our receiver on one end of the pair in a thread of its own and our
// sender on the other; refuse names a file the receiver turns down.
Transfer transfer(PipePair& line, const std::vector<DeviceFile>& files, const YmodemOptions& senderOptions,
                  const YmodemOptions& receiverOptions, const std::string& refuse = {}) {
    // The receiver needs its own thread because sendYmodem keeps this one until the sender is
    // done. The lambda works on references to the caller's line and options, which stay valid
    // because get() below waits for it to finish.
    auto receiving = std::async(std::launch::async, [&] {
        Received r;
        r.result = receiveYmodem(
            line.b,
            [&](DeviceFile& file) -> std::optional<std::string> {
                // Runs once the whole file has arrived, so the text can quote its real size; the
                // 3072 is fixed text. A refused file is not moved into r.files, while files
                // accepted before it stay there.
                if (file.name == refuse) return file.name + ": " + std::to_string(file.bytes.size()) + " bytes, expected 3072";
                r.files.push_back(std::move(file));
                return std::nullopt;
            },
            receiverOptions);
        return r;
    });
    Transfer t;
    t.sent = sendYmodem(line.a, files, senderOptions,
                        [&](const std::string&, std::uint64_t done, std::uint64_t total) {
                            t.sentProgress.emplace_back(done, total);
                        });
    EXPECT_EQ(receiving.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // Only after get() is the receiver's data read in this thread, so r needs no lock.
    t.received = receiving.get();
    return t;
}

void expectSameFiles(const std::vector<DeviceFile>& got, const std::vector<DeviceFile>& sent) {
    // Has to be fatal: the loop indexes both lists by the same i. It leaves only this helper, and
    // the calling test goes on.
    ASSERT_EQ(got.size(), sent.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, sent[i].name);
        EXPECT_TRUE(got[i].bytes == sent[i].bytes) << got[i].name << ": " << got[i].bytes.size() << " bytes, sent "
                                                   << sent[i].bytes.size();
    }
}

TEST(YmodemCrc, IsCrc16Xmodem) {
    const std::string check = "123456789";
    // 0x31C3 is the published check value of CRC-16/XMODEM for the digits 1 to 9.
    EXPECT_EQ(ymodemCrc16(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x31C3);
    // With no bytes the result is the start value 0, and the null pointer must not be read.
    EXPECT_EQ(ymodemCrc16(nullptr, 0), 0);
}

struct RoundTrip {
    const char* name;
    std::vector<std::pair<std::string, std::size_t>> files;
};

class YmodemRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(YmodemRoundTrip, ReceiverGetsExactlyTheFilesSent) {
    std::vector<DeviceFile> files;
    unsigned seed = 1;
    // A seed of its own for each file gives files of a batch different contents, so mixing them up
    // would show.
    for (const auto& [name, size] : GetParam().files) files.push_back({name, randomBytes(size, seed++)});
    PipePair line;
    const Transfer t = transfer(line, files, quickOptions(), quickOptions());
    EXPECT_TRUE(t.sent.ok()) << t.sent.reason;
    EXPECT_TRUE(t.received.result.ok()) << t.received.result.reason;
    expectSameFiles(t.received.files, files);
    // The last progress call must belong to the last file and be complete. In "Batch" that is
    // empty.bin, so 0 of 0 has to be reported and not 3072 of 3072; with "NoFiles" there is
    // nothing to report.
    if (!files.empty()) {
        ASSERT_FALSE(t.sentProgress.empty());
        EXPECT_EQ(t.sentProgress.back().first, files.back().bytes.size());
        EXPECT_EQ(t.sentProgress.back().second, files.back().bytes.size());
    }
}

// The sizes sit on and just past the block limits: 1025 is one long block and 1 byte, and 1153
// leaves 129 bytes, one more than a short block holds. Half a mebibyte takes 512 long blocks, so
// the one-byte block number wraps past 255. The 204-character name does not fit a 128-byte header
// block.
INSTANTIATE_TEST_SUITE_P(
    Sizes, YmodemRoundTrip,
    testing::Values(RoundTrip{"Empty", {{"empty.bin", 0}}}, RoundTrip{"OneByte", {{"one.bin", 1}}},
                    RoundTrip{"OneShortBlock", {{"short.bin", 128}}},
                    RoundTrip{"OneLongBlock", {{"bank.bin", 1024}}},
                    RoundTrip{"LongBlockAndOneByte", {{"bank.bin", 1025}}},
                    RoundTrip{"LongBlockAndMore", {{"bank.bin", 1024 + 129}}},
                    RoundTrip{"HalfMebibyte", {{"firmware.sim", 512 * 1024}}},
                    RoundTrip{"NameLongerThanAShortHeader", {{std::string(200, 'n') + ".bin", 300}}},
                    RoundTrip{"Batch", {{"bank.bin", 4096}, {"bank2.bin", 3072}, {"empty.bin", 0}}},
                    RoundTrip{"NoFiles", {}}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST(YmodemWire, FramesBlocksAsLrzsz) {
    PipePair line;
    Bytes wire;
    // Used as a tap and not as a fault: returning true lets each byte through unchanged, so the
    // transfer still has to succeed.
    line.toB.setFault([&](std::size_t, std::uint8_t& b) {
        wire.push_back(b);
        return true;
    });
    const Bytes data = randomBytes(1025, 7);
    const Transfer t = transfer(line, {{"bank.bin", data}}, quickOptions(), quickOptions());
    ASSERT_TRUE(t.sent.ok()) << t.sent.reason;

    // A block opens with its start byte (0x01 for 128 bytes, 0x02 for 1024), its number and the
    // number's complement: 0x00 and 0xFF for the header.
    Bytes expected{0x01, 0x00, 0xFF};
    Bytes header(128, 0);
    // The zero byte is added as a char because it separates name and size; inside a literal it
    // would end the string there. The rest of the 128 bytes stays zero.
    const std::string info = std::string("bank.bin") + '\0' + "1025";
    std::copy(info.begin(), info.end(), header.begin());
    // The CRC covers the payload alone, without the three leading bytes, and goes out high byte
    // first.
    auto appendBlock = [&](const Bytes& payload) {
        expected.insert(expected.end(), payload.begin(), payload.end());
        const std::uint16_t crc = ymodemCrc16(payload.data(), payload.size());
        expected.push_back(static_cast<std::uint8_t>(crc >> 8));
        expected.push_back(static_cast<std::uint8_t>(crc));
    };
    appendBlock(header);
    expected.insert(expected.end(), {0x02, 0x01, 0xFE});
    appendBlock(Bytes(data.begin(), data.begin() + 1024));
    expected.insert(expected.end(), {0x01, 0x02, 0xFD});
    // Of 1025 bytes, 1 is left after the long block. It travels in a short block filled up with
    // 0x1A, and the size in the header tells the receiver to drop the other 127.
    Bytes last(128, 0x1A);
    last[0] = data[1024];
    appendBlock(last);
    expected.insert(expected.end(), {0x04, 0x04, 0x01, 0x00, 0xFF});  // EOT twice: NAK, then ACK
    // An all-zero block 0, having no name, ends the batch. The whole wire is 133 + 1029 + 133 + 2
    // + 133 = 1430 bytes.
    appendBlock(Bytes(128, 0));
    EXPECT_TRUE(wire == expected) << "wire holds " << wire.size() << " bytes, expected " << expected.size();
}

// A fault on the line from the sender to the receiver, or back.
struct LineFault {
    const char* name;
    // Called with a byte's position in its direction, counted from 0, and the byte itself;
    // returning false loses the byte. An empty function leaves that direction alone.
    std::function<bool(std::size_t, std::uint8_t&)> toReceiver;
    std::function<bool(std::size_t, std::uint8_t&)> toSender;
    // Only the receiver's wait varies by case; the sender keeps the 200 ms of quickOptions().
    // Whichever side waits less is the first to react to a silent line.
    int receiverAnswerTimeoutMs;
    YmodemOutcome sent;
    YmodemOutcome received;
    const char* senderReason;
    const char* receiverReason;
};

// Bytes of the header block of a short name, and of one long block.
constexpr std::size_t HEADER = 133;
// Three leading bytes, the payload and two CRC bytes: 3 + 128 + 2 and 3 + 1024 + 2. On a line
// without repeats, data block n therefore starts at HEADER + (n - 1) * LONG.
constexpr std::size_t LONG = 1029;

class YmodemLineFault : public testing::TestWithParam<LineFault> {};

TEST_P(YmodemLineFault, EndsAsDocumented) {
    const LineFault& c = GetParam();
    // Eight full long blocks, so a fault in blocks 1 to 5 still has data after it that must arrive
    // in step.
    const std::vector<DeviceFile> files{{"bank.bin", randomBytes(8 * 1024, 3)}};
    PipePair line;
    if (c.toReceiver) line.toB.setFault(c.toReceiver);
    if (c.toSender) line.toA.setFault(c.toSender);
    YmodemOptions receiverOptions = quickOptions();
    receiverOptions.answerTimeoutMs = c.receiverAnswerTimeoutMs;
    const auto start = std::chrono::steady_clock::now();
    const Transfer t = transfer(line, files, quickOptions(), receiverOptions);
    // Bounds the real time, so a case that ends with the right outcome but only after long waiting
    // fails too.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(t.sent.outcome, c.sent) << t.sent.reason;
    EXPECT_EQ(t.received.result.outcome, c.received) << t.received.result.reason;
    EXPECT_EQ(t.sent.reason, c.senderReason);
    EXPECT_EQ(t.received.result.reason, c.receiverReason);
    if (c.sent == YmodemOutcome::Completed) expectSameFiles(t.received.files, files);
}

// Loses a single position, so the repeated block gets through. On the way back to the sender,
// position 3 is the ACK of block 1: before it come 'C', the header's ACK and the second 'C'.
std::function<bool(std::size_t, std::uint8_t&)> dropAt(std::size_t at) {
    return [at](std::size_t i, std::uint8_t&) { return i != at; };
}
// XOR with a single set bit changes the byte whatever its value, so the fault cannot miss.
std::function<bool(std::size_t, std::uint8_t&)> flipAt(std::size_t at) {
    return [at](std::size_t i, std::uint8_t& b) {
        if (i == at) b ^= 0x10;
        return true;
    };
}

// The line is cut for good once the sender has written `at` bytes.
struct Cut {
    // Both directions share this flag through the pointer, even after the functions are copied
    // into the test parameters. It is atomic because the two ends of the line run in different
    // threads.
    std::shared_ptr<std::atomic<bool>> cut = std::make_shared<std::atomic<bool>>(false);
    std::function<bool(std::size_t, std::uint8_t&)> toReceiver(std::size_t at) const {
        return [cut = cut, at](std::size_t i, std::uint8_t&) {
            // The byte at position `at` is itself lost, and the flag is never cleared, so later
            // repeats are lost as well.
            if (i >= at) *cut = true;
            return !*cut;
        };
    }
    std::function<bool(std::size_t, std::uint8_t&)> toSender() const {
        return [cut = cut](std::size_t, std::uint8_t&) { return !*cut; };
    }
};
// One object for each case, because a flag once set would silence the next case from its first
// byte. The first cut falls on the start of block 3 (133 + 2 * 1029 = 2191), so the receiver times
// out waiting for a block. The second falls 400 bytes into it, so the receiver holds a partial
// block and uses up its retries.
const Cut afterTwoBlocks, midBlock;

using O = YmodemOutcome;

// Positions read as block and offset: HEADER + LONG + 500 = 1662 is byte 500 of block 2, HEADER +
// 2 * LONG the start byte of block 3, HEADER + LONG + 1 the number of block 2, which then no
// longer matches its complement, and HEADER + 5 * LONG - 1 the last CRC byte of block 5.
INSTANTIATE_TEST_SUITE_P(
    Faults, YmodemLineFault,
    testing::Values(
        LineFault{"DroppedDataByte", dropAt(HEADER + LONG + 500), {}, 200, O::Completed, O::Completed, "", ""},
        LineFault{"DroppedBlockStart", dropAt(HEADER + 2 * LONG), {}, 200, O::Completed, O::Completed, "", ""},
        LineFault{"CorruptedDataByte", flipAt(HEADER + 3 * LONG + 700), {}, 200, O::Completed, O::Completed, "", ""},
        LineFault{"CorruptedBlockNumber", flipAt(HEADER + LONG + 1), {}, 200, O::Completed, O::Completed, "", ""},
        LineFault{"CorruptedCrc", flipAt(HEADER + 5 * LONG - 1), {}, 200, O::Completed, O::Completed, "", ""},
        // The lost ACK makes the sender repeat block 1, which the receiver
        // acknowledges and drops; its own wait is longer, so it stays quiet.
        LineFault{"LostAck", {}, dropAt(3), 1000, O::Completed, O::Completed, "", ""},
        LineFault{"EveryTryAtBlockOneCorrupted",
                  [](std::size_t i, std::uint8_t& b) {
                      // Hits offset 10, inside the payload, of the first three long blocks on the
                      // wire, which are three copies of block 1. A fourth copy would arrive
                      // intact, so the expected failure also shows that the receiver stops at the
                      // third.
                      if (i >= HEADER && i < HEADER + 3 * LONG && (i - HEADER) % LONG == 10) b ^= 1;
                      return true;
                  },
                  {}, 200, O::CancelledByPeer, O::RetriesFailed, "the receiver cancelled: block 1: 3 retries failed",
                  "block 1: 3 retries failed"},
        LineFault{"CutBetweenBlocks", afterTwoBlocks.toReceiver(HEADER + 2 * LONG), afterTwoBlocks.toSender(), 200,
                  O::TimedOut, O::TimedOut, "block 3: no answer within 200 ms", "no answer within 200 ms"},
        LineFault{"CutInsideABlock", midBlock.toReceiver(HEADER + 2 * LONG + 400), midBlock.toSender(), 200,
                  O::TimedOut, O::RetriesFailed, "block 3: no answer within 200 ms", "block 3: 3 retries failed"}),
    [](const testing::TestParamInfo<LineFault>& info) { return std::string(info.param.name); });

TEST(YmodemSilence, EitherSideAloneTimesOut) {
    PipePair line;
    const YmodemOptions o = quickOptions();
    // The two sides run one after the other in this thread, so neither has a partner. The sender
    // gives up by startTimeoutMs, the receiver below by answerTimeoutMs.
    const YmodemResult sent = sendYmodem(line.a, {{"bank.bin", Bytes(10, 1)}}, o);
    EXPECT_EQ(sent.outcome, YmodemOutcome::TimedOut);
    EXPECT_EQ(sent.reason, "no answer within 1 s");
    const YmodemResult received = receiveYmodem(line.b, YmodemFileHandler{}, o);
    EXPECT_EQ(received.outcome, YmodemOutcome::TimedOut);
    EXPECT_EQ(received.reason, "no answer within 200 ms");
}

// A line that keeps talking (a device printing its boot banner, 20 bytes a
// second) resets every per-byte wait; the transfer's whole limit still ends
// it, on a clock that moves 50 ms with each byte the line brings.
class TalkativeLine : public ByteChannel {
public:
    bool write(std::span<const std::uint8_t>) override { return true; }
    // Delivers one byte at a time and ignores the allowed wait, so a read never comes back empty
    // for lack of data. No real time is spent: 30 s of transfer pass in 600 reads.
    std::size_t read(std::uint8_t* buffer, std::size_t size, int) override {
        if (size == 0) return 0;
        clock.now += 50;
        ++reads;
        // The text has 18 characters, so the index 0 to 17 never reaches its closing zero. None of
        // them is a byte the protocol reacts to, such as 'C', ACK or a block start.
        buffer[0] = static_cast<std::uint8_t>("U-Boot 2019.04 ..."[reads % 18]);
        return 1;
    }
    test::ManualClock clock;
    int reads = 0;
};

TEST(YmodemLimit, ATalkativeLineEndsWithinTheTransfersLimit) {
    for (const bool sending : {true, false}) {
        SCOPED_TRACE(sending ? "sender" : "receiver");
        TalkativeLine line;
        YmodemOptions options;
        options.totalTimeoutMs = 30000;
        // The limit is measured on the line's own clock, which moves only when a byte is read.
        options.clock = &line.clock;
        const YmodemResult result =
            sending ? sendYmodem(line, {{"firmware.sim", test::randomBytes(2048, 3)}}, options)
                    : receiveYmodem(line, [](DeviceFile&) {
                          return std::optional<std::string>();
                      }, options);
        EXPECT_EQ(result.outcome, YmodemOutcome::TimedOut) << result.reason;
        // rfind from position 0 tests for a prefix, so the reason may go on after it.
        EXPECT_EQ(result.reason.rfind("the transfer did not end within 30 s", 0), 0u) << result.reason;
        // One read may start just before the limit and carry the clock 50 ms past it.
        EXPECT_LE(line.clock.now, 30000 + 50);
    }
}

TEST(YmodemRefusal, SenderReportsTheReceiversReason) {
    const std::vector<DeviceFile> files{{"bank.bin", randomBytes(4096, 1)}, {"bank2.bin", randomBytes(100, 2)}};
    PipePair line;
    const Transfer t = transfer(line, files, quickOptions(), quickOptions(), "bank2.bin");
    EXPECT_EQ(t.sent.outcome, YmodemOutcome::CancelledByPeer);
    EXPECT_EQ(t.sent.reason, "the receiver cancelled: bank2.bin: 100 bytes, expected 3072");
    EXPECT_EQ(t.received.result.outcome, YmodemOutcome::Refused);
    EXPECT_EQ(t.received.result.reason, "bank2.bin: 100 bytes, expected 3072");
    // The refusal of the second file does not take back the first, which was already handed over.
    expectSameFiles(t.received.files, {files[0]});
}

// The receiver's hooks: a refusal at a header stops the file before its data,
// and one at the end of the batch (the files could not be kept) reaches the
// sender, which must not take the batch as done.
TEST(YmodemRefusal, AtTheHeaderAndAtTheEndOfTheBatch) {
    const std::vector<DeviceFile> files{{"bank.bin", randomBytes(4096, 1)}, {"firmware.sim", randomBytes(50000, 2)}};
    struct Case {
        const char* name;
        bool atHeader;
        const char* reason;
        // Files that reach onFile: only bank.bin when firmware.sim is refused at its header, both
        // when the refusal comes at the batch's end.
        std::size_t filesSeen;
    };
    const Case cases[] = {{"header", true, "firmware.sim: 50000 bytes, at most 4096", 1},
                          {"batch end", false, "cannot keep the files: disk full", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PipePair line;
        std::vector<std::pair<std::string, std::optional<std::uint64_t>>> headers;
        std::size_t filesSeen = 0;
        auto receiving = std::async(std::launch::async, [&] {
            YmodemReceiveHooks hooks;
            hooks.onHeader = [&](const std::string& name, std::optional<std::uint64_t> size) -> std::optional<std::string> {
                headers.emplace_back(name, size);
                if (c.atHeader && name == "firmware.sim") return std::string(c.reason);
                return std::nullopt;
            };
            hooks.onFile = [&](DeviceFile&) -> std::optional<std::string> {
                ++filesSeen;
                return std::nullopt;
            };
            hooks.onBatchEnd = [&]() -> std::optional<std::string> {
                if (!c.atHeader) return std::string(c.reason);
                return std::nullopt;
            };
            return receiveYmodem(line.b, hooks, quickOptions());
        });
        // Stays 0 if the sender reports no progress beyond 0 for firmware.sim, which is how the
        // test sees that no data followed the refused header.
        std::uint64_t firmwareBytesSent = 0;
        const YmodemResult sent = sendYmodem(line.a, files, quickOptions(),
                                             [&](const std::string& name, std::uint64_t done, std::uint64_t) {
                                                 if (name == "firmware.sim") firmwareBytesSent = done;
                                             });
        ASSERT_EQ(receiving.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const YmodemResult received = receiving.get();
        EXPECT_EQ(sent.outcome, YmodemOutcome::CancelledByPeer);
        EXPECT_EQ(sent.reason, std::string("the receiver cancelled: ") + c.reason);
        EXPECT_EQ(received.outcome, YmodemOutcome::Refused);
        EXPECT_EQ(filesSeen, c.filesSeen);
        // Guards headers[1] below, the second header in order of arrival.
        ASSERT_GE(headers.size(), 2u);
        EXPECT_EQ(headers[1], (std::pair<std::string, std::optional<std::uint64_t>>{"firmware.sim", 50000}));
        if (c.atHeader) {
            EXPECT_EQ(firmwareBytesSent, 0u);
        }
    }
}

// After the empty header that ends the batch: silence counts as the end for
// lrzsz's sake, unless the receiver keeps the files only then and must say so.
TEST(YmodemBatchEnd, SilenceIsTheEndOnlyWhenAllowed) {
    for (const bool silenceEnds : {true, false}) {
        SCOPED_TRACE(silenceEnds ? "silence ends the batch" : "silence is a time-out");
        PipePair line;
        std::promise<void> senderReturned;
        std::shared_future<void> ended = senderReturned.get_future().share();
        auto receiving = std::async(std::launch::async, [&] {
            YmodemReceiveHooks hooks;
            // A receiver that takes longer to keep the files than the sender
            // waits: it answers the batch's end only once the sender has given up.
            hooks.onBatchEnd = [&]() -> std::optional<std::string> {
                // Holds back the answer to the closing header until sendYmodem has returned, so
                // the sender meets real silence in both cases.
                ended.wait();
                return std::nullopt;
            };
            return receiveYmodem(line.b, hooks, quickOptions());
        });
        YmodemOptions o = quickOptions();
        o.endTimeoutMs = 200;
        o.silenceEndsBatch = silenceEnds;
        const YmodemResult sent = sendYmodem(line.a, {{"bank.bin", randomBytes(100, 3)}}, o);
        // Must come before the wait below: the receiver's hook is blocked on this promise, and
        // waiting first would never end.
        senderReturned.set_value();
        receiving.wait();
        if (silenceEnds) {
            EXPECT_TRUE(sent.ok()) << sent.reason;
        } else {
            EXPECT_EQ(sent.outcome, YmodemOutcome::TimedOut);
            EXPECT_EQ(sent.reason, "the end of the batch: no answer within 200 ms");
        }
    }
}

// A sender written out by hand, for what our own sender never does: 128-byte
// data blocks and a single EOT that expects ACK at once.
TEST(YmodemReceiver, TakesShortBlocksAndASingleEot) {
    PipePair line;
    auto expectAnswer = [&](const Bytes& expected) {
        Bytes got(expected.size());
        std::size_t n = 0;
        while (n < got.size()) {
            // A read may bring fewer bytes than asked for, so they are gathered until the answer
            // is complete or 3 s pass without one.
            const std::size_t more = line.a.read(got.data() + n, got.size() - n, 3000);
            if (more == 0) break;
            n += more;
        }
        // Cuts the buffer to what came, so a short answer cannot match through the zeros it was
        // filled with. Surplus bytes stay on the line and upset the next expectation.
        got.resize(n);
        EXPECT_TRUE(got == expected) << n << " bytes of answer";
    };
    // Declared before the future, whose destructor waits for the thread, so the list outlives the
    // handler that fills it.
    std::vector<DeviceFile> files;
    auto receiving = std::async(std::launch::async, [&] {
        return receiveYmodem(line.b, [&](DeviceFile& file) -> std::optional<std::string> {
            files.push_back(std::move(file));
            return std::nullopt;
        }, quickOptions());
    });
    // More fields follow the size, as real senders add them; only 130 may be taken as the length.
    // The data fills one short block and 2 bytes of a second.
    const std::string header = std::string("x.bin") + '\0' + "130 0 644";
    const Bytes data = randomBytes(130, 5);
    expectAnswer({'C'});
    line.a.write(test::ymodemBlock(0, Bytes(header.begin(), header.end())));
    expectAnswer({0x06, 'C'});
    line.a.write(test::ymodemBlock(1, Bytes(data.begin(), data.begin() + 128)));
    expectAnswer({0x06});
    line.a.write(test::ymodemBlock(2, Bytes(data.begin() + 128, data.end())));
    expectAnswer({0x06});
    line.a.write(Bytes{0x04});
    // The first EOT gets a NAK, as a sender that repeats it expects. When nothing follows within
    // the receiver's wait, it sends the ACK and the 'C' for the next header on its own.
    expectAnswer({0x15, 0x06, 'C'});  // no second EOT: the wait ends the file
    line.a.write(test::ymodemBlock(0, {}));
    expectAnswer({0x06});
    const YmodemResult result = receiving.get();
    EXPECT_TRUE(result.ok()) << result.reason;
    expectSameFiles(files, {{"x.bin", data}});
}

}  // namespace
