#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "update/program_starter.h"

namespace raduvaviri {

// Starts programs through the system.
// Windows: a shell execution (ShellExecuteExW, keeping the process handle) with
// the named auto-reset event "HandleCed", waited on for 10 ms between looks at
// the process. A folder is refused, not opened in Explorer.
// Linux: the program is started directly, without a shell (posix_spawn), with
// the parameter text split as a Windows program reads its command line
// (splitCommandLine); the working folder and the environment are the
// configurator's, and tipo has no meaning. The process is looked at every 10 ms
// (waitpid without blocking). A program still running at the limit is
// remembered (on Windows with its process handle) and reaped, without
// blocking, by processState, the next Start_Program, reapFinished and when
// this object is destroyed; one still running when the configurator ends is
// adopted and reaped by the system, so no process is left a zombie.
class SystemProgramStarter : public ProgramStarter {
public:
    SystemProgramStarter() = default;
    ~SystemProgramStarter() override;
    SystemProgramStarter(const SystemProgramStarter&) = delete;
    SystemProgramStarter& operator=(const SystemProgramStarter&) = delete;

    ProgramRun Start_Program(const std::filesystem::path& NomeSW, const std::string& Parameter, std::uint8_t tipo,
                             const WaitOptions& wait) override;
    ProcessStatus processState(std::int64_t processId) override;

    // Reaps the programs left running at their limit that have ended since.
    void reapFinished();
    // The programs left running at their limit and not reaped yet.
    std::size_t leftRunning() const { return leftRunning_.size(); }

private:
    struct LeftRunning {
        std::int64_t processId = 0;
        void* handle = nullptr;  // Windows: the process handle, closed once it has ended
    };
    // The exit code of a process left running once it has ended (reaping it).
    static std::optional<int> endOf(LeftRunning& process);
    void remember(std::int64_t processId, int exitCode);
    // A new process that has the number of an ended one is not taken for it.
    void forget(std::int64_t processId);

    std::vector<LeftRunning> leftRunning_;
    // The last processes seen to end, with their exit codes, newest last.
    std::vector<std::pair<std::int64_t, int>> ended_;
};

}  // namespace raduvaviri
