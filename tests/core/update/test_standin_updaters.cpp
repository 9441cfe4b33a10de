/*
 * Starts the serial and the TCP updater as real child programs, with parameter texts from the
 * configurator's own builders, and judges them by exit code and by the log they leave in the
 * installation. A test prepares or damages an Installation, builds the parameter text from its
 * paths, runs the program to its end and then reads the log. Successive runs on one installation
 * add to the same log, so a check on the latest run has to look at its end. The tests are compiled
 * only where both updater macros are defined.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "image/image_builder.h"
#include "model/atomic_file.h"
#include "update/system_program_starter.h"
#include "update/updater_command_line.h"
#include "update_test_support.h"

using namespace raduvaviri;
namespace fs = std::filesystem;

#if defined(RADUVAVIRI_SER_UPDATER) && defined(RADUVAVIRI_TCP_UPDATER)

namespace {

// Port names as the port list shows them on this system.
#ifdef _WIN32
constexpr const char* kPort = "COM3";
// A second name lets a test tell from the log which of two runs wrote a line.
constexpr const char* kOtherPort = "COM7";
#else
constexpr const char* kPort = "ttyUSB0";
constexpr const char* kOtherPort = "ttyS7";
#endif

// The device text the serial updater receives for a port.
std::string device(const char* port) {
    // Taking the prefix from nativeUpdaterStyle() keeps this expectation valid for both sets of
    // port names.
    return std::string(nativeUpdaterStyle().devicePrefix) + port;
}

// The folder text followed by the system's separator.
std::string inFolder(const fs::path& dir, const std::string& name) {
    // The name may itself end in a separator: "bin/" gives the folder with its trailing slash, as
    // the serial updater's last argument needs it.
    return pathText(dir) + nativeUpdaterStyle().separator + name;
}

// GoogleTest makes a new fixture object for each test, so no test sees images or log lines that
// another one left in install.
class StandInUpdaters : public ::testing::Test {
protected:
    // The parameters go over as one text, not as a list. How that text splits into arguments is
    // therefore part of what the tests check.
    ProgramRun runSerial(const std::string& parameters) {
        return starter.Start_Program(serialUpdaterPath(install.ws), parameters, 0, {});
    }
    ProgramRun runTcp(const std::string& parameters) {
        return starter.Start_Program(tcpUpdaterPath(install.ws), parameters, 0, {});
    }

    test::Installation install;
    SystemProgramStarter starter;
};

#ifdef _WIN32
// The command line the updater was started with ends with the parameter text,
// byte for byte: backslashes, quotes and blanks as the configurator built them.
void expectCommandLineEndsWith(const std::string& log, const std::string& parameters) {
    // The last label is taken because earlier runs may stand above it in the log. If no newline
    // follows, the count passed to substr is too large and is cut at the end of the text.
    const std::string label = "command line: ";
    const auto at = log.rfind(label);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at + label.size(), log.find('\n', at) - at - label.size());
    // One character more than the parameters is needed for the blank before them. Without this
    // check the subtraction below could wrap around. With a line of 100 characters and 40 of
    // parameters, the comparison starts at 59 and covers 41.
    ASSERT_GT(line.size(), parameters.size()) << line;
    EXPECT_EQ(line.substr(line.size() - parameters.size() - 1), " " + parameters) << line;
}
#endif

TEST_F(StandInUpdaters, SerialUpdaterReceivesTheCommandLineAsArguments) {
    // Operation 0 together with true gives all four tokens, FW FR PW PR, which the expected list
    // below spells out.
    const std::string parameters = serialParameterText(install.ws, kPort, 0, true);
    const ProgramRun run = runSerial(parameters);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);

    const std::string log = test::readText(install.logPath("Ser_43916_Update"));
#ifdef _WIN32
    // The bin folder ends in backslash and quote, which a Windows program's
    // runtime reads as a literal quote: the updater gets "...\bin"".
    const std::string binArgument = pathText(install.ws.Project_Dir) + "\\bin\"";
    expectCommandLineEndsWith(log, parameters);
#else
    const std::string binArgument = inFolder(install.ws.Project_Dir, "bin/");
#endif
    // The whole list is compared, program path included, so an extra, missing or wrongly split
    // argument fails as well as a wrong one.
    EXPECT_EQ(test::loggedArguments(log),
              (std::vector<std::string>{pathText(serialUpdaterPath(install.ws)), device(kPort), "FW", "FR", "PW", "PR",
                                        inFolder(install.ws.Master_Dir, "sim43916.sim"), binArgument}));
    // What it would write to the device.
    EXPECT_NE(log.find("would open the serial port " + device(kPort)), std::string::npos) << log;
    EXPECT_NE(log.find("would write the firmware"), std::string::npos) << log;
    EXPECT_NE(log.find("bank.bin (72 bytes, 1 receive and 1 transmit entries, with general section)"), std::string::npos)
        << log;
    EXPECT_NE(log.find("General_Sum 881"), std::string::npos) << log;
    EXPECT_NE(log.find("exit: 0"), std::string::npos) << log;
}

TEST_F(StandInUpdaters, TcpUpdaterReceivesTheCommandLineAsArguments) {
    // The address has a group with leading zeros, and it must reach the program unchanged.
    // Operation 2 with false leaves PW as the one active token.
    const std::string parameters = tcpParameterText(install.ws, "192.168.002.205", 2, false);
    const ProgramRun run = runTcp(parameters);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitCode, 0);
    const std::string log = test::readText(install.logPath("TCP_43916_Update"));
#ifdef _WIN32
    expectCommandLineEndsWith(log, parameters);
#endif
    // An operation that is not wanted is sent as NO instead of being left out, so the paths behind
    // the tokens keep their positions.
    EXPECT_EQ(test::loggedArguments(log),
              (std::vector<std::string>{pathText(tcpUpdaterPath(install.ws)), "192.168.002.205", "2007", "NO", "NO",
                                        "PW", "NO", pathText(install.ws.Master_Dir / "sim43916K.sim"),
                                        pathText(install.bank2Path())}));
    EXPECT_NE(log.find("would connect to 192.168.002.205 port 2007"), std::string::npos) << log;
}

// One row of the table below. In its rows 0 stands for success, 2 for a command line or bin folder
// that is refused, and 3 for a firmware or image file that is refused.
struct ExitCase {
    const char* name;
    bool serial;
    // A function and not a finished text, because the paths in it belong to an installation that
    // is made only when the row runs.
    std::function<std::string(test::Installation&)> parameters;
    std::function<void(test::Installation&)> spoil;  // may be empty
    int exitCode;
    const char* message;  // in the log's error line; empty for success
};

// Shared by the rows that damage a file and by the later tests, so that the command line is good
// and the file alone decides the outcome.
std::string serialAll(test::Installation& i) {
    return serialParameterText(i.ws, kPort, 0, true);
}
std::string tcpAll(test::Installation& i) {
    return tcpParameterText(i.ws, "127.0.0.1", 0, true);
}

// Rewrites the whole file with one byte changed. An offset past the end throws from at() instead
// of making the file longer.
void changeByte(const fs::path& path, std::size_t offset, std::uint8_t value) {
    const std::string text = test::readText(path);
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.at(offset) = value;
    test::writeBytes(path, bytes);
}

// Each failing row is meant to break one thing, so that its message shows which check stopped the
// run. Rows for a single operation remove the files of the other one, which proves that these are
// not needed. The row with the other port searches for " 2007 " with its blanks, so that digits
// inside a path do not match.
const ExitCase kExitCases[] = {
    {"serial firmware only, no images needed", true, [](auto& i) { return serialParameterText(i.ws, kOtherPort, 1, false); },
     [](auto& i) { fs::remove(i.bankPath()); fs::remove(i.bank2Path()); }, 0, ""},
    {"serial configuration only, no firmware needed", true,
     [](auto& i) { return serialParameterText(i.ws, kOtherPort, 2, true); },
     [](auto& i) { fs::remove(i.ws.Master_Dir / "sim43916.sim"); }, 0, ""},
    {"serial without port", true, [](auto& i) { return serialParameterText(i.ws, "", 0, true); }, {}, 2,
     "is not a serial device"},
    {"serial without operation", true, [](auto& i) { return serialParameterText(i.ws, kOtherPort, -1, true); }, {}, 2,
     "no operation tokens"},
    {"serial tokens the configurator never sends", true,
     [](auto& i) { return device(kOtherPort) + " FW NO PW PR \"" + inFolder(i.ws.Master_Dir, "sim43916.sim") + "\" \"" +
                          inFolder(i.ws.Project_Dir, "bin") + nativeUpdaterStyle().separator + "\""; },
     {}, 2, "are not a combination"},
    {"serial without bin folder", true, serialAll, [](auto& i) { fs::remove_all(i.ws.Project_Dir / "bin"); }, 2,
     "bin folder"},
    {"serial firmware missing", true, serialAll, [](auto& i) { fs::remove(i.ws.Master_Dir / "sim43916.sim"); }, 3,
     "does not exist"},
    {"serial bank.bin missing", true, serialAll, [](auto& i) { fs::remove(i.bankPath()); }, 3, "cannot be read"},
    {"serial bank.bin header not whole entries", true, serialAll, [](auto& i) { changeByte(i.bankPath(), 4, 0x23); }, 3,
     "whole entries"},
    {"serial bank.bin size beside its header", true, serialAll,
     [](auto& i) { auto b = test::validBank(); b.push_back(0); test::writeBytes(i.bankPath(), b); }, 3, "header says"},
    {"serial bank.bin counts", true, serialAll, [](auto& i) { changeByte(i.bankPath(), 55 + 7, 2); }, 3,
     "numbers of entries"},
    {"serial bank2.bin sum", true, serialAll, [](auto& i) { changeByte(i.bank2Path(), 32900, 1); }, 3, "byte sum"},
    {"tcp all", false, tcpAll, {}, 0, ""},
    {"tcp address", false, [](auto& i) { return tcpParameterText(i.ws, "1.2.3.999", 0, true); }, {}, 2,
     "not an IPv4 address"},
    {"tcp without operation", false, [](auto& i) { return tcpParameterText(i.ws, "127.0.0.1", -1, true); }, {}, 2,
     "no operation tokens"},
    {"tcp other port", false,
     [](auto& i) { auto t = tcpAll(i); return t.replace(t.find(" 2007 "), 6, " 2008 "); }, {}, 2, "not 2007"},
    {"tcp firmware missing", false, tcpAll, [](auto& i) { fs::remove(i.ws.Master_Dir / "sim43916K.sim"); }, 3,
     "does not exist"},
    {"tcp bank2.bin short", false, tcpAll,
     [](auto& i) { auto b = test::validBank2(); b.pop_back(); test::writeBytes(i.bank2Path(), b); }, 3,
     "34815 bytes instead of 34816"},
    {"tcp bank2.bin sum", false, tcpAll, [](auto& i) { changeByte(i.bank2Path(), 34812, 0); }, 3, "byte sum"},
    {"tcp bank2.bin marker", false, tcpAll,
     [](auto& i) {
         // Marker gone, sum still right: not a general block of this converter.
         changeByte(i.bank2Path(), 33114, 0);
         // This makes up for what clearing the other byte took from the sum. Without it the run
         // could end with the byte sum message and the marker would go untested.
         changeByte(i.bank2Path(), 32900, 6);
     },
     3, "marker"},
    {"tcp firmware only ignores a broken bank2.bin", false,
     [](auto& i) { return tcpParameterText(i.ws, "127.0.0.1", 1, true); }, [](auto& i) { fs::remove(i.bank2Path()); },
     0, ""},
};

TEST_F(StandInUpdaters, ExitCodesForGoodAndBadCommandLinesAndImages) {
    for (const auto& c : kExitCases) {
        SCOPED_TRACE(c.name);
        // Every row gets its own installation, since spoil damages files and the searches below go
        // through the entire log.
        test::Installation fresh;
        // Calling an empty std::function throws, hence the test. The damage comes first, so the
        // parameter text is built from the folder as the updater will find it.
        if (c.spoil) c.spoil(fresh);
        const fs::path program = c.serial ? serialUpdaterPath(fresh.ws) : tcpUpdaterPath(fresh.ws);
        const ProgramRun run = starter.Start_Program(program, c.parameters(fresh), 0, {});
        // A program that does not start ends the whole test here, and the remaining rows are not
        // run.
        ASSERT_TRUE(run.started) << run.error;
        EXPECT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::string log = test::readText(fresh.logPath(c.serial ? "Ser_43916_Update" : "TCP_43916_Update"));
        // Success also demands a log without any error line, so an error that is reported but not
        // reflected in the exit code is caught.
        if (c.exitCode == 0) {
            EXPECT_EQ(log.find("error: "), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find("error: "), std::string::npos) << log;
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        }
    }
}

TEST_F(StandInUpdaters, LogGrowsWithEveryRun) {
    ASSERT_EQ(runSerial(serialAll(install)).exitCode, 0);
    ASSERT_EQ(runSerial(serialParameterText(install.ws, kOtherPort, 1, false)).exitCode, 0);
    const std::string log = test::readText(install.logPath("Ser_43916_Update"));
    // The first run's port is searched in the whole log, while loggedArguments gives the arguments
    // of the latest run. Both checks together fail if the second run replaces the log or writes
    // nothing to it.
    EXPECT_NE(log.find("argv[1]: " + device(kPort)), std::string::npos);
    EXPECT_EQ(test::loggedArguments(log).at(1), device(kOtherPort));
}

TEST_F(StandInUpdaters, AcceptTheImagesTheConfiguratorBuilds) {
    // A project without documents: the smallest bank.bin and a default bank2.bin.
    fs::remove(install.bankPath());
    // With the prepared images gone, whatever the updaters read below was written by
    // buildAndWriteImages.
    fs::remove(install.bank2Path());
    Set_Files(install.ws);
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    ASSERT_TRUE(buildAndWriteImages(*builder, install.ws, error)) << error;

    EXPECT_EQ(runSerial(serialAll(install)).exitCode, 0) << test::readText(install.logPath("Ser_43916_Update"));
    EXPECT_EQ(runTcp(tcpAll(install)).exitCode, 0) << test::readText(install.logPath("TCP_43916_Update"));
    // The prepared bank.bin has 72 bytes, so 12 in the log shows that the newly built one was
    // read.
    EXPECT_NE(test::readText(install.logPath("Ser_43916_Update")).find("bank.bin (12 bytes"), std::string::npos);
}

}  // namespace

#endif
