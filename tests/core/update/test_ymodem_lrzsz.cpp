/*
 * Exchanges a batch of files with the lrzsz programs over a pseudo-terminal pair, once in each
 * direction. The fixture opens one end for our code and the child process uses the other, so the
 * child is started first and its exit status is checked after our side has finished. Its output
 * goes to a log in the temporary folder, which the failure messages quote.
 */
#include <gtest/gtest.h>

// lrzsz (rz, sz) on the far end of a socat pseudo-terminal pair: our sender
// and receiver against an implementation written elsewhere. POSIX only.
#ifndef _WIN32

#include <chrono>

#include <fcntl.h>
#include <unistd.h>

#include "platform/fd_byte_channel.h"
#include "update/ymodem.h"
#include "update_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_pair.h"
#include "ymodem_test_support.h"


using namespace raduvaviri;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

class YmodemLrzsz : public testing::Test {
protected:
    void SetUp() override {
        // A skip or a fatal failure here keeps the test body from running, but TearDown still
        // runs; that is why fd_ starts at -1 and is tested before closing.
        for (const char* program : {"socat", "rz", "sz"}) {
            if (!test::onPath(program))
                GTEST_SKIP() << program << " is not installed (scripts/deps.sh installs socat and lrzsz)";
        }
        ASSERT_TRUE(pair_.ready()) << pair_.problem();
        // O_NOCTTY keeps the pseudo-terminal from becoming the test program's controlling
        // terminal.
        fd_ = ::open(pair_.a().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd_, 0);
        std::string error;
        // Raw mode matters for binary data: a terminal in its usual mode echoes input, translates
        // line ends and acts on control bytes such as 0x04, which is EOT here.
        ASSERT_TRUE(setRawTerminal(fd_, 115200, &error)) << error;
    }
    void TearDown() override {
        if (fd_ >= 0) ::close(fd_);
    }

    // Runs an lrzsz program in the given folder with its standard input and
    // output on the far pseudo-terminal; coreutils' timeout bounds it.
    std::unique_ptr<test::ChildProcess> runOnFarEnd(const fs::path& folder, const std::string& command) {
        // exec lets timeout take the shell's place, so the status waited for is that of timeout,
        // which passes on the program's own or gives 124 when the 60 s run out. The paths stand in
        // single quotes and must not contain one.
        const std::string script = "cd '" + folder.string() + "' && exec timeout 60 " + command + " < '" +
                                   pair_.b().string() + "' > '" + pair_.b().string() + "'";
        return std::make_unique<test::ChildProcess>(std::vector<std::string>{"/bin/sh", "-c", script}, folder_ / "lrzsz.log");
    }

    std::string log() const {
        return test::readText(folder_ / "lrzsz.log") + "\n" + pair_.log();
    }

    test::PtyPair pair_;
    test::TemporaryFolder folder_{"ymodem-lrzsz"};
    int fd_ = -1;
};

// 512 KiB is 512 long blocks, so the block number wraps here too, and the empty file sits between
// others to show that the batch goes on after it.
const std::vector<std::pair<std::string, std::size_t>> batch = {
    {"bank.bin", 3072},  {"bank2.bin", 1025}, {"one.bin", 1},
    {"block.bin", 1024}, {"empty.bin", 0},     {"firmware.sim", 512 * 1024}};

std::vector<DeviceFile> batchFiles() {
    std::vector<DeviceFile> files;
    unsigned seed = 11;
    for (const auto& [name, size] : batch) files.push_back({name, test::randomBytes(size, seed++)});
    return files;
}

TEST_F(YmodemLrzsz, RzReceivesWhatOurSenderSends) {
    const fs::path target = folder_ / "received";
    fs::create_directories(target);
    auto rz = std::make_unique<test::ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", test::rzScript(target, pair_.b())}, folder_ / "lrzsz.log");
    ASSERT_TRUE(rz->started());
    const auto files = batchFiles();
    YmodemOptions options;
    // Leaves rz time to start and send its first invitation.
    options.startTimeoutMs = 20000;
    FdByteChannel channel(fd_);
    const YmodemResult result = sendYmodem(channel, files, options);
    EXPECT_TRUE(result.ok()) << result.reason << "\n" << log();
    EXPECT_EQ(rz->wait(std::chrono::seconds(20)), 0) << log();
    for (const auto& file : files) {
        // Checked apart from the contents because empty.bin is expected to hold nothing.
        EXPECT_TRUE(fs::exists(target / file.name)) << file.name;
        const std::string got = test::readText(target / file.name);
        EXPECT_TRUE(Bytes(got.begin(), got.end()) == file.bytes) << file.name << ": " << got.size() << " bytes";
    }
}

TEST_F(YmodemLrzsz, OurReceiverGetsWhatSzSends) {
    const auto files = batchFiles();
    std::string names;
    for (const auto& file : files) {
        test::writeBytes(folder_ / file.name, file.bytes);
        // The names go to the shell unquoted, so those in batch must be free of blanks.
        names += " " + file.name;
    }
    auto sz = runOnFarEnd(folder_.path(), "sz --ymodem" + names);
    ASSERT_TRUE(sz->started());
    std::vector<DeviceFile> received;
    YmodemOptions options;
    options.answerTimeoutMs = 2000;
    FdByteChannel channel(fd_);
    const YmodemResult result = receiveYmodem(
        channel,
        [&](DeviceFile& file) -> std::optional<std::string> {
            received.push_back(std::move(file));
            return std::nullopt;
        },
        options);
    EXPECT_TRUE(result.ok()) << result.reason << "\n" << log();
    EXPECT_EQ(sz->wait(std::chrono::seconds(20)), 0) << log();
    // Fatal because the loop indexes both lists; comparing by position also demands the order in
    // which sz was given the names.
    ASSERT_EQ(received.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(received[i].name, files[i].name);
        EXPECT_TRUE(received[i].bytes == files[i].bytes) << files[i].name << ": " << received[i].bytes.size();
    }
}

}  // namespace

#endif
