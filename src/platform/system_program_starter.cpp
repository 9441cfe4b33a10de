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

constexpr std::chrono::milliseconds kPollInterval{10};

}  // namespace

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

SystemProgramStarter::~SystemProgramStarter() = default;

void SystemProgramStarter::reapFinished() {
    leftRunning_.clear();  // Windows keeps no zombies; the handles are closed after the wait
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
        run.started = true;
        run.processId = static_cast<std::int64_t>(GetProcessId(request.hProcess));
        const ULONGLONG start = GetTickCount64();
        for (;;) {
            // Asked of the handle rather than of the exit code, so an exit code
            // of 259 (STILL_ACTIVE) is not taken for a running program.
            if (WaitForSingleObject(request.hProcess, 0) == WAIT_OBJECT_0) {
                DWORD code = 0;
                run.exited = true;
                run.exitCode = GetExitCodeProcess(request.hProcess, &code) ? static_cast<int>(code) : -1;
                break;
            }
            if (GetTickCount64() - start >= static_cast<ULONGLONG>(wait.limit.count())) break;
            if (event) {
                WaitForSingleObject(event, static_cast<DWORD>(kPollInterval.count()));
            } else {
                Sleep(static_cast<DWORD>(kPollInterval.count()));
            }
            if (wait.onTick) wait.onTick();
        }
        CloseHandle(request.hProcess);
    } else {
        run.error = "Cannot start \"" + pathText(NomeSW) + "\" (error " + std::to_string(startError) + ")";
    }
    if (event) CloseHandle(event);
    return run;
}

#else

namespace {

// Reaps pid when it has ended; true when it is gone (reaped now or earlier).
bool reapIfEnded(pid_t pid) {
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    return result != 0;
}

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

void SystemProgramStarter::reapFinished() {
    std::erase_if(leftRunning_, [](std::int64_t pid) { return reapIfEnded(static_cast<pid_t>(pid)); });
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

    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        if (result == pid) {
            run.exited = true;
            run.exitCode = exitCodeOf(status);
            break;
        }
        if (result < 0) {
            if (errno == EINTR) continue;
            // Reaped elsewhere (children ignored by the process): it has ended,
            // with an exit status nobody can tell any more.
            run.exited = true;
            break;
        }
        if (std::chrono::steady_clock::now() - start >= wait.limit) {
            leftRunning_.push_back(pid);
            break;
        }
        std::this_thread::sleep_for(kPollInterval);
        if (wait.onTick) wait.onTick();
    }
    return run;
}

#endif

}  // namespace raduvaviri
