#include <gtest/gtest.h>

// Asio's serial port over pseudo-terminals: socat pairs with our device side
// or lrzsz's rz on the far end, and the simulator's own pseudo-terminal.
// POSIX only.
#ifndef _WIN32

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/asio_serial_channel.h"
#include "tests/support/file_contents.h"
#include "tests/support/pty_pair.h"
#include "tests/support/random_bytes.h"
#include "tests/support/temp_folder.h"
#include "platform/fd_byte_channel.h"
#include "platform/pty_port.h"
#include "update/serial_link.h"
#include "simulator/simulated_device.h"
#include "update/ymodem.h"

using namespace raduvaviri;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

using test::fileBytes;
using test::randomBytes;
using test::readText;

SerialLinkOptions hostOptions() {
    SerialLinkOptions o;
    o.answerTimeoutMs = 500;
    o.ymodem.startTimeoutMs = 5000;
    o.ymodem.answerTimeoutMs = 2000;
    return o;
}

// The simulated device serving a channel on a thread of its own until it goes.
class Device {
public:
    explicit Device(ByteChannel& channel) {
        thread_ = std::thread([this, &channel] {
            SerialSessionOptions o;
            o.ymodem.answerTimeoutMs = 2000;
            o.ymodem.startTimeoutMs = 5000;
            serveSerialSession(channel, store_, stop_, o);
        });
    }
    ~Device() {
        stop_ = true;
        thread_.join();
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const fs::path& folder() const { return folder_.path(); }

private:
    test::TempFolder folder_{"serial-device"};
    SimulatedDevice store_{folder_.path()};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A firmware written and read back, through whatever channel the host has.
void firmwareRoundTrip(ByteChannel& host, const std::string& port, const Device& device, unsigned seed) {
    SerialDeviceLink link(host, port, hostOptions());
    const Bytes firmware = randomBytes(20000, seed);
    LinkResult r = link.send(UpdateStep::WriteFirmware, {{"firmware.sim", firmware}}, {});
    ASSERT_TRUE(r.ok()) << r.reason;
    std::vector<DeviceFile> back{{"firmware.sim", {}}};
    r = link.receive(UpdateStep::ReadFirmware, back, {});
    ASSERT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(back[0].bytes, firmware);
    // Kept before the device read the next command line.
    EXPECT_EQ(fileBytes(device.folder() / "firmware.sim"), firmware);
}

TEST(AsioSerialChannel, OpeningWhatIsNoPortFailsWithTheReason) {
    test::TempFolder folder("asio-open");
    const fs::path file = folder.write("plain", "not a terminal");
    struct Case {
        fs::path path;
        std::string reasonPart;
    };
    const Case cases[] = {{folder / "ttyUSB9", "the port " + (folder / "ttyUSB9").string() + " does not exist"},
                          {file, "cannot open the port " + file.string() + ": "},
                          {folder.path(), "cannot open the port " + folder.path().string()}};
    for (const Case& c : cases) {
        AsioSerialChannel channel;
        std::string error;
        EXPECT_FALSE(channel.open(c.path.string(), error)) << c.path;
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
        EXPECT_FALSE(channel.isOpen());
        std::uint8_t b = 0;
        EXPECT_EQ(channel.read(&b, 1, 10), 0u);
        EXPECT_FALSE(channel.write(Bytes{1}));
    }
}

class AsioOverSocat : public testing::Test {
protected:
    void SetUp() override {
        if (!pair_.ready()) GTEST_SKIP() << pair_.problem();
        std::string error;
        ASSERT_TRUE(host_.open(pair_.a().string(), error)) << error;
    }
    // The far end, for the tests that serve it themselves.
    void openFarEnd() {
        far_ = ::open(pair_.b().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(far_, 0);
        std::string error;
        ASSERT_TRUE(setRawTerminal(far_, 115200, &error)) << error;
    }
    void TearDown() override {
        if (far_ >= 0) ::close(far_);
    }

    test::PtyPair pair_;
    AsioSerialChannel host_;
    int far_ = -1;
};

TEST_F(AsioOverSocat, ReadsWithinItsTimeOutWritesAndPurges) {
    ASSERT_NO_FATAL_FAILURE(openFarEnd());
    FdByteChannel far(far_);
    std::uint8_t buffer[64] = {};
    const auto start = Clock::now();
    EXPECT_EQ(host_.read(buffer, sizeof buffer, 150), 0u);
    const auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(140));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));

    ASSERT_TRUE(host_.write(Bytes{'a', 'b', 0, 0xFF}));
    Bytes got;
    while (got.size() < 4) {
        const std::size_t n = far.read(buffer, sizeof buffer, 1000);
        ASSERT_GT(n, 0u);
        got.insert(got.end(), buffer, buffer + n);
    }
    EXPECT_EQ(got, (Bytes{'a', 'b', 0, 0xFF}));

    // Bytes written at once go through socat at once: the first of them read
    // proves that the rest wait in the port, which the purge then drops.
    ASSERT_TRUE(far.write(Bytes{'>', 's', 't', 'a', 'l', 'e'}));
    ASSERT_EQ(host_.read(buffer, 1, 1000), 1u);
    EXPECT_EQ(buffer[0], '>');
    host_.purge();
    ASSERT_TRUE(far.write(Bytes{'n'}));
    ASSERT_EQ(host_.read(buffer, sizeof buffer, 1000), 1u);
    EXPECT_EQ(buffer[0], 'n');
}

TEST_F(AsioOverSocat, TheUpdatersLinkAgainstTheDeviceSide) {
    ASSERT_NO_FATAL_FAILURE(openFarEnd());
    FdByteChannel far(far_);
    Device device(far);
    SerialDeviceLink link(host_, pair_.a().string(), hostOptions());
    LinkResult r = link.send(UpdateStep::WriteConfiguration,
                             {{"bank.bin", Bytes(16, 0xEE)}, {"bank2.bin", Bytes(34816, 0)}}, {});
    EXPECT_EQ(r.code, UpdaterExit::Refused) << r.reason;
    EXPECT_EQ(r.reason.rfind("the device refused bank.bin: ", 0), 0u) << r.reason;
    EXPECT_FALSE(fs::exists(device.folder() / "bank.bin"));
    firmwareRoundTrip(host_, pair_.a().string(), device, 5);
}

TEST_F(AsioOverSocat, RzReceivesWhatOurSenderSends) {
    if (!test::onPath("rz")) GTEST_SKIP() << "lrzsz is not installed (scripts/deps.sh installs it)";
    const fs::path target = pair_.folder() / "received";
    fs::create_directories(target);
    test::ChildProcess rz({"/bin/sh", "-c", test::rzScript(target, pair_.b())}, pair_.folder() / "rz.log");
    ASSERT_TRUE(rz.started());
    const std::vector<DeviceFile> files{{"bank.bin", randomBytes(3000, 1)}, {"firmware.sim", randomBytes(70000, 2)}};
    YmodemOptions options;
    options.startTimeoutMs = 20000;
    const YmodemResult result = sendYmodem(host_, files, options);
    const std::string log = readText(pair_.folder() / "rz.log");
    EXPECT_TRUE(result.ok()) << result.reason << "\n" << log;
    EXPECT_EQ(rz.wait(std::chrono::seconds(20)), 0) << log;
    for (const DeviceFile& file : files) EXPECT_EQ(fileBytes(target / file.name), file.bytes) << file.name;
}

// The simulator's own port: a pseudo-terminal it makes, which the updater
// opens by its path, closes, and opens again for the next run.
// A host that stops reading must not hold the simulator's writes for good
// (it would then not stop on SIGTERM): a write with no room gives up.
TEST(PtyPort, AWriteNobodyReadsGivesUp) {
    PtyPort port;
    std::string error;
    ASSERT_TRUE(port.open(error)) << error;
    const std::vector<std::uint8_t> chunk(4096, 'x');
    const auto start = std::chrono::steady_clock::now();
    bool failed = false;
    for (int i = 0; i < 256 && !failed; ++i) failed = !port.channel().write(chunk);  // up to 1 MiB
    EXPECT_TRUE(failed) << "a terminal nobody reads took a mebibyte";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The device's side of a channel, counting the reads that came back empty.
class CountingChannel : public ByteChannel {
public:
    explicit CountingChannel(ByteChannel& inner) : inner_(inner) {}
    bool write(std::span<const std::uint8_t> bytes) override { return inner_.write(bytes); }
    std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        const std::size_t n = inner_.read(buffer, size, timeoutMs);
        if (n == 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++emptyReads_;
            changed_.notify_all();
        }
        return n;
    }
    void purge() override { inner_.purge(); }
    // Waits until count more reads have come back empty; false after the safety limit.
    bool awaitEmptyReads(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        const int until = emptyReads_ + count;
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return emptyReads_ >= until; });
    }

private:
    ByteChannel& inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int emptyReads_ = 0;
};

TEST(PtyPort, ServesAHostThatComesAndGoes) {
    PtyPort port;
    std::string error;
    ASSERT_TRUE(port.open(error)) << error;
    EXPECT_EQ(port.slavePath().rfind("/dev/pts/", 0), 0u) << port.slavePath();
    CountingChannel deviceSide(port.channel());
    Device device(deviceSide);
    for (unsigned run = 0; run < 2; ++run) {
        AsioSerialChannel host;
        ASSERT_TRUE(host.open(port.slavePath(), error)) << error;
        firmwareRoundTrip(host, port.slavePath(), device, 10 + run);
        host.close();
        // No host while the simulator waits for bytes a few times: it keeps serving.
        ASSERT_TRUE(deviceSide.awaitEmptyReads(3));
    }
}

}  // namespace

#endif
