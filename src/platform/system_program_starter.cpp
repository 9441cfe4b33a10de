#include "platform/system_program_starter.h"

#include <thread>

#include "texts/utf8_path.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "update/command_line_arguments.h"

extern char** environ;
#endif

namespace raduvaviri {

namespace {

constexpr std::chrono::milliseconds Poll_Interval{10};

// Enough for the processes a configurator follows at once.
constexpr std::size_t Remembered_Ends = 16;

}  // namespace

void SystemProgramStarter::forget(std::int64_t processId) {
    std::erase_if(ended_, [processId](const auto& end) { return end.first == processId; });
}

void SystemProgramStarter::remember(std::int64_t processId, int exitCode) {
    forget(processId);
    if (ended_.size() >= Remembered_Ends) ended_.erase(ended_.begin());
    ended_.emplace_back(processId, exitCode);
}

void SystemProgramStarter::reapFinished() {
    std::erase_if(leftRunning_, [this](LeftRunning& process) {
        const std::optional<int> exitCode = endOf(process);
        if (exitCode) remember(process.processId, *exitCode);
        return exitCode.has_value();
    });
}

ProcessStatus SystemProgramStarter::processState(std::int64_t processId) {
    reapFinished();
    for (const LeftRunning& process : leftRunning_) {
        if (process.processId == processId) return {ProcessState::Running, -1};
    }
    for (const auto& [id, exitCode] : ended_) {
        if (id == processId) return {ProcessState::Ended, exitCode};
    }
    return {};
}

#ifdef _WIN32

namespace {

std::wstring widen(const std::string& text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

}  // namespace

SystemProgramStarter::~SystemProgramStarter() {
    for (const LeftRunning& process : leftRunning_) CloseHandle(static_cast<HANDLE>(process.handle));
}

std::optional<int> SystemProgramStarter::endOf(LeftRunning& process) {
    const auto handle = static_cast<HANDLE>(process.handle);
    // Asked of the handle rather than of the exit code, so an exit code of 259
    // (STILL_ACTIVE) is not taken for a running program.
    if (WaitForSingleObject(handle, 0) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    const int exitCode = GetExitCodeProcess(handle, &code) ? static_cast<int>(code) : -1;
    CloseHandle(handle);
    process.handle = nullptr;
    return exitCode;
}

ProgramRun SystemProgramStarter::Start_Program(const std::filesystem::path& NomeSW, const std::string& Parameter,
                                               std::uint8_t tipo, const WaitOptions& wait) {
    ProgramRun run;
    // The shell's default action for a folder opens it in Explorer, a process
    // that would hold the configurator for the whole wait: a folder is no program.
    std::error_code ec;
    if (std::filesystem::is_directory(NomeSW, ec)) {
        run.error = "Cannot start \"" + pathText(NomeSW) + "\": it is a folder";
        return run;
    }
    const std::wstring file = NomeSW.wstring();
    const std::wstring parameters = widen(Parameter);
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    // No error box of the shell's own for a program that cannot be started:
    // the caller reports it, with the system's error number.
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    request.lpVerb = nullptr;  // the default action
    request.lpFile = file.c_str();
    request.lpParameters = parameters.c_str();
    request.lpDirectory = nullptr;
    request.nShow = tipo == 0 ? SW_SHOWNORMAL : SW_HIDE;

    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, L"HandleCed");
    const BOOL executed = ShellExecuteExW(&request);
    const DWORD startError = GetLastError();
    if (event) ResetEvent(event);

    if (executed && request.hProcess) {
        reapFinished();
        run.started = true;
        run.processId = static_cast<std::int64_t>(GetProcessId(request.hProcess));
        forget(run.processId);
        const ULONGLONG start = GetTickCount64();
        for (;;) {
            // Asked of the handle rather than of the exit code, so an exit code
            // of 259 (STILL_ACTIVE) is not taken for a running program.
            if (WaitForSingleObject(request.hProcess, 0) == WAIT_OBJECT_0) {
                DWORD code = 0;
                run.exited = true;
                run.exitCode = GetExitCodeProcess(request.hProcess, &code) ? static_cast<int>(code) : -1;
                remember(run.processId, run.exitCode);
                break;
            }
            if (GetTickCount64() - start >= static_cast<ULONGLONG>(wait.limit.count())) {
                // Kept open, so its end and exit code can still be asked of it.
                leftRunning_.push_back({run.processId, request.hProcess});
                break;
            }
            if (event) {
                WaitForSingleObject(event, static_cast<DWORD>(Poll_Interval.count()));
            } else {
                Sleep(static_cast<DWORD>(Poll_Interval.count()));
            }
            if (wait.onTick) wait.onTick();
        }
        if (run.exited) CloseHandle(request.hProcess);
    } else {
        run.error = "Cannot start \"" + pathText(NomeSW) + "\" (error " + std::to_string(startError) + ")";
    }
    if (event) CloseHandle(event);
    return run;
}

#else

namespace {

int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// The child starts with no signal blocked and with the default action for the
// signals a desktop program commonly ignores.
class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace

SystemProgramStarter::~SystemProgramStarter() {
    reapFinished();
}

std::optional<int> SystemProgramStarter::endOf(LeftRunning& process) {
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(static_cast<pid_t>(process.processId), &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return std::nullopt;
    // Reaped elsewhere (children ignored by the process): ended, with an exit
    // status nobody can tell any more.
    return result > 0 ? exitCodeOf(status) : -1;
}

ProgramRun SystemProgramStarter::Start_Program(const std::filesystem::path& NomeSW, const std::string& Parameter,
                                               std::uint8_t /*tipo*/, const WaitOptions& wait) {
    reapFinished();
    ProgramRun run;

    std::string program = NomeSW.string();
    std::vector<std::string> arguments = splitCommandLine(Parameter);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(program.data());
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const SpawnAttributes attributes;
    pid_t pid = 0;
    const int spawnError = ::posix_spawn(&pid, program.c_str(), nullptr, attributes.get(), argv.data(), environ);
    if (spawnError != 0) {
        run.error = "Cannot start \"" + pathText(NomeSW) + "\": " + std::strerror(spawnError);
        return run;
    }
    run.started = true;
    run.processId = pid;
    forget(pid);

    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        if (result == pid) {
            run.exited = true;
            run.exitCode = exitCodeOf(status);
            remember(pid, run.exitCode);
            break;
        }
        if (result < 0) {
            if (errno == EINTR) continue;
            // Reaped elsewhere (children ignored by the process): it has ended,
            // with an exit status nobody can tell any more.
            run.exited = true;
            remember(pid, run.exitCode);
            break;
        }
        if (std::chrono::steady_clock::now() - start >= wait.limit) {
            leftRunning_.push_back({pid, nullptr});
            break;
        }
        std::this_thread::sleep_for(Poll_Interval);
        if (wait.onTick) wait.onTick();
    }
    return run;
}

#endif

}  // namespace raduvaviri
