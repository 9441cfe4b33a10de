// raduvaviri-cli update against several simulators at once: TCP/IP devices on
// loopback addresses of their own and serial devices on pseudo-terminals, one
// of them refusing an image and one that never answers.
#ifdef RADUVAVIRI_SIM
#ifndef _WIN32
#include <algorithm>

#include "platform/udp_socket.h"
#include "tests/support/file_contents.h"
#include "tests/support/sim_process.h"
#include "tool_run.h"
#include "update/device_files.h"
#include "update/sha256.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    const std::string text = readText(path);
    return {text.begin(), text.end()};
}

constexpr std::string_view Milliseconds_Key = "\"milliseconds\": ";

// Milliseconds vary from run to run: the report is compared without them.
std::string withoutTimes(std::string json) {
    for (std::size_t at = 0; (at = json.find(Milliseconds_Key, at)) != std::string::npos;) {
        at += Milliseconds_Key.size();
        const std::size_t end = json.find_first_not_of("0123456789", at);
        json.replace(at, end - at, "T");
    }
    return json;
}

// A device's time in the report; -1 when it has none.
std::int64_t millisecondsOf(const std::string& json, const std::string& target) {
    const std::size_t entry = json.find("{\"target\": \"" + target + "\"");
    if (entry == std::string::npos) return -1;
    const std::size_t at = json.find(Milliseconds_Key, entry);
    return at == std::string::npos ? -1 : std::stoll(json.substr(at + Milliseconds_Key.size()));
}

class CliUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        const ToolRun firmware = runTool(RADUVAVIRI_SIM, {"--write-firmware", pathText(folder_.path() / "MASTER")});
        ASSERT_EQ(firmware.exitCode, 0) << firmware.err;
    }

    SimProcess& startSim(const std::string& name, SimProcess::Options options) {
        sims_.push_back(std::make_unique<SimProcess>(RADUVAVIRI_SIM, folder_.path() / name, options));
        EXPECT_TRUE(sims_.back()->ready()) << sims_.back()->output();
        return *sims_.back();
    }
    fs::path state(const std::string& name) const { return folder_.path() / name; }
    fs::path firmware() const { return folder_.path() / "MASTER" / Tcp_Firmware_File; }

    TempFolder folder_;
    TempProject project_;
    std::vector<std::unique_ptr<SimProcess>> sims_;
};

TEST_F(CliUpdate, UpdatesEveryDeviceAtOnceAndReportsEachExactly) {
    SimProcess::Options tcp;
    tcp.serial = false;
    tcp.port = Device_Tftp_Port;
    tcp.address = "127.0.0.71";
    startSim("tcp71", tcp);
    tcp.address = "127.0.0.72";
    startSim("tcp72", tcp);
    tcp.address = "127.0.0.73";
    tcp.extra = {"--refuse", "bank2.bin"};
    startSim("tcp73", tcp);
    SimProcess::Options serial;
    serial.tftp = false;
    const std::string ptyA = startSim("serialA", serial).serialDevice();
    const std::string ptyB = startSim("serialB", serial).serialDevice();
    ASSERT_FALSE(ptyA.empty());
    ASSERT_FALSE(ptyB.empty());
    // A device that takes the packets and never answers.
    SocketLibrary sockets;
    std::string error;
    UdpSocket silent;
    ASSERT_TRUE(silent.bind(*UdpEndpoint::parse("127.0.0.74", Device_Tftp_Port, error), error)) << error;

    const fs::path report = folder_.path() / "report.json";
    const fs::path list = folder_.path() / "line.txt";
    writeText(list, "# the line's TCP/IP converters\ntcp:127.0.0.71\n\n  tcp:127.0.0.72:2007  # station 2\n");
    const ToolRun run = runTool(RADUVAVIRI_CLI, {"update", pathText(project_.dir()), "@" + pathText(list),
                                                 "tcp:127.0.0.73", "tcp:127.0.0.74", "serial:" + ptyA,
                                                 "serial:" + ptyB, "--firmware", pathText(firmware()),
                                                 "--answer-timeout-ms", "2000", "--report", pathText(report)});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;

    const fs::path bin = project_.dir() / "bin";
    const auto file = [](const std::string& name, const fs::path& path) {
        const auto bytes = fileBytes(path);
        return "    {\"name\": \"" + name + "\", \"path\": \"" + pathText(path) + "\", \"bytes\": " +
               std::to_string(bytes.size()) + ", \"sha256\": \"" + sha256Hex(bytes) + "\"}";
    };
    const std::string all = "[\"FW\", \"FR\", \"PW\", \"PR\"]";
    const auto device = [&](const std::string& target, const std::string& result, int code, const std::string& done,
                            const std::string& failed, const std::string& reason) {
        return "    {\"target\": \"" + target + "\", \"result\": \"" + result + "\", \"exit_code\": " +
               std::to_string(code) + ", \"steps_done\": " + done + ", \"failed_step\": " + failed +
               ", \"milliseconds\": T, \"reason\": \"" + reason + "\"}";
    };
    const std::string expected =
        "{\n  \"project\": \"" + pathText(project_.dir()) + "\",\n  \"steps\": " + all + ",\n  \"files\": [\n" +
        file("firmware.sim", firmware()) + ",\n" + file("bank.bin", bin / "bank.bin") + ",\n" +
        file("bank2.bin", bin / "bank2.bin") + "\n  ],\n  \"devices\": [\n" +
        device("tcp:127.0.0.71:2007", "done", 0, all, "null", "") + ",\n" +
        device("tcp:127.0.0.72:2007", "done", 0, all, "null", "") + ",\n" +
        device("tcp:127.0.0.73:2007", "refused", 5, "[\"FW\", \"FR\"]", "\"PW\"",
               "the device refused writing bank2.bin: refused by the simulator (--refuse bank2.bin)") +
        ",\n" +
        device("tcp:127.0.0.74:2007", "no answer", 4, "[]", "\"FW\"",
               "no answer from 127.0.0.74 port 2007 within 2 s") +
        ",\n" + device("serial:" + ptyA, "done", 0, all, "null", "") + ",\n" +
        device("serial:" + ptyB, "done", 0, all, "null", "") + "\n  ],\n  \"succeeded\": 4,\n  \"failed\": 2\n}\n";
    const std::string json = readText(report);
    EXPECT_EQ(withoutTimes(json), expected);

    // The silent device held up nobody: every other device ended before it,
    // its line last on the console, each of them in less than its wait.
    const std::int64_t silentMs = millisecondsOf(json, "tcp:127.0.0.74:2007");
    EXPECT_GE(silentMs, 2000);
    for (const std::string& target : {std::string("tcp:127.0.0.71:2007"), std::string("tcp:127.0.0.72:2007"),
                                      std::string("tcp:127.0.0.73:2007"), "serial:" + ptyA, "serial:" + ptyB}) {
        EXPECT_LT(millisecondsOf(json, target), silentMs) << target;
    }
    const std::string lines = run.out.substr(0, run.out.find("\n\n") + 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 6) << run.out;
    const std::string lastLine = lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
    EXPECT_TRUE(lastLine.starts_with("tcp:127.0.0.74:2007: no answer at FW after ")) << run.out;
    EXPECT_NE(run.out.find("4 of 6 devices updated\n"), std::string::npos) << run.out;

    // What each device keeps: the images of the ones that took them; the
    // refusing one kept its firmware but no bank2.bin.
    for (const std::string name : {"tcp71", "tcp72"}) {
        EXPECT_EQ(fileBytes(state(name) / "bank2.bin"), fileBytes(bin / "bank2.bin")) << name;
        EXPECT_EQ(fileBytes(state(name) / "firmware.sim"), fileBytes(firmware())) << name;
    }
    for (const std::string name : {"serialA", "serialB"}) {
        EXPECT_EQ(fileBytes(state(name) / "bank.bin"), fileBytes(bin / "bank.bin")) << name;
        EXPECT_EQ(fileBytes(state(name) / "bank2.bin"), fileBytes(bin / "bank2.bin")) << name;
    }
    EXPECT_FALSE(fs::exists(state("tcp73") / "bank2.bin"));
}

struct UpdateUsageCase {
    const char* name;
    std::vector<std::string> args;  // after "update PROJECT_DIR"
    std::string errPart;
    friend void PrintTo(const UpdateUsageCase& c, std::ostream* os) { *os << c.name; }
};

class CliUpdateUsage : public ::testing::TestWithParam<UpdateUsageCase> {};

// Wrong arguments stop before anything is built or sent.
TEST_P(CliUpdateUsage, ExitsWithTwoAndBuildsNothing) {
    const UpdateUsageCase& c = GetParam();
    TempProject project;
    std::vector<std::string> args{"update", pathText(project.dir())};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = runTool(RADUVAVIRI_CLI, args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(project.dir() / "bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUpdateUsage,
    ::testing::Values(
        UpdateUsageCase{"NoTarget", {}, "update takes PROJECT_DIR and a TARGET"},
        UpdateUsageCase{"NotATarget", {"udp:10.0.0.1"}, "\"udp:10.0.0.1\" is not a target"},
        UpdateUsageCase{"BadAddress", {"tcp:10.0.0.300"}, "has no IPv4 address"},
        UpdateUsageCase{"BadPort", {"tcp:10.0.0.1:70000"}, "has no port from 1 to 65535"},
        UpdateUsageCase{"EmptyPort", {"serial:"}, "names no port"},
        UpdateUsageCase{"SameDeviceTwice", {"tcp:10.0.0.1", "tcp:10.0.0.001:2007"}, "\"tcp:10.0.0.1:2007\" is named twice"},
        UpdateUsageCase{"MissingList", {"@/nonexistent/list.txt"}, "the list \"/nonexistent/list.txt\" cannot be read"},
        UpdateUsageCase{"FirmwareStepsWithoutFirmware", {"tcp:10.0.0.1", "--steps", "FW,PW"}, "FW and FR need --firmware"},
        UpdateUsageCase{"StepsOutOfOrder", {"tcp:10.0.0.1", "--steps", "PR,PW"}, "in the order FW, FR, PW, PR"},
        UpdateUsageCase{"UnknownStep", {"tcp:10.0.0.1", "--steps=PW,XX"}, "\"XX\" is not a step"},
        UpdateUsageCase{"NoJobs", {"tcp:10.0.0.1", "--jobs", "0"}, "--jobs takes a number from 1 up"},
        UpdateUsageCase{"JobsNotANumber", {"tcp:10.0.0.1", "--jobs=many"}, "--jobs takes a number from 1 up"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list file's line that is no target is named by its line.
TEST(CliUpdateList, NamesTheLineThatIsNoTarget) {
    TempProject project;
    TempFolder folder;
    const fs::path list = folder.path() / "targets.txt";
    writeText(list, "tcp:10.0.0.1\n# comment\ntcp:10.0.0.2 tcp:10.0.0.3\n");
    const ToolRun run = runTool(RADUVAVIRI_CLI, {"update", pathText(project.dir()), "@" + pathText(list)});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(pathText(list) + ", line 3: \"tcp:10.0.0.2 tcp:10.0.0.3\" has no IPv4 address"),
              std::string::npos)
        << run.err;
}

// The options of update belong to it alone.
TEST(CliUpdateList, OtherCommandsRefuseUpdatesOptions) {
    TempProject project;
    const ToolRun run = runTool(RADUVAVIRI_CLI, {"build", pathText(project.dir()), "--jobs", "2"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("unknown option \"--jobs\""), std::string::npos) << run.err;
}

}  // namespace
#endif
#endif
