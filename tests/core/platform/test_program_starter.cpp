#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "platform/system_program_starter.h"
#include "tests/core/update/update_test_support.h"
#include "texts/utf8_path.h"
#include "update/updater_command_line.h"

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#endif

using namespace raduvaviri;
namespace fs = std::filesystem;

namespace {

TEST(StartProgram, ProgramThatCannotBeStartedSaysSo) {
    test::TemporaryFolder folder("start");
    const fs::path notExecutable = folder.path() / "Ser_43916_Update";
    std::ofstream(notExecutable) << "not a program";
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);

    SystemProgramStarter starter;
    for (const fs::path& program : {folder.path() / "missing", notExecutable, folder.path()}) {
        SCOPED_TRACE(pathText(program));
        const ProgramRun run = starter.Start_Program(program, "x", 0, {});
        EXPECT_FALSE(run.started);
        EXPECT_FALSE(run.exited);
        EXPECT_FALSE(run.timedOut());
        EXPECT_EQ(run.processId, 0);
        EXPECT_NE(run.error.find("Cannot start"), std::string::npos);
    }
}

#if defined(RADUVAVIRI_SER_UPDATER) && !defined(_WIN32)

bool stillRunning(std::int64_t pid) {
    siginfo_t info{};
    // Looks without reaping: a child that ended but was not reaped counts as ended.
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

TEST(StartProgram, UpdaterStillRunningAtTheLimitKeepsRunning) {
    test::Installation install;
    SystemProgramStarter starter;
    int ticks = 0;
    ProgramRun run;
    test::SilentUdpPort silent;
    {
        WaitOptions wait;
        wait.limit = std::chrono::milliseconds(300);
        wait.onTick = [&] { ++ticks; };
        run = starter.Start_Program(tcpUpdaterPath(install.ws), test::silentDeviceParameters(install, silent.port(), 3000),
                                    0, wait);
    }
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_FALSE(run.exited);
    EXPECT_TRUE(run.timedOut());
    EXPECT_GT(ticks, 0);
    // The wait ended while the updater goes on.
    EXPECT_TRUE(stillRunning(run.processId));
    EXPECT_EQ(starter.leftRunning(), 1u);

    // Clean up: end it by its id and reap it.
    ASSERT_EQ(::kill(static_cast<pid_t>(run.processId), SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(static_cast<pid_t>(run.processId), &status, 0), run.processId);
    EXPECT_TRUE(WIFSIGNALED(status));
    starter.reapFinished();
    EXPECT_EQ(starter.leftRunning(), 0u);
}

TEST(StartProgram, UpdaterLeftRunningIsReapedByTheNextStart) {
    test::Installation install;
    SystemProgramStarter starter;
    ProgramRun slowRun;
    test::SilentUdpPort silent;
    {
        WaitOptions wait;
        wait.limit = std::chrono::milliseconds(50);
        slowRun = starter.Start_Program(tcpUpdaterPath(install.ws), test::silentDeviceParameters(install, silent.port(), 400),
                                        0, wait);
    }
    ASSERT_TRUE(slowRun.timedOut());
    // Wait until it has ended, leaving it to the starter to reap.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(slowRun.processId), &info, WEXITED | WNOWAIT), 0);

    const ProgramRun next = starter.Start_Program(serialUpdaterPath(install.ws), "--help", 0, {});
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_EQ(starter.leftRunning(), 0u);
    // No zombie is left: the earlier process is gone entirely.
    EXPECT_EQ(::waitpid(static_cast<pid_t>(slowRun.processId), nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(StartProgram, ExitCodeOfASignalledProgram) {
    test::TemporaryFolder folder("start");
    const fs::path script = folder.path() / "ends_by_signal";
    std::ofstream(script) << "#!/bin/sh\nkill -TERM $$\n";
    fs::permissions(script, fs::perms::owner_all, fs::perm_options::replace);
    SystemProgramStarter starter;
    const ProgramRun run = starter.Start_Program(script, "", 0, {});
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 128 + SIGTERM);
}


TEST(StartProgram, ProcessLeftRunningIsToldRunningThenEndedAndReaped) {
    test::TemporaryFolder folder("start");
    // Ends as the second argument says once the file the first names is there.
    const fs::path script = folder.path() / "waits_for_go";
    std::ofstream(script) << "#!/bin/sh\nwhile [ ! -e \"$1\" ]; do sleep 0.01; done\n"
                             "if [ \"$2\" = kill ]; then kill -KILL $$; fi\nexit \"$2\"\n";
    fs::permissions(script, fs::perms::owner_all, fs::perm_options::replace);
    SystemProgramStarter starter;
    struct Case {
        const char* end;
        int exitCode;
    };
    for (const Case c : {Case{"0", 0}, Case{"4", 4}, Case{"kill", 128 + SIGKILL}}) {
        SCOPED_TRACE(c.end);
        const fs::path go = folder.path() / ("go-" + std::string(c.end));
        WaitOptions wait;
        wait.limit = std::chrono::milliseconds(0);
        const ProgramRun run = starter.Start_Program(script, "\"" + go.string() + "\" " + c.end, 0, wait);
        ASSERT_TRUE(run.timedOut()) << run.error;
        EXPECT_EQ(starter.processState(run.processId).state, ProcessState::Running);
        EXPECT_EQ(starter.leftRunning(), 1u);

        std::ofstream(go) << "";
        // Until it has ended, without reaping it: the starter reaps.
        siginfo_t info{};
        ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(run.processId), &info, WEXITED | WNOWAIT), 0);
        for (int ask = 0; ask < 2; ++ask) {
            const ProcessStatus status = starter.processState(run.processId);
            EXPECT_EQ(status.state, ProcessState::Ended);
            EXPECT_EQ(status.exitCode, c.exitCode);
        }
        EXPECT_EQ(starter.leftRunning(), 0u);
        EXPECT_EQ(::waitpid(static_cast<pid_t>(run.processId), nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }

    // One that ended within the wait is told as ended too.
    const ProgramRun quick = starter.Start_Program(script, "\"" + (folder.path() / "go-0").string() + "\" 3", 0, {});
    ASSERT_TRUE(quick.exited);
    const ProcessStatus status = starter.processState(quick.processId);
    EXPECT_EQ(status.state, ProcessState::Ended);
    EXPECT_EQ(status.exitCode, 3);
    // Of a process it did not start it can tell nothing.
    EXPECT_EQ(starter.processState(1).state, ProcessState::Unknown);
    EXPECT_EQ(starter.processState(0).state, ProcessState::Unknown);
}

#endif

}  // namespace
