#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "update/serial_link.h"
#include "simulator/simulated_device.h"
#include "update/ymodem.h"
#include "tests/support/manual_clock.h"
#include "update_test_support.h"
#include "ymodem_test_support.h"

using namespace raduvaviri;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

SerialLinkOptions hostOptions() {
    SerialLinkOptions o;
    o.answerTimeoutMs = 300;
    o.commandTries = 3;
    o.ymodem.startTimeoutMs = 2000;
    o.ymodem.answerTimeoutMs = 500;
    o.ymodem.endTimeoutMs = 200;
    o.ymodem.byteTimeoutMs = 100;
    return o;
}

SerialSessionOptions deviceOptions() {
    SerialSessionOptions o;
    o.ymodem.startTimeoutMs = 2000;
    o.ymodem.answerTimeoutMs = 500;
    o.ymodem.endTimeoutMs = 200;
    o.ymodem.byteTimeoutMs = 100;
    return o;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The simulated device whose keeping of a batch's files fails, as a full
// flash would: it takes and checks every file, and keeps none.
class StoreThatFails : public DeviceStore {
public:
    StoreThatFails(DeviceStore& inner, std::string reason) : inner_(inner), reason_(std::move(reason)) {}
    std::optional<std::string> acceptsWrite(const std::string& name, std::optional<std::uint64_t> size) override {
        return inner_.acceptsWrite(name, size);
    }
    std::optional<std::string> check(const DeviceFile& file) override { return inner_.check(file); }
    std::optional<std::string> store(const std::vector<DeviceFile>&) override { return reason_; }
    std::optional<std::vector<std::uint8_t>> load(const std::string& name, std::string& reason) override {
        return inner_.load(name, reason);
    }

private:
    DeviceStore& inner_;
    std::string reason_;
};

// The device's end of the line as the session uses it: the longest wait it
// asks for, and the reads it starts once stop has been set.
class WatchedLine : public ByteChannel {
public:
    WatchedLine(ByteChannel& inner, const std::atomic<bool>& stop) : inner_(inner), stop_(stop) {}
    bool write(std::span<const std::uint8_t> bytes) override { return inner_.write(bytes); }
    std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        if (stop_) ++readsAfterStop;
        if (timeoutMs > longestWaitMs) longestWaitMs = timeoutMs;
        return inner_.read(buffer, size, timeoutMs);
    }
    void purge() override { inner_.purge(); }

    std::atomic<int> readsAfterStop{0};
    std::atomic<int> longestWaitMs{0};

private:
    ByteChannel& inner_;
    const std::atomic<bool>& stop_;
};

// The updater's end (a) and the simulated device serving the other end (b)
// of an in-memory line.
class SerialLink : public testing::Test {
protected:
    // Serves the line with the simulated device, or with the store given.
    void startDevice(DeviceStore* store = nullptr) {
        DeviceStore& served = store ? *store : store_;
        device_ = std::thread([this, &served] {
            serveSerialSession(deviceLine_, served, stop_, deviceOptions(), [this](const std::string& line) {
                std::lock_guard lock(logMutex_);
                log_ += line + "\n";
            });
            deviceEnded_ = true;
        });
    }
    void TearDown() override { stopDevice(); }
    void stopDevice() {
        stop_ = true;
        if (device_.joinable()) device_.join();
    }
    std::string deviceLog() {
        std::lock_guard lock(logMutex_);
        return log_;
    }
    // The device keeps a batch's files before it acknowledges the batch's
    // end, so they are there as soon as the host's write returns.
    Bytes stateFile(std::string_view name) const { return bytesOf(test::readText(folder_ / name)); }
    void putState(std::string_view name, const Bytes& bytes) const { test::writeBytes(folder_ / name, bytes); }

    LinkResult send(UpdateStep step, const std::vector<DeviceFile>& files) {
        return link_.send(step, files, {});
    }
    LinkResult receive(UpdateStep step, std::vector<DeviceFile>& files) { return link_.receive(step, files, {}); }

    test::TemporaryFolder folder_{"serial-link"};
    SimulatedDevice store_{folder_.path()};
    test::PipePair pair_;
    std::atomic<bool> stop_{false};
    WatchedLine deviceLine_{pair_.b, stop_};
    SerialDeviceLink link_{pair_.a, "/dev/ttyTEST", hostOptions()};
    std::atomic<bool> deviceEnded_{false};
    std::thread device_;
    std::mutex logMutex_;
    std::string log_;
};

const Bytes firmware = test::randomBytes(5000, 7);

TEST_F(SerialLink, WritesAndReadsBackTheFirmwareAndTheConfiguration) {
    startDevice();
    // Bytes left on the line from before (the end of an earlier batch, noise)
    // reach the device ahead of the first command line.
    pair_.a.write(bytesOf(std::string("\x06\x15junk\r\x01\x02 OK") + "\n"));

    std::vector<std::pair<std::string, std::uint64_t>> announced;
    const TransferProgress progress = [&](const std::string& name, std::uint64_t done, std::uint64_t total) {
        if (done == 0) announced.emplace_back(name, total);
    };
    LinkResult r = link_.send(UpdateStep::WriteFirmware, {{"firmware.sim", firmware}}, progress);
    ASSERT_TRUE(r.ok()) << r.reason << "\n" << deviceLog();
    EXPECT_EQ(stateFile("firmware.sim"), firmware);

    r = link_.send(UpdateStep::WriteConfiguration,
                   {{"bank.bin", test::validBank()}, {"bank2.bin", test::validBank2()}}, progress);
    ASSERT_TRUE(r.ok()) << r.reason << "\n" << deviceLog();
    EXPECT_EQ(stateFile("bank.bin"), test::validBank());
    EXPECT_EQ(stateFile("bank2.bin"), test::validBank2());

    std::vector<DeviceFile> fw{{"firmware.sim", {}}};
    r = link_.receive(UpdateStep::ReadFirmware, fw, progress);
    ASSERT_TRUE(r.ok()) << r.reason << "\n" << deviceLog();
    EXPECT_EQ(fw[0].bytes, firmware);

    std::vector<DeviceFile> banks{{"bank.bin", {}}, {"bank2.bin", {}}};
    r = link_.receive(UpdateStep::ReadConfiguration, banks, progress);
    ASSERT_TRUE(r.ok()) << r.reason << "\n" << deviceLog();
    EXPECT_EQ(banks[0].bytes, test::validBank());
    EXPECT_EQ(banks[1].bytes, test::validBank2());

    // Both directions report each file with its size.
    const std::vector<std::pair<std::string, std::uint64_t>> expected{
        {"firmware.sim", firmware.size()},        {"bank.bin", test::validBank().size()},
        {"bank2.bin", test::validBank2().size()}, {"firmware.sim", firmware.size()},
        {"bank.bin", test::validBank().size()},   {"bank2.bin", test::validBank2().size()}};
    EXPECT_EQ(announced, expected);
}

TEST_F(SerialLink, ReadingBackAskedForOnlyOneFileDropsTheOther) {
    putState("bank.bin", test::validBank());
    putState("bank2.bin", test::validBank2());
    startDevice();
    std::vector<DeviceFile> files{{"bank2.bin", {}}};
    const LinkResult r = receive(UpdateStep::ReadConfiguration, files);
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(files[0].bytes, test::validBank2());
}

Bytes badSumBank2() {
    Bytes bytes = test::validBank2();
    bytes[32768 + 40] ^= 0x01;  // a byte of the general block, the sum left as it was
    return bytes;
}

struct Refusal {
    const char* name;
    UpdateStep step;
    std::vector<DeviceFile> files;
    std::string reasonStart;
};

class SerialLinkRefusal : public SerialLink, public testing::WithParamInterface<Refusal> {};

// A refused file cancels the whole batch: the device keeps none of it, and
// the files it had stay as they were.
TEST_P(SerialLinkRefusal, CancelsTheBatchAndKeepsTheOldFiles) {
    putState("bank.bin", bytesOf("old bank"));
    putState("bank2.bin", bytesOf("old bank2"));
    putState("firmware.sim", bytesOf("old firmware"));
    startDevice();
    const LinkResult r = send(GetParam().step, GetParam().files);
    EXPECT_EQ(r.code, UpdaterExit::Refused) << r.reason;
    EXPECT_EQ(r.reason.rfind(GetParam().reasonStart, 0), 0u) << r.reason;

    // The device is back at its command lines, with the files it had.
    std::vector<DeviceFile> fw{{"firmware.sim", {}}};
    const LinkResult again = receive(UpdateStep::ReadFirmware, fw);
    EXPECT_TRUE(again.ok()) << again.reason << "\n" << deviceLog();
    EXPECT_EQ(fw[0].bytes, bytesOf("old firmware"));
    EXPECT_EQ(stateFile("bank.bin"), bytesOf("old bank"));
    EXPECT_EQ(stateFile("bank2.bin"), bytesOf("old bank2"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SerialLinkRefusal,
    testing::Values(
        Refusal{"Bank2Sum",
                UpdateStep::WriteConfiguration,
                {{"bank.bin", test::validBank()}, {"bank2.bin", badSumBank2()}},
                "the device refused bank2.bin: General_Sum "},
        Refusal{"Bank2Size",
                UpdateStep::WriteConfiguration,
                {{"bank.bin", test::validBank()}, {"bank2.bin", Bytes(100, 0)}},
                "the device refused bank2.bin: 100 bytes, expected 34816"},
        Refusal{"BankUndecodable",
                UpdateStep::WriteConfiguration,
                {{"bank.bin", Bytes(10, 0xEE)}, {"bank2.bin", test::validBank2()}},
                "the device refused bank.bin: "},
        Refusal{"EmptyFirmware", UpdateStep::WriteFirmware, {{"firmware.sim", {}}},
                "the device refused firmware.sim: empty"},
        Refusal{"FileOfAnotherStep", UpdateStep::WriteFirmware, {{"bank.bin", test::validBank()}},
                "the device refused bank.bin: not a file of FW"},
        Refusal{"SameFileTwice",
                UpdateStep::WriteConfiguration,
                {{"bank2.bin", test::validBank2()}, {"bank2.bin", test::validBank2()}},
                "the device refused bank2.bin: sent twice in one batch"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(SerialLink, ReadingWhatTheDeviceLacksGivesItsReason) {
    putState("bank.bin", test::validBank());
    startDevice();
    std::vector<DeviceFile> fw{{"firmware.sim", {}}};
    LinkResult r = receive(UpdateStep::ReadFirmware, fw);
    EXPECT_EQ(r.code, UpdaterExit::Refused);
    EXPECT_EQ(r.reason, "the device refused FR: no firmware.sim on the device");

    std::vector<DeviceFile> banks{{"bank.bin", {}}, {"bank2.bin", {}}};
    r = receive(UpdateStep::ReadConfiguration, banks);
    EXPECT_EQ(r.code, UpdaterExit::Refused);
    EXPECT_EQ(r.reason, "the device refused PR: no bank2.bin on the device");
}

// A line nobody answers on: each read waits its whole time-out on the clock
// and brings nothing.
class SilentLine : public ByteChannel {
public:
    bool write(std::span<const std::uint8_t> bytes) override {
        written.insert(written.end(), bytes.begin(), bytes.end());
        return true;
    }
    std::size_t read(std::uint8_t*, std::size_t, int timeoutMs) override {
        clock.now += timeoutMs;
        return 0;
    }
    test::ManualClock clock;
    Bytes written;
};

TEST(SerialLinkSilence, ASilentDeviceIsNoAnswerAfterTheTries) {
    SilentLine line;
    SerialLinkOptions o = hostOptions();
    o.clock = &line.clock;
    SerialDeviceLink link(line, "/dev/ttyTEST", o);
    const LinkResult r = link.send(UpdateStep::WriteFirmware, {{"firmware.sim", firmware}}, {});
    EXPECT_EQ(r.code, UpdaterExit::No_Answer);
    EXPECT_EQ(r.reason, "no answer from /dev/ttyTEST within 300 ms to FW (3 tries)");
    // Each try waited its whole answer time, and no longer.
    EXPECT_EQ(line.clock.now, 3 * 300);
    EXPECT_EQ(line.written, bytesOf("FW\rFW\rFW\r"));
}

TEST_F(SerialLink, AnAnswerForAnotherCommandIsNoAnswer) {
    // A device that answers every line with the same wrong acknowledgement.
    std::thread fake([this] {
        std::uint8_t b = 0;
        while (!stop_) {
            if (pair_.b.read(&b, 1, 50) == 1 && b == '\r') pair_.b.write(bytesOf("OK PW\r\n"));
        }
    });
    std::vector<DeviceFile> fw{{"firmware.sim", {}}};
    const LinkResult r = receive(UpdateStep::ReadFirmware, fw);
    stop_ = true;
    fake.join();
    EXPECT_EQ(r.code, UpdaterExit::No_Answer) << r.reason;
}

// ---- A device that sends more than it may -----------------------------------

struct Flood {
    const char* name;
    UpdateStep step;
    std::vector<std::string> headers;  // the file headers the device sends, "name" or "name size"
    std::size_t blocks;                // 1024-byte blocks after the first header
    std::string reason;                // part of the host's reason
};

class SerialLinkFlood : public SerialLink, public testing::WithParamInterface<Flood> {};

// The device answers the read command and then sends what the case says, one
// block per answer, until the host cancels or it has sent it all. The host
// stops it as soon as it passes what a file of that name may be, and says why.
TEST_P(SerialLinkFlood, IsStoppedAsSoonAsItPassesTheBound) {
    const Flood& f = GetParam();
    std::atomic<std::size_t> dataBlocks{0};
    std::thread device([&] {
        auto until = [&](auto wanted) {
            std::uint8_t b = 0;
            while (!stop_) {
                if (pair_.b.read(&b, 1, 50) == 1 && wanted(b)) return b;
            }
            return std::uint8_t{0};
        };
        until([](std::uint8_t b) { return b == '\r'; });
        pair_.b.write(bytesOf("OK " + std::string(stepToken(f.step)) + "\r\n"));
        until([](std::uint8_t b) { return b == 'C'; });
        for (std::size_t h = 0; h < f.headers.size() && !stop_; ++h) {
            std::string text = f.headers[h];
            const auto blank = text.find(' ');
            Bytes header(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(blank, text.size())));
            header.push_back(0);
            if (blank != std::string::npos) header.insert(header.end(), text.begin() + blank + 1, text.end());
            pair_.b.write(test::ymodemBlock(0, header, 128));
            if (until([](std::uint8_t b) { return b == 0x06 || b == 0x18; }) != 0x06) return;
            until([](std::uint8_t b) { return b == 'C'; });
            const std::size_t count = h == 0 ? f.blocks : 1;
            for (std::size_t n = 1; n <= count && !stop_; ++n) {
                pair_.b.write(test::ymodemBlock(static_cast<std::uint8_t>(n), Bytes(1024, 0x55), 1024));
                ++dataBlocks;
                if (until([](std::uint8_t b) { return b == 0x06 || b == 0x18; }) != 0x06) return;
            }
            pair_.b.write(Bytes{0x04});
            until([](std::uint8_t b) { return b == 0x15; });
            pair_.b.write(Bytes{0x04});
            if (until([](std::uint8_t b) { return b == 0x06 || b == 0x18; }) != 0x06) return;
            until([](std::uint8_t b) { return b == 'C'; });
        }
    });
    std::vector<DeviceFile> files;
    for (const char* name : {"firmware.sim", "bank.bin", "bank2.bin"}) {
        if (f.step == UpdateStep::ReadFirmware ? std::string(name) == "firmware.sim" : std::string(name) != "firmware.sim")
            files.push_back({name, {}});
    }
    const LinkResult r = receive(f.step, files);
    stop_ = true;
    device.join();
    EXPECT_EQ(r.code, UpdaterExit::Readback_Differs) << r.reason;
    EXPECT_NE(r.reason.find(f.reason), std::string::npos) << r.reason;
    // Stopped at the bound, not at the end of what the device had.
    EXPECT_LE(dataBlocks.load(), std::min<std::size_t>(f.blocks, 35)) << r.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialLinkFlood,
    testing::Values(
        Flood{"SizelessBank2BeyondItsSize", UpdateStep::ReadConfiguration, {"bank2.bin"}, 200,
              "the device sent more than the 34816 bytes bank2.bin may hold"},
        Flood{"AnnouncedTooLarge", UpdateStep::ReadConfiguration, {"bank2.bin 40000"}, 40,
              "the device announced 40000 bytes of bank2.bin, more than the 34816"},
        Flood{"FirmwareAnnouncedTooLarge", UpdateStep::ReadFirmware, {"firmware.sim 4194305"}, 1,
              "more than the 4194304 it may hold"},
        Flood{"AFileOfNoStep", UpdateStep::ReadConfiguration, {"bank2.bin 1024", "other.bin 10"}, 1,
              "the device sent other.bin, which is no file of PR"},
        Flood{"AFileTwice", UpdateStep::ReadConfiguration, {"bank2.bin 1024", "bank2.bin 1024"}, 1,
              "the device sent bank2.bin twice"}),
    [](const testing::TestParamInfo<Flood>& info) { return std::string(info.param.name); });

// The simulated device holds a file of no announced size to what a file of its
// name may be as it comes, not once it is whole.
TEST_F(SerialLink, TheDeviceStopsASizelessFileAtItsBound) {
    startDevice();
    auto until = [&](auto wanted) {
        std::uint8_t b = 0;
        for (int idle = 0; idle < 100;) {
            if (pair_.a.read(&b, 1, 50) != 1) {
                ++idle;
                continue;
            }
            if (wanted(b)) return b;
        }
        return std::uint8_t{0};
    };
    pair_.a.write(bytesOf("PW\r"));
    ASSERT_EQ(until([](std::uint8_t b) { return b == 'C'; }), 'C');
    Bytes header = bytesOf("bank2.bin");
    header.push_back(0);
    pair_.a.write(test::ymodemBlock(0, header, 128));
    ASSERT_EQ(until([](std::uint8_t b) { return b == 0x06; }), 0x06);
    ASSERT_EQ(until([](std::uint8_t b) { return b == 'C'; }), 'C');
    int blocks = 0;
    for (int n = 1; n <= 200; ++n) {
        pair_.a.write(test::ymodemBlock(static_cast<std::uint8_t>(n), Bytes(1024, 0x55), 1024));
        ++blocks;
        if (until([](std::uint8_t b) { return b == 0x06 || b == 0x18; }) != 0x06) break;
    }
    EXPECT_EQ(blocks, 35);
    EXPECT_NE(deviceLog().find("refused bank2.bin: more than 34816 bytes"), std::string::npos) << deviceLog();
    EXPECT_FALSE(fs::exists(folder_ / "bank2.bin"));

    // A name the host sends reaches the device's log as text.
    pair_.a.write(bytesOf("PW\r"));
    ASSERT_EQ(until([](std::uint8_t b) { return b == 'C'; }), 'C');
    Bytes hostile = bytesOf("bank\x1b[2J.bin");
    hostile.push_back(0);
    pair_.a.write(test::ymodemBlock(0, hostile));
    until([](std::uint8_t b) { return b == 0x18; });
    EXPECT_EQ(deviceLog().find('\x1b'), std::string::npos) << deviceLog();
    EXPECT_NE(deviceLog().find("bank\\x1B[2J.bin: not a file of PW"), std::string::npos) << deviceLog();
}

struct LineFault {
    const char* name;
    bool towardsDevice;  // else towards the host
    UpdateStep step;
    std::function<bool(std::size_t index, std::uint8_t& byte)> fault;
};

class SerialLinkLineFault : public SerialLink, public testing::WithParamInterface<LineFault> {};

// A line that drops or changes bytes: of the command line (sent again), of
// the answer (the device answers the repeat again, inside its batch) and of
// the batch itself (YMODEM's retries).
TEST_P(SerialLinkLineFault, StillCompletes) {
    const LineFault& f = GetParam();
    putState("firmware.sim", firmware);
    putState("bank.bin", test::validBank());
    putState("bank2.bin", test::validBank2());
    (f.towardsDevice ? pair_.toB : pair_.toA).setFault(f.fault);
    startDevice();
    LinkResult r;
    if (f.step == UpdateStep::WriteFirmware) {
        const Bytes other = test::randomBytes(3000, 99);
        r = send(f.step, {{"firmware.sim", other}});
        EXPECT_EQ(stateFile("firmware.sim"), other);
    } else if (f.step == UpdateStep::WriteConfiguration) {
        putState("bank.bin", bytesOf("old"));
        r = send(f.step, {{"bank.bin", test::validBank()}, {"bank2.bin", test::validBank2()}});
        EXPECT_EQ(stateFile("bank.bin"), test::validBank());
    } else {
        std::vector<DeviceFile> files{{"firmware.sim", {}}};
        if (f.step == UpdateStep::ReadConfiguration) files = {{"bank.bin", {}}, {"bank2.bin", {}}};
        r = receive(f.step, files);
        if (f.step == UpdateStep::ReadFirmware) EXPECT_EQ(files[0].bytes, firmware);
        else EXPECT_EQ(files[1].bytes, test::validBank2());
    }
    EXPECT_TRUE(r.ok()) << r.reason << "\n" << deviceLog();
}

bool dropAt(std::size_t index, std::size_t at) { return index != at; }

INSTANTIATE_TEST_SUITE_P(
    Faults, SerialLinkLineFault,
    testing::Values(
        LineFault{"CommandLosesItsCarriageReturn", true, UpdateStep::WriteFirmware,
                  [](std::size_t i, std::uint8_t&) { return dropAt(i, 2); }},
        LineFault{"CommandLosesALetter", true, UpdateStep::ReadFirmware,
                  [](std::size_t i, std::uint8_t&) { return dropAt(i, 0); }},
        LineFault{"AnswerToAWriteLosesALetter", false, UpdateStep::WriteFirmware,
                  [](std::size_t i, std::uint8_t&) { return dropAt(i, 1); }},
        LineFault{"AnswerToAWriteLosesItsLineFeed", false, UpdateStep::WriteConfiguration,
                  [](std::size_t i, std::uint8_t&) { return dropAt(i, 6); }},
        LineFault{"AnswerToAReadLosesALetter", false, UpdateStep::ReadConfiguration,
                  [](std::size_t i, std::uint8_t&) { return dropAt(i, 1); }},
        LineFault{"BatchTowardsTheDeviceDropsBytes", true, UpdateStep::WriteConfiguration,
                  [](std::size_t i, std::uint8_t&) { return i < 10 || i % 4000 != 1234; }},
        LineFault{"BatchTowardsTheHostChangesBytes", false, UpdateStep::ReadFirmware,
                  [](std::size_t i, std::uint8_t& b) {
                      if (i > 10 && i % 1500 == 700) b ^= 0x40;
                      return true;
                  }}),
    [](const testing::TestParamInfo<LineFault>& info) { return std::string(info.param.name); });

// Stop is looked at between the session's reads, each of which waits a
// bounded time, so a session told to stop in the middle of a batch ends
// within one such wait.
TEST_F(SerialLink, StopEndsTheSessionInABatchToo) {
    startDevice();
    SerialLinkOptions o = hostOptions();
    o.ymodem.retries = 2;
    SerialDeviceLink link(pair_.a, "/dev/ttyTEST", o);
    const TransferProgress stopMidway = [&](const std::string&, std::uint64_t done, std::uint64_t) {
        if (done >= 4096) stop_ = true;
    };
    const LinkResult r = link.send(UpdateStep::WriteFirmware, {{"firmware.sim", test::randomBytes(40000, 3)}},
                                   stopMidway);
    EXPECT_EQ(r.code, UpdaterExit::No_Answer) << r.reason;
    device_.join();
    ASSERT_TRUE(deviceEnded_);
    // At most the read that had begun as stop was set, none started after it.
    EXPECT_LE(deviceLine_.readsAfterStop.load(), 1);
    EXPECT_LE(deviceLine_.longestWaitMs.load(), 200);
    EXPECT_FALSE(fs::exists(folder_ / "firmware.sim"));
}

// ---- What the device keeps, when the host hears of it ----------------------

struct Kept {
    const char* name;
    UpdateStep step;
    std::vector<DeviceFile> files;
};

const Kept keptCases[] = {
    {"Firmware", UpdateStep::WriteFirmware, {{"firmware.sim", test::randomBytes(3000, 5)}}},
    {"Configuration", UpdateStep::WriteConfiguration, {{"bank.bin", test::validBank()}, {"bank2.bin", test::validBank2()}}},
};

class SerialLinkKeeping : public SerialLink, public testing::WithParamInterface<Kept> {
protected:
    void SetUp() override {
        putState("firmware.sim", bytesOf("old firmware"));
        putState("bank.bin", bytesOf("old bank"));
        putState("bank2.bin", bytesOf("old bank2"));
    }
};

// A write reported done has its files on the device already: the device
// acknowledges the batch's end only once it has kept them.
TEST_P(SerialLinkKeeping, TheFilesAreKeptWhenTheWriteReportsDone) {
    startDevice();
    const LinkResult r = send(GetParam().step, GetParam().files);
    ASSERT_TRUE(r.ok()) << r.reason << "\n" << deviceLog();
    for (const DeviceFile& f : GetParam().files) EXPECT_EQ(stateFile(f.name), f.bytes) << f.name;
}

// A device that cannot keep the batch refuses its end: the host reports the
// write as refused with the device's reason, and the old files stay.
TEST_P(SerialLinkKeeping, AStoreThatFailsAtTheEndOfTheBatchFailsTheWrite) {
    StoreThatFails full(store_, "the flash is full");
    startDevice(&full);
    const LinkResult r = send(GetParam().step, GetParam().files);
    EXPECT_EQ(r.code, UpdaterExit::Refused) << r.reason;
    EXPECT_EQ(r.reason, "the device refused cannot keep the files: the flash is full");
    EXPECT_EQ(stateFile("firmware.sim"), bytesOf("old firmware"));
    EXPECT_EQ(stateFile("bank.bin"), bytesOf("old bank"));
    EXPECT_EQ(stateFile("bank2.bin"), bytesOf("old bank2"));
    const std::string log = deviceLog();
    EXPECT_NE(log.find("cannot keep the files: the flash is full"), std::string::npos) << log;
    EXPECT_EQ(log.find(": kept"), std::string::npos) << log;

    // The device is back at its command lines.
    std::vector<DeviceFile> fw{{"firmware.sim", {}}};
    const LinkResult again = receive(UpdateStep::ReadFirmware, fw);
    EXPECT_TRUE(again.ok()) << again.reason << "\n" << deviceLog();
    EXPECT_EQ(fw[0].bytes, bytesOf("old firmware"));
}

INSTANTIATE_TEST_SUITE_P(Steps, SerialLinkKeeping, testing::ValuesIn(keptCases),
                         [](const testing::TestParamInfo<Kept>& info) { return std::string(info.param.name); });

}  // namespace
