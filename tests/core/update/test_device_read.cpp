// raduvaviri-cli read and verify against the converter simulator in both
// forms and against tftpd-hpa: what comes back, the project made of it, the
// difference printed, and the updaters' exit codes.
#include <gtest/gtest.h>

#if defined(RADUVAVIRI_CLI) && defined(RADUVAVIRI_SIM) && !defined(_WIN32)

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "../image/image_round_trip_support.h"
#include "image/image_builder.h"
#include "tests/core/simulator/tftp_test_support.h"
#include "tests/support/file_contents.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_folder.h"
#include "update/update_status.h"
#include "update/update_stop.h"

using namespace raduvaviri;
namespace fs = std::filesystem;

namespace {

// Gives each test a small project on disk, the images built from it and a work folder of its own.
// The tests run the command-line tool as a separate process and judge it by exit code, output and
// the files it leaves.
class DeviceRead : public ::testing::Test {
protected:
    DeviceRead() : project(test::documentsOf(test::smallProject())) {
        auto builder = std::make_unique<ImageBuilder>();
        images = test::buildImagesOf(project, *builder);
    }

    test::ToolRun cli(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), RADUVAVIRI_CLI);
        // The counter gives each run its own output file, cli1.out, cli2.out and so on, so a later
        // run does not write over an earlier one's.
        return test::runTool(arguments, work.path() / ("cli" + std::to_string(++runs) + ".out"));
    }
    // The device holds the project's images and a firmware.
    void seed(const fs::path& folder) {
        fs::create_directories(folder);
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete before another process reads it.
        std::ofstream(folder / "bank.bin", std::ios::binary) << images.bank;
        std::ofstream(folder / "bank2.bin", std::ios::binary) << images.bank2;
        std::ofstream(folder / "firmware.sim", std::ios::binary) << "firmware of the device";
    }
    // Serves the folder "device" in the work folder, which is the one the tests pass to seed. A
    // simulator that does not get ready is reported with its output, and the test goes on to its
    // own checks.
    std::unique_ptr<test::SimProcess> startSim() {
        auto sim = std::make_unique<test::SimProcess>(RADUVAVIRI_SIM, work.path() / "device", test::SimProcess::Options{});
        EXPECT_TRUE(sim->ready()) << sim->output();
        return sim;
    }
    // Gives two words, the option and its value, so a test can place device[0] and device[1]
    // anywhere among its arguments. The port and the serial device come from the running
    // simulator, not from fixed numbers.
    static std::vector<std::string> deviceOf(bool serial, const test::SimProcess& sim) {
        if (serial) return {"--serial", sim.serialDevice()};
        return {"--tcp", "127.0.0.1:" + std::to_string(sim.tftpPort())};
    }

    test::TemporaryFolder work{"device-read"};
    test::TempProject project;
    test::Images images;
    int runs = 0;
};

// The parameter picks the link: true for serial, false for TCP/IP.
class DeviceReadByForm : public DeviceRead, public ::testing::WithParamInterface<bool> {};

TEST_P(DeviceReadByForm, ReadKeepsTheImagesAndMakesAProjectThatBuildsThem) {
    const bool serial = GetParam();
    // The constructor does not look at the result of the build, so a failed one is caught here,
    // before its images go to the device.
    ASSERT_TRUE(images.ok) << images.error;
    seed(work.path() / "device");
    auto sim = startSim();
    const fs::path out = work.path() / "read";
    std::vector<std::string> args{"read", "--firmware"};
    for (const std::string& a : deviceOf(serial, *sim)) args.push_back(a);
    args.push_back(out.string());
    const test::ToolRun r = cli(args);
    // Asserted, because the checks below look at files that a failed read need not have left.
    ASSERT_EQ(r.exitCode, 0) << r.output << sim->output();

    EXPECT_EQ(test::readText(out / "bin" / "bank2.bin"), images.bank2);
    // Over TFTP the device gives bank2.bin alone.
    EXPECT_EQ(fs::exists(out / "bin" / "bank.bin"), serial);
    if (serial) {
        EXPECT_EQ(test::readText(out / "bin" / "bank.bin"), images.bank);
    }
    // This file comes only because of --firmware. Its content is plain text, so the read has to
    // pass the bytes on without judging them.
    EXPECT_EQ(test::readText(out / "bin" / "firmware.sim"), "firmware of the device");
    for (const char* document : {"ParGen.xml", "Receive_Frame.xml", "Receive_Info.xml", "Send_Frame.xml", "Send_Info.xml"})
        EXPECT_TRUE(fs::exists(out / document)) << document;
    const auto status = readUpdateStatus(out / "bin");
    // The status is dereferenced below, so the test cannot go on without one.
    ASSERT_TRUE(status);
    EXPECT_EQ(status->state, UpdateState::Succeeded);
    EXPECT_EQ(status->exitCode, 0);
    // Both steps are listed, FR for the firmware and PR for the configuration.
    EXPECT_NE(status->message.find("Read complete: FR PR"), std::string::npos) << status->message;

    // The project made builds what the device holds: diff finds nothing.
    const test::ToolRun same = cli({"diff", out.string(), (out / "bin").string()});
    EXPECT_EQ(same.exitCode, 0) << same.output;
    // A folder that holds a project is not written over.
    const test::ToolRun again = cli({"read", deviceOf(serial, *sim)[0], deviceOf(serial, *sim)[1], out.string()});
    EXPECT_EQ(again.exitCode, 3) << again.output;
    EXPECT_NE(again.output.find("holds a project already"), std::string::npos) << again.output;
    EXPECT_EQ(sim->stop(), 0);
}

TEST_P(DeviceReadByForm, VerifyTellsTheSameFromEachDifference) {
    const bool serial = GetParam();
    seed(work.path() / "device");
    auto sim = startSim();
    const std::vector<std::string> device = deviceOf(serial, *sim);
    // verify reads the device itself and compares what it holds with what the project builds, so
    // no read has to come before it.
    const test::ToolRun same = cli({"verify", project.dir().string(), device[0], device[1]});
    EXPECT_EQ(same.exitCode, 0) << same.output << sim->output();
    EXPECT_NE(same.output.find("A and B build the same images"), std::string::npos) << same.output;

    // Only the project on disk changes; the device keeps the images it was seeded with.
    // Differences are printed as project -> device, so a Dimension set to 3 here against the 2 on
    // the device reads "3 -> 2".
    test::ProjectRecipe changed = test::smallProject();
    changed.general->Can_Baud = 6;
    changed.receive[0][RuleField::Dimension] = "3";
    test::TempProject other(test::documentsOf(changed));
    const test::ToolRun differs = cli({"verify", other.dir().string(), device[0], device[1]});
    // Exit code 1 stands for a difference found. A device that refuses gives 5 and one that does
    // not answer gives 4, as the tests below show.
    EXPECT_EQ(differs.exitCode, 1) << differs.output;
    EXPECT_NE(differs.output.find("CAN Baudrate: 500K -> 250K"), std::string::npos) << differs.output;
    EXPECT_NE(differs.output.find("receive rule 0x181 (11 bits): Dimension 3 -> 2"), std::string::npos)
        << differs.output;
    EXPECT_EQ(sim->stop(), 0);
}

TEST_P(DeviceReadByForm, ADeviceWithoutConfigurationRefusesAndAStopRequestIsObeyed) {
    const bool serial = GetParam();
    // There is no seed before this, so the simulator has no files to give.
    auto sim = startSim();
    const std::vector<std::string> device = deviceOf(serial, *sim);
    const test::ToolRun read = cli({"read", device[0], device[1], (work.path() / "empty").string()});
    EXPECT_EQ(read.exitCode, 5) << read.output;
    // The serial read misses bank.bin first. Over TCP/IP only bank2.bin is read, so that is the
    // name in the message.
    EXPECT_NE(read.output.find(serial ? "no bank.bin on the device" : "no bank2.bin on the device"), std::string::npos)
        << read.output;
    // A refused read must not leave a project behind, since a later read into the same folder
    // would then be turned away.
    EXPECT_FALSE(fs::exists(work.path() / "empty" / "ParGen.xml"));
    const test::ToolRun verify = cli({"verify", project.dir().string(), device[0], device[1]});
    EXPECT_EQ(verify.exitCode, 5) << verify.output;

    // The configurator's request to stop, there before the read starts: no step runs.
    const fs::path stopped = work.path() / "stopped";
    fs::create_directories(stopped / "bin");
    std::string error;
    // The request lies in the bin folder of the output folder, which is why that is created first.
    // The device is still empty, so a read that reached it would exit with 5; the 7 below shows
    // that the request was seen before.
    ASSERT_TRUE(requestUpdateStop(stopped / "bin", 0, error)) << error;
    const test::ToolRun cancelled = cli({"read", device[0], device[1], stopped.string()});
    EXPECT_EQ(cancelled.exitCode, 7) << cancelled.output;
    const auto status = readUpdateStatus(stopped / "bin");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->cancelled);
    EXPECT_EQ(sim->stop(), 0);
}

// Bool() runs each test once per link, and the name function turns the parameter into "tcp" or
// "serial" in the test's name.
INSTANTIATE_TEST_SUITE_P(Forms, DeviceReadByForm, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "serial" : "tcp"; });

TEST_F(DeviceRead, NoDeviceAnswers) {
    const fs::path out = work.path() / "silent";
    // The port is a free one with nothing listening on it, and the short time-out keeps the test
    // from waiting out the normal one.
    const test::ToolRun tcp = cli({"read", "--answer-timeout-ms=300", "--tcp",
                                   "127.0.0.1:" + std::to_string(test::freeUdpPort()), out.string()});
    EXPECT_EQ(tcp.exitCode, 4) << tcp.output;
    EXPECT_NE(tcp.output.find("no answer from 127.0.0.1"), std::string::npos) << tcp.output;
    // A serial port that cannot be opened ends with the same exit code as a device that stays
    // silent.
    const test::ToolRun serial = cli({"verify", project.dir().string(), "--serial", "/dev/ttyNOSUCH9"});
    EXPECT_EQ(serial.exitCode, 4) << serial.output;
    EXPECT_NE(serial.output.find("Cannot open the port /dev/ttyNOSUCH9"), std::string::npos) << serial.output;
}

TEST_F(DeviceRead, WrongArgumentsExitWithTwoBeforeAnyLink) {
    const std::string out = (work.path() / "out").string();
    const std::string dir = project.dir().string();
    // A UDP port has to be plain decimal: 0 and 70000 are out of range, while +80 and 0x50 are
    // refused for their form, though both spell 80. Options also belong to their command:
    // --firmware is refused for verify, and diff does not know --tcp.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"read", out}, "give the device with --tcp ADDRESS[:PORT] or --serial PORT"},
        {{"read", "--tcp", "127.0.0.1", "--serial", "/dev/ttyS0", out}, "give the device with"},
        {{"read", "--tcp", "300.1.1.1", out}, "\"300.1.1.1\" is not an IPv4 address"},
        {{"read", "--tcp=127.0.0.1:0", out}, "\"0\" is not a UDP port"},
        {{"read", "--tcp", "127.0.0.1:70000", out}, "\"70000\" is not a UDP port"},
        {{"read", "--tcp", "127.0.0.1:+80", out}, "\"+80\" is not a UDP port"},
        {{"read", "--tcp", "127.0.0.1:0x50", out}, "\"0x50\" is not a UDP port"},
        {{"read", "--tcp", "127.0.0.1"}, "read takes --tcp or --serial and one OUT_DIR"},
        {{"read", "--retries=0", "--tcp", "127.0.0.1", out}, "unknown option \"--retries=0\""},
        {{"verify", "--firmware", dir, "--tcp", "127.0.0.1"}, "--firmware is read's"},
        {{"verify", (work.path() / "none").string(), "--tcp", "127.0.0.1"}, "does not exist"},
        {{"diff", "--tcp", "127.0.0.1", dir, dir}, "unknown option \"--tcp\""},
    };
    for (const auto& c : cases) {
        const test::ToolRun r = cli(c.args);
        // Each case has at least two arguments, so args[1] exists even for the shortest one.
        EXPECT_EQ(r.exitCode, 2) << c.args[1] << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    // No case may have got as far as creating the output folder.
    EXPECT_FALSE(fs::exists(out));
}

// Against a TFTP server nobody here wrote, serving what a test puts in its folder.
class DeviceReadFromTftpdHpa : public DeviceRead {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body does not run, so a machine without the
        // server, or a run without root, reports a skip and not a failure.
        if (::access(test::Tftpd, X_OK) != 0) GTEST_SKIP() << test::Tftpd << " is not installed (scripts/deps.sh installs it)";
        if (::geteuid() != 0) GTEST_SKIP() << "in.tftpd --secure changes its root folder, which needs root";
        ::chmod(root.path().c_str(), 0777);
    }
    test::TemporaryFolder root{"tftpd-root"};
    // The log is kept out of the served folder, so that holds only what the test puts there.
    test::TemporaryFolder logs{"tftpd-log"};
};

TEST_F(DeviceReadFromTftpdHpa, ReadsWhatItServesAndRefusesImagesNoBuildGives) {
    std::ofstream(root.path() / "bank2.bin", std::ios::binary) << images.bank2;
    ::chmod((root.path() / "bank2.bin").c_str(), 0644);
    test::TftpdHpa server(root.path(), logs.path() / "tftpd.log", {});
    ASSERT_TRUE(server.ready()) << server.output();
    const std::string device = "127.0.0.1:" + std::to_string(server.port());

    const fs::path out = work.path() / "read";
    const test::ToolRun read = cli({"read", "--tcp", device, out.string()});
    ASSERT_EQ(read.exitCode, 0) << read.output << server.output();
    EXPECT_EQ(test::readText(out / "bin" / "bank2.bin"), images.bank2);
    EXPECT_EQ(cli({"diff", out.string(), (out / "bin").string()}).exitCode, 0);
    // The project made from the read and the one the images were built from must both match the
    // same bank2.bin.
    EXPECT_EQ(cli({"diff", project.dir().string(), (out / "bin").string()}).exitCode, 0);
    const test::ToolRun same = cli({"verify", project.dir().string(), "--tcp", device});
    EXPECT_EQ(same.exitCode, 0) << same.output;

    // Bytes of the right size that no build gives: kept, but no project is made of them.
    std::ofstream(root.path() / "bank2.bin", std::ios::binary | std::ios::trunc) << std::string(images.bank2.size(), '\0');
    const fs::path junk = work.path() / "junk";
    const test::ToolRun refused = cli({"read", "--tcp", device, junk.string()});
    // The transfer itself worked, so this is neither a refusal (5) nor a silent device (4).
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("no build's images"), std::string::npos) << refused.output;
    // The bytes are kept for a look at them even though no project could be made, which the
    // missing Receive_Frame.xml confirms.
    EXPECT_EQ(fs::file_size(junk / "bin" / "bank2.bin"), images.bank2.size());
    EXPECT_FALSE(fs::exists(junk / "Receive_Frame.xml"));
    const test::ToolRun differs = cli({"verify", project.dir().string(), "--tcp", device});
    // verify gives the code of a difference here too, and only the message tells images that
    // cannot be read back as a project from images that merely differ.
    EXPECT_EQ(differs.exitCode, 1) << differs.output;
    EXPECT_NE(differs.output.find("The device holds images that no build gives"), std::string::npos) << differs.output;
}

}  // namespace

#endif
