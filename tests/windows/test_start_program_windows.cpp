// Start_Program through the Windows shell: the named event "HandleCed" while it
// waits, and an updater that outlives the time limit.
#include <gtest/gtest.h>

// Winsock's header comes before windows.h.
#include "../core/update/update_test_support.h"

#include <windows.h>

#include "platform/system_program_starter.h"
#include "update/updater_command_line.h"

using namespace raduvaviri;

#if defined(RADUVAVIRI_SER_UPDATER) && defined(RADUVAVIRI_TCP_UPDATER)

namespace {

// A handle on the event named "HandleCed", or nullptr when there is none.
HANDLE openHandleCed() {
    return OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, L"HandleCed");
}

TEST(StartProgramWindows, WaitsOnTheNamedEventUntilTheUpdaterEnds) {
    test::Installation install;
    SystemProgramStarter starter;
    // An updater that waits 300 ms for a device that never answers.
    test::SilentUdpPort silent;

    int ticks = 0;
    bool eventSeen = false;
    bool signalLeftStanding = false;
    WaitOptions wait;
    wait.onTick = [&] {
        ++ticks;
        HANDLE event = openHandleCed();
        if (!event) return;
        eventSeen = true;
        // The configurator never signals it, and the signal given at the last
        // tick was taken by its wait: the event resets itself.
        if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0) signalLeftStanding = true;
        // A signal from another program does not end the wait for the updater.
        SetEvent(event);
        CloseHandle(event);
    };
    const ProgramRun run =
        starter.Start_Program(tcpUpdaterPath(install.ws), test::silentDeviceParameters(install, silent.port(), 300), 0, wait);

    ASSERT_TRUE(run.started) << run.error;
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 4) << test::readText(install.logPath("TCP_43916_Update"));
    EXPECT_NE(run.processId, 0);
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(eventSeen);
    EXPECT_FALSE(signalLeftStanding);
}

TEST(StartProgramWindows, UpdaterStillRunningAtTheLimitKeepsRunning) {
    test::Installation install;
    SystemProgramStarter starter;
    ProgramRun run;
    test::SilentUdpPort silent;
    {
        WaitOptions wait;
        wait.limit = std::chrono::milliseconds(300);
        run = starter.Start_Program(tcpUpdaterPath(install.ws), test::silentDeviceParameters(install, silent.port(), 5000), 1,
                                    wait);
    }
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_FALSE(run.exited);
    EXPECT_TRUE(run.timedOut());

    // The wait ended while the updater goes on; end it by its id.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(run.processId));
    ASSERT_NE(process, nullptr) << "error " << GetLastError();
    EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    TerminateProcess(process, 1);
    EXPECT_EQ(WaitForSingleObject(process, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(process);
}

TEST(StartProgramWindows, HiddenStartRunsTheUpdaterToo) {
    test::Installation install;
    SystemProgramStarter starter;
    const ProgramRun run = starter.Start_Program(serialUpdaterPath(install.ws), "--help", 1, {});
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace

#endif
