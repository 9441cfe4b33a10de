#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace raduvaviri {

// How long Start_Program waits, and what it does meanwhile.
struct WaitOptions {
    std::chrono::milliseconds limit{150000};
    // Called after every 10 ms wait, e.g. to repaint the windows and show a busy
    // indicator; the windows take no input while an updater runs.
    std::function<void()> onTick;
};

// Outcome of Start_Program.
struct ProgramRun {
    bool started = false;
    bool exited = false;  // ended within the limit; false when it was still running at the limit
    // The exit status when exited: 128 + the signal number when a signal ended
    // it (Linux), -1 when it cannot be known.
    int exitCode = -1;
    std::int64_t processId = 0;  // the started process, 0 when none was started
    std::string error;           // why the program could not be started

    bool timedOut() const { return started && !exited; }
};

// Whether a started process still runs, as far as its starter can tell.
enum class ProcessState { Running, Ended, Unknown };

struct ProcessStatus {
    ProcessState state = ProcessState::Unknown;
    int exitCode = -1;  // when ended: as ProgramRun::exitCode, -1 when it cannot be known
};

// Runs an updater program and waits for it; the system in the program, a
// recorder in tests of the update dialog.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;

    // Starts NomeSW with the parameter text, shown normally when tipo is 0 and
    // hidden otherwise, and waits until it ends or the limit has passed. A program
    // still running then keeps running on its own. Never throws.
    virtual ProgramRun Start_Program(const std::filesystem::path& NomeSW, const std::string& Parameter, std::uint8_t tipo,
                                     const WaitOptions& wait) = 0;

    // How a process this starter started stands now; one that has ended is
    // reaped here, and asking again gives the same answer. Unknown for a
    // process it did not start or no longer remembers. Never throws.
    virtual ProcessStatus processState(std::int64_t processId) = 0;
};

}  // namespace raduvaviri
