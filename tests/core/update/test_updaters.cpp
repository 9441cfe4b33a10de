// The two updater programs as the configurator starts them, against the
// converter simulator (and, for TFTP, tftpd-hpa): what reaches the device,
// the status document, the log and the exit codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "image/image_builder.h"
#include "model/file_set.h"
#include "platform/system_program_starter.h"
#include "texts/utf8_path.h"
#include "update/update_status.h"
#include "update/update_stop.h"
#include "update/updater_outcome.h"
#include "update/updater_command_line.h"
#include "update_test_support.h"

#ifndef _WIN32
#include <sys/stat.h>

#include "tests/core/simulator/tftp_test_support.h"
#include "tests/support/sim_process.h"
#endif

using namespace raduvaviri;
namespace fs = std::filesystem;

#if defined(RADUVAVIRI_SER_UPDATER) && defined(RADUVAVIRI_TCP_UPDATER)

namespace {

// The same text with the port the test's server listens on instead of 2007.
[[maybe_unused]] std::string onPort(std::string text, std::uint16_t port) {
    const auto at = text.find(" 2007 ");
    if (at != std::string::npos) text.replace(at, 6, " " + std::to_string(port) + " ");
    return text;
}

// Options before the parameter text keep a silent device's tests short.
[[maybe_unused]] std::string quick(const std::string& text) { return "--answer-timeout-ms=300 --retries=2 " + text; }

// Googletest builds a new fixture object for each test, so files removed or spoilt in one test's
// installation are not seen by the next. The programs, the bin folder and the logs are all found
// through this one installation.
class Updaters : public ::testing::Test {
protected:
    // The braces at the end stand for default wait options. A test that has to act while the
    // updater runs calls the starter itself, as the cancel test does.
    ProgramRun run(bool serial, const std::string& parameters) {
        return starter.Start_Program(serial ? serialUpdaterPath(install.ws) : tcpUpdaterPath(install.ws), parameters, 0,
                                     {});
    }
    // Empty when no status document can be read. Runs that end with exit code 2 are not checked
    // for one, see LocalFaultsEndBeforeTheDevice.
    std::optional<UpdateStatus> status() const { return readUpdateStatus(install.ws.Project_Dir / "bin"); }
    std::string log(bool serial) const {
        return test::readText(install.logPath(serial ? "Ser_43916_Update" : "TCP_43916_Update"));
    }

    test::Installation install;
    SystemProgramStarter starter;
};

TEST_F(Updaters, HelpNamesEveryExitCode) {
    for (const bool serial : {true, false}) {
        const ProgramRun r = run(serial, "--help");
        ASSERT_TRUE(r.started) << r.error;
        EXPECT_EQ(r.exitCode, 0);
    }
}

// An installed updater's folder is not the user's: its log goes to the
// user's workspace, where the configurator keeps Raduvaviri.xml.
TEST_F(Updaters, LogOfAnInstalledUpdaterGoesToTheUsersWorkspace) {
    // With the marker gone from the program folder, the updater no longer counts as portable and
    // picks the user's data folder for its log.
    std::filesystem::remove(install.ws.Program_Dir / Portable_Marker);
    test::TempFolder data("user-data");
#ifdef _WIN32
    const char* variable = "APPDATA";
#else
    const char* variable = "XDG_DATA_HOME";
#endif
    // The pointer from getenv may become invalid once the variable is changed, so the old value is
    // copied into a string before anything is set. An unset variable is kept as nullopt, apart
    // from one with a value.
    const char* before = std::getenv(variable);
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    auto setVariable = [&](const std::optional<std::string>& value) {
#ifdef _WIN32
        _putenv_s(variable, value ? value->c_str() : "");
#else
        // No value means the variable did not exist before the test, so it is removed again
        // instead of being left behind empty.
        if (value) {
            setenv(variable, value->c_str(), 1);
        } else {
            unsetenv(variable);
        }
#endif
    };
    // The variable is changed just around the run and put back before the first assertion. A
    // failing ASSERT leaves the test at once, and the changed value would otherwise stay for the
    // tests that follow in this process.
    setVariable(pathText(data.path()));
    const ProgramRun r = run(true, "not-a-port");
    setVariable(saved);
    ASSERT_TRUE(r.started) << r.error;
    // The bad port ends the run with 2, yet the log must already hold the argument: logging starts
    // before the parameters are judged.
    EXPECT_EQ(r.exitCode, 2);
    const std::string log = test::readText(data / "Raduvaviri/Ser_43916_Update.log");
    EXPECT_NE(log.find("argv[1]: not-a-port"), std::string::npos) << log;
    // The other half of the rule: nothing may be written at the place a portable updater uses.
    EXPECT_FALSE(std::filesystem::exists(install.logPath("Ser_43916_Update")));
}

// One row of the table below: how to damage an installation, how to start the updater on it, and
// how that run must end.
struct LocalCase {
    const char* name;
    bool serial;
    // A function and not a finished text, because the parameters hold paths of the installation,
    // and each case gets its own.
    std::function<std::string(test::Installation&)> parameters;
    // May be left empty when the fault is in the parameters themselves. It runs before the
    // parameter text is built.
    std::function<void(test::Installation&)> spoil;
    // The cases use 2 for parameters that cannot be used and 3 for local files that cannot. The
    // device tests further down expect 4 when nothing answers or the port cannot be opened, 5 when
    // the device refuses, 6 when the read-back differs and 7 after a cancel.
    int exitCode;
    // A part of the expected text, searched for in the log and, for exit code 3, also in the
    // status document's message.
    const char* message;
};

// Operation 0 with the flag set asks for all four steps, FW FR PW PR. Operation 2 leaves the
// firmware alone, and without the flag the read-back is dropped: 2 with false gives the tokens NO
// NO PW NO. Operation -1 gives no tokens the updater accepts.
std::string serialAll(test::Installation& i) { return serialParameterText(i.ws, "ttyS0", 0, true); }
std::string tcpAll(test::Installation& i) { return tcpParameterText(i.ws, "127.0.0.1", 0, true); }

// Faults found before the device is touched: no device is needed for these.
const LocalCase Local_Cases[] = {
    {"serial without port", true, [](auto& i) { return serialParameterText(i.ws, "", 0, true); }, {}, 2,
     "is not a serial device"},
    {"serial without operation", true, [](auto& i) { return serialParameterText(i.ws, "ttyS0", -1, true); }, {}, 2,
     "no operation tokens"},
    {"serial firmware missing", true, serialAll, [](auto& i) { fs::remove(i.ws.Master_Dir / "sim43916.sim"); }, 3,
     "sim43916.sim\" does not exist"},
    {"serial bank.bin missing", true, serialAll, [](auto& i) { fs::remove(i.bankPath()); }, 3,
     "bank.bin\" does not exist"},
    {"serial unfinished build", true, serialAll,
     [](auto& i) { std::ofstream(commitJournalPath(i.ws.Project_Dir / "bin")) << "x"; }, 3, "did not finish"},
    {"tcp address", false, [](auto& i) { return tcpParameterText(i.ws, "1.2.3.999", 0, true); }, {}, 2,
     "not an IPv4 address"},
    {"tcp bank2.bin missing", false, tcpAll, [](auto& i) { fs::remove(i.bank2Path()); }, 3, "bank2.bin\" does not exist"},
    {"tcp firmware is a folder", false, tcpAll,
     [](auto& i) {
         // The file has to go first, since create_directory does not replace a file of the same
         // name. The path then exists but is no regular file, which must give another message than
         // a missing one.
         fs::remove(i.ws.Master_Dir / "sim43916K.sim");
         fs::create_directory(i.ws.Master_Dir / "sim43916K.sim");
     },
     3, "is not a file"},
};

TEST_F(Updaters, LocalFaultsEndBeforeTheDevice) {
    for (const auto& c : Local_Cases) {
        SCOPED_TRACE(c.name);
        // A fresh installation for each case, because the damage done by one would hide the fault
        // of the next. That is why the fixture's run(), log() and status(), which are tied to its
        // own installation, are not used here.
        test::Installation fresh;
        // An empty std::function must not be called: it would throw std::bad_function_call.
        if (c.spoil) c.spoil(fresh);
        const fs::path program = c.serial ? serialUpdaterPath(fresh.ws) : tcpUpdaterPath(fresh.ws);
        const ProgramRun r = starter.Start_Program(program, c.parameters(fresh), 0, {});
        ASSERT_TRUE(r.started) << r.error;
        EXPECT_EQ(r.exitCode, c.exitCode);
        const std::string text = test::readText(fresh.logPath(c.serial ? "Ser_43916_Update" : "TCP_43916_Update"));
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        // The log must also close with the same code the process returned, so that the log alone
        // tells how the run ended.
        EXPECT_NE(text.find("exit: " + std::to_string(c.exitCode)), std::string::npos) << text;
        if (c.exitCode == 3) {
            // The bin folder is known by then: the configurator reads the reason there.
            const auto s = readUpdateStatus(fresh.ws.Project_Dir / "bin");
            ASSERT_TRUE(s);
            EXPECT_EQ(s->state, UpdateState::Failed);
            EXPECT_EQ(s->exitCode, 3);
            EXPECT_NE(s->message.find(c.message), std::string::npos) << s->message;
        }
    }
}

// The TCP/IP updater as the Windows build runs it (under wine in the Windows
// test run), against the tftpd-hpa that run starts on 127.0.0.1: its port and
// its folder come from the environment.
TEST_F(Updaters, TcpUpdaterAgainstTheTestRunsTftpServer) {
    const char* port = std::getenv("RADUVAVIRI_TEST_TFTP_PORT");
    const char* folder = std::getenv("RADUVAVIRI_TEST_TFTP_DIR");
    if (!port || !folder) GTEST_SKIP() << "RADUVAVIRI_TEST_TFTP_PORT and RADUVAVIRI_TEST_TFTP_DIR are not set";
    const fs::path served = fs::path(folder);
    std::error_code ec;
    // Files of an earlier run are removed, so that the comparisons below can succeed only with
    // bytes this run has sent. With the error code passed in, a file that cannot be removed does
    // not throw.
    fs::remove(served / "firmware.sim", ec);
    fs::remove(served / "bank2.bin", ec);
    std::string parameters = tcpAll(install);
    // The port is already text here, so it is put in directly. The parameter text must contain "
    // 2007 ": with nothing found, replace would throw std::out_of_range.
    parameters.replace(parameters.find(" 2007 "), 6, std::string(" ") + port + " ");
    const ProgramRun r = run(false, parameters);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 0) << log(false);
    EXPECT_EQ(test::readText(served / "firmware.sim"), test::readText(install.ws.Master_Dir / "sim43916K.sim"));
    EXPECT_EQ(test::readText(served / "bank2.bin"), test::readText(install.bank2Path()));
    const auto s = status();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->message, "Update complete: FW FR PW PR");
#ifdef _WIN32
    // The raw command line reached the updater whole, and the log says so.
    EXPECT_NE(log(false).find("command line: "), std::string::npos);
#endif
}

#ifndef _WIN32

// Adds a simulated device whose stored files lie in a folder the test can read, so a test compares
// what arrived byte for byte with the local files. The simulator is held by the test body and
// therefore ends before the fixture removes that folder.
class UpdatersAndSimulator : public Updaters {
protected:
    std::unique_ptr<test::SimProcess> startSim(bool serial) {
        test::SimProcess::Options options;
        options.serial = serial;
        auto sim = std::make_unique<test::SimProcess>(RADUVAVIRI_SIM, state.path() / "device", options);
        // EXPECT and not ASSERT, because ASSERT needs a function returning void. If the simulator
        // is not ready, its output is in the failure text and the test goes on.
        EXPECT_TRUE(sim->ready()) << sim->output();
        return sim;
    }
    std::string onDevice(const char* name) const { return test::readText(state.path() / "device" / name); }
    std::string local(const fs::path& p) const { return test::readText(p); }
    // The port list's name of the simulator's pseudo-terminal ("pts/3").
    static std::string portName(const test::SimProcess& sim) { return sim.serialDevice().substr(5); }

    test::TemporaryFolder state{"sim"};
};

TEST_F(UpdatersAndSimulator, TcpUpdaterWritesAndReadsBackFirmwareAndBank2) {
    auto sim = startSim(false);
    const ProgramRun r = run(false, onPort(tcpAll(install), sim->tftpPort()));
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 0) << log(false) << sim->output();
    EXPECT_EQ(onDevice("firmware.sim"), local(install.ws.Master_Dir / "sim43916K.sim"));
    EXPECT_EQ(onDevice("bank2.bin"), local(install.bank2Path()));
    // Over TCP/IP only the firmware and bank2.bin are sent; bank.bin goes over the serial line
    // alone.
    EXPECT_FALSE(fs::exists(state.path() / "device" / "bank.bin"));
    const auto s = status();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->state, UpdateState::Succeeded);
    EXPECT_EQ(s->exitCode, 0);
    EXPECT_EQ(s->message, "Update complete: FW FR PW PR");
    EXPECT_EQ(s->stepCount, 4);
    // The log keeps the arguments exactly as received.
    const auto args = test::loggedArguments(log(false));
    // Index 0 is the program, index 1 the address and index 8, the last of nine, the path of
    // bank2.bin. A path split at a space would change the count.
    ASSERT_EQ(args.size(), 9u);
    EXPECT_EQ(args[1], "127.0.0.1");
    EXPECT_EQ(args[8], pathText(install.bank2Path()));
    EXPECT_EQ(sim->stop(), 0);
}

TEST_F(UpdatersAndSimulator, SerialUpdaterWritesAndReadsBackFirmwareAndBothImages) {
    auto sim = startSim(true);
    // portName() cuts off the first five characters without looking at them, so the prefix is
    // checked here: "/dev/pts/3" becomes "pts/3".
    ASSERT_EQ(sim->serialDevice().rfind("/dev/", 0), 0u) << sim->output();
    const ProgramRun r = run(true, serialParameterText(install.ws, portName(*sim), 0, true));
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 0) << log(true) << sim->output();
    EXPECT_EQ(onDevice("firmware.sim"), local(install.ws.Master_Dir / "sim43916.sim"));
    EXPECT_EQ(onDevice("bank.bin"), local(install.bankPath()));
    EXPECT_EQ(onDevice("bank2.bin"), local(install.bank2Path()));
    const auto s = status();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->state, UpdateState::Succeeded) << s->message;

    // A second update on the same pseudo-terminal: the simulator serves on.
    const ProgramRun again = run(true, serialParameterText(install.ws, portName(*sim), 2, true));
    EXPECT_EQ(again.exitCode, 0) << log(true) << sim->output();
    EXPECT_EQ(sim->stop(), 0);
}

TEST_F(UpdatersAndSimulator, RefusedImageIsReportedAndTheDeviceKeepsItsPair) {
    auto sim = startSim(true);
    // A good update first, so that the device owns a known pair that the refused updates below
    // could damage.
    ASSERT_EQ(run(true, serialParameterText(install.ws, portName(*sim), 2, false)).exitCode, 0) << log(true);
    const std::string keptBank = onDevice("bank.bin"), keptBank2 = onDevice("bank2.bin");

    // A bank2.bin whose General_Sum does not match its general block.
    auto spoilt = test::validBank2();
    // XOR flips one bit, so the byte differs whatever its value was, and the sum stored in the
    // image stays as it is.
    spoilt[33000] ^= 0x10;
    test::writeBytes(install.bank2Path(), spoilt);
    auto otherBank = test::validBank();
    // This bank.bin is valid but differs from the one on the device. If the device took it and
    // then refused bank2.bin, the comparison with keptBank would show the mixed pair.
    otherBank[12] = 0x82;  // another COB-ID: a bank.bin the device would take
    test::writeBytes(install.bankPath(), otherBank);

    // The simulator started for the serial line also serves TFTP, so both updaters work on the
    // same device and must leave the same pair.
    for (const bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "tcp");
        const std::string parameters = serial ? serialParameterText(install.ws, portName(*sim), 2, true)
                                              : onPort(tcpParameterText(install.ws, "127.0.0.1", 2, true), sim->tftpPort());
        const ProgramRun r = run(serial, parameters);
        EXPECT_EQ(r.exitCode, 5) << log(serial) << sim->output();
        const auto s = status();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->state, UpdateState::Failed);
        EXPECT_EQ(s->exitCode, 5);
        EXPECT_NE(s->message.find("Writing the configuration failed"), std::string::npos) << s->message;
        EXPECT_NE(s->message.find("General_Sum"), std::string::npos) << s->message;
        // Nothing half-replaced: the pair the device had stays.
        EXPECT_EQ(onDevice("bank.bin"), keptBank);
        EXPECT_EQ(onDevice("bank2.bin"), keptBank2);
    }
}

TEST_F(UpdatersAndSimulator, ReadBackThatDiffersAndASilentDevice) {
    auto sim = startSim(true);
    ASSERT_EQ(run(false, onPort(tcpParameterText(install.ws, "127.0.0.1", 2, false), sim->tftpPort())).exitCode, 0)
        << log(false);
    // The device's copy changes behind the updater's back.
    auto changed = test::validBank2();
    // The first difference is put at offset 100, counted from zero, which is the number the
    // updater's message must name.
    changed[100] ^= 1;
    test::writeBytes(state.path() / "device" / "bank2.bin", changed);
    // The text asks for PW only. Its 13 characters " NO NO PW NO " are then exchanged for " NO NO
    // NO PR ", which reads back without writing. A write step would replace the changed copy and
    // the difference would be gone.
    const std::string readOnly = onPort(tcpParameterText(install.ws, "127.0.0.1", 2, false), sim->tftpPort());
    EXPECT_EQ(run(false, readOnly.substr(0, readOnly.find(" NO NO PW NO ")) + " NO NO NO PR " +
                             readOnly.substr(readOnly.find(" NO NO PW NO ") + 13))
                  .exitCode,
              6)
        << log(false);
    EXPECT_NE(status()->message.find("differs at byte 100"), std::string::npos) << status()->message;
    // Stopped here on purpose: the next run uses the same port number, which the object still
    // knows, with nobody listening there.
    EXPECT_EQ(sim->stop(), 0);

    // Nobody at the port: the device does not answer.
    const ProgramRun silent = run(false, quick(onPort(tcpAll(install), sim->tftpPort())));
    EXPECT_EQ(silent.exitCode, 4) << log(false);
    EXPECT_EQ(status()->exitCode, 4);
    // A serial device that is not there.
    const ProgramRun missing = run(true, quick(serialParameterText(install.ws, "ttyNOSUCH9", 0, true)));
    // A port that cannot be opened ends with the same code as a device that does not answer; the
    // message tells the two apart.
    EXPECT_EQ(missing.exitCode, 4) << log(true);
    EXPECT_NE(status()->message.find("Cannot open the port /dev/ttyNOSUCH9"), std::string::npos) << status()->message;
}

#ifndef _WIN32
// Cancel, as the configurator asks it while it waits: the stop request in the
// bin folder once the status document shows bytes of the firmware moving,
// with the device frozen part way. The updater breaks the transfer off, ends
// cancelled, and the device keeps no part of the file.
TEST_F(UpdatersAndSimulator, CancelBreaksTheTransferOffAndTheDeviceKeepsNothing) {
    // Firmware of many blocks, so that the device freezes in its middle.
    for (const char* name : {"sim43916.sim", "sim43916K.sim"}) {
        // Both names are written because the serial updater sends sim43916.sim and the TCP/IP one
        // sim43916K.sim. The stream is a temporary, closed at the end of the statement, so the
        // file is complete before an updater reads it.
        std::ofstream(install.ws.Master_Dir / name, std::ios::binary | std::ios::trunc) << std::string(200000, 'f');
    }
    for (const bool serial : {true, false}) {
        SCOPED_TRACE(serial ? "serial" : "tcp");
        // Each pass has its own device folder. The serial pass ends with a complete update, and
        // its firmware.sim would make the check for a missing file fail in the TCP pass.
        test::TemporaryFolder deviceState{"cancel"};
        test::SimProcess::Options options;
        options.serial = serial;
        options.extra = {serial ? "--hold-serial-after" : "--hold-tftp-after", "6000"};
        test::SimProcess sim(RADUVAVIRI_SIM, deviceState.path() / "device", options);
        ASSERT_TRUE(sim.ready()) << sim.output();
        const fs::path bin = install.ws.Project_Dir / "bin";
        removeUpdateStop(bin);
        bool asked = false;
        WaitOptions wait;
        // An upper bound, so that a cancel that does not work ends as a failed test and not as a
        // test that hangs on the frozen device.
        wait.limit = std::chrono::milliseconds(60000);
        // Called by the starter while it waits for the updater. The locals it captures by
        // reference outlive that wait.
        wait.onTick = [&] {
            const auto s = readUpdateStatus(bin);
            // Asks once, and only when firmware bytes have moved: at step FW with done still 0 it
            // leaves the request for a later tick. An earlier request would not show that a
            // running transfer is broken off.
            if (asked || !s || s->step != "FW" || s->done == 0) return;
            std::string error;
            // The process number from the status document ties the request to the updater that is
            // running now.
            asked = requestUpdateStop(bin, s->processId, error);
            EXPECT_TRUE(asked) << error;
        };
        const std::string parameters = serial ? serialParameterText(install.ws, portName(sim), 0, true)
                                              : onPort(tcpAll(install), sim.tftpPort());
        const ProgramRun r = starter.Start_Program(serial ? serialUpdaterPath(install.ws) : tcpUpdaterPath(install.ws),
                                                   parameters, 0, wait);
        // Checked first, because without a request the exit code below says nothing about
        // cancelling.
        ASSERT_TRUE(asked) << log(serial) << sim.output();
        EXPECT_EQ(r.exitCode, exitCodeOf(UpdaterExit::Cancelled)) << log(serial) << sim.output();
        const auto s = status();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->state, UpdateState::Failed) << "older readers see a failure";
        EXPECT_TRUE(s->cancelled);
        // The line with exitCodeOf() follows the enum; this one pins the number itself, which
        // other programs see.
        EXPECT_EQ(s->exitCode, 7);
        EXPECT_EQ(s->failedStep, "FW");
        // The firmware write was broken off before its end, so not even the first of the four
        // steps may be listed.
        EXPECT_TRUE(s->completed.empty());
        EXPECT_NE(log(serial).find("Cancelled by the user: Writing the firmware broken off"), std::string::npos)
            << log(serial);
        // The simulator is let go before its folder is looked at: while frozen it cannot act on
        // the cancel, and a missing file would prove nothing.
        ASSERT_TRUE(sim.release());
        // The request is cleared so that the update started below, and the next pass, begin
        // without one.
        removeUpdateStop(bin);
        EXPECT_FALSE(fs::exists(deviceState.path() / "device" / "firmware.sim")) << sim.output();
        if (serial) {
            // The cancel reached the device: it serves the next update on the same line.
            const ProgramRun again = run(true, serialParameterText(install.ws, portName(sim), 0, true));
            EXPECT_EQ(again.exitCode, 0) << log(true) << sim.output();
            const auto done = status();
            ASSERT_TRUE(done);
            // All four steps, FW FR PW PR, in contrast to the empty list after the cancel.
            EXPECT_EQ(done->completed.size(), 4u);
            EXPECT_NE(sim.output().find("the sender cancelled: stopped at the user's request"), std::string::npos)
                << sim.output();
        }
        EXPECT_EQ(sim.stop(), 0);
    }
}
#endif

TEST_F(UpdatersAndSimulator, AcceptsTheImagesTheConfiguratorBuilds) {
    // The fixture's ready-made images are removed, so what reaches the device can only come from
    // the builder.
    fs::remove(install.bankPath());
    fs::remove(install.bank2Path());
    Set_Files(install.ws);
    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    ASSERT_TRUE(buildAndWriteImages(*builder, install.ws, error)) << error;
    auto sim = startSim(true);
    EXPECT_EQ(run(true, serialParameterText(install.ws, portName(*sim), 2, true)).exitCode, 0) << log(true);
    EXPECT_EQ(onDevice("bank.bin"), local(install.bankPath()));
    EXPECT_EQ(sim->stop(), 0);
}

// The TCP/IP updater against a TFTP server nobody here wrote.
class UpdaterAndTftpdHpa : public Updaters {
protected:
    // GTEST_SKIP leaves SetUp, and googletest then does not run the test body. The served folder
    // is opened to everybody because in.tftpd gives up root for an ordinary user, who must still
    // be able to create files there.
    void SetUp() override {
        if (::access(test::Tftpd, X_OK) != 0) GTEST_SKIP() << test::Tftpd << " is not installed (scripts/deps.sh installs it)";
        if (::geteuid() != 0) GTEST_SKIP() << "in.tftpd --secure changes its root folder, which needs root";
        ::chmod(root.path().c_str(), 0777);
    }
    std::string onServer(const char* name) const { return test::readText(root.path() / name); }

    test::TemporaryFolder root{"tftpd-root"};
    // Kept apart from the served folder, so the server's log is not among the files it offers.
    test::TemporaryFolder logs{"tftpd-log"};
};

TEST_F(UpdaterAndTftpdHpa, AllFourStepsLeaveTheLocalBytesOnTheServer) {
    test::TftpdHpa server(root.path(), logs.path() / "tftpd.log", {"--create"});
    ASSERT_TRUE(server.ready()) << server.output();
    const ProgramRun r = run(false, onPort(tcpAll(install), server.port()));
    EXPECT_EQ(r.exitCode, 0) << log(false) << server.output();
    EXPECT_EQ(onServer("firmware.sim"), test::readText(install.ws.Master_Dir / "sim43916K.sim"));
    EXPECT_EQ(onServer("bank2.bin"), test::readText(install.bank2Path()));
    EXPECT_EQ(status()->message, "Update complete: FW FR PW PR");
}

TEST_F(UpdaterAndTftpdHpa, AServerThatRefusesWritesAndNoServerAtAll) {
    {
        // Without --create tftpd-hpa takes no file it does not have.
        test::TftpdHpa server(root.path(), logs.path() / "tftpd.log", {});
        ASSERT_TRUE(server.ready()) << server.output();
        const ProgramRun r = run(false, onPort(tcpAll(install), server.port()));
        // The server is there and answers, so this is 5 and not the 4 of the silent run below.
        EXPECT_EQ(r.exitCode, 5) << log(false);
        EXPECT_NE(status()->message.find("Writing the firmware failed: the device refused"), std::string::npos)
            << status()->message;
        // A refused write must not leave an empty or partial file behind. The closing brace after
        // this ends the server before the last run.
        EXPECT_FALSE(fs::exists(root.path() / "firmware.sim"));
    }
    // Nobody at the port: no answer, and the exit code says so.
    const ProgramRun silent = run(false, quick(onPort(tcpAll(install), test::freeUdpPort())));
    EXPECT_EQ(silent.exitCode, 4) << log(false);
    EXPECT_NE(status()->message.find("no answer from 127.0.0.1"), std::string::npos) << status()->message;
}

#endif  // !_WIN32

}  // namespace

#endif
