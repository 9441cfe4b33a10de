#pragma once

// Programs run by the tests as child processes (socat, lrzsz, curl, tftp,
// in.tftpd, the simulator): found on the PATH, their output in a log file,
// ended by their id.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace raduvaviri::test {

#ifdef _WIN32
// One argument quoted for a Windows command line, as the C runtime splits it
// again: backslashes are literal unless they come before a double quote.
inline std::wstring quoteWindowsArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}
#else
inline bool onPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}
#endif

// A child process with its output in a log file, ended by its id when the
// object goes: SIGTERM, then SIGKILL. Windows has no SIGTERM for a console
// program that shares no console with us: there stop() ends it at once.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& log) : log_(log) {
#ifdef _WIN32
        std::wstring commandLine;
        for (const auto& a : arguments) {
            if (!commandLine.empty()) commandLine.push_back(L' ');
            commandLine += quoteWindowsArgument(std::filesystem::path(a).wstring());
        }
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE out = CreateFileW(log.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        HANDLE in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = out;
        PROCESS_INFORMATION info{};
        if (out != INVALID_HANDLE_VALUE && in != INVALID_HANDLE_VALUE &&
            CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                           &info)) {
            CloseHandle(info.hThread);
            process_ = info.hProcess;
        }
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
        if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
#else
        std::vector<char*> argv;
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
#endif
    }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

#ifdef _WIN32
    bool started() const { return process_ != nullptr; }
    bool running() {
        if (!process_) return false;
        if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) return true;
        DWORD code = 0;
        exit_ = GetExitCodeProcess(process_, &code) ? static_cast<int>(code) : -1;
        CloseHandle(process_);
        process_ = nullptr;
        return false;
    }
#else
    bool started() const { return pid_ > 0; }
    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return false;
    }
#endif

    // The exit status, or -1 when the limit passed first (the child is then stopped).
    int wait(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (running()) {
            if (std::chrono::steady_clock::now() > deadline) {
                stop();
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return exit_;
    }

    // Ends the child: on POSIX SIGTERM, then SIGKILL after a second. The exit
    // status, or -1 when it had to be killed (on Windows: unless it had ended).
    int stop() {
        if (!running()) return exit_;
#ifdef _WIN32
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
        CloseHandle(process_);
        process_ = nullptr;
#else
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 200 && running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (pid_ <= 0) return exit_;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
#endif
        exit_ = -1;
        return exit_;
    }

#ifndef _WIN32
    // Sends a signal to the running child; false when it has ended.
    bool signal(int number) { return running() && ::kill(pid_, number) == 0; }
#endif

    std::string output() const {
        std::ifstream in(log_, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
#ifdef _WIN32
    HANDLE process_ = nullptr;
#else
    pid_t pid_ = -1;
#endif
    int exit_ = -1;
    std::filesystem::path log_;
};

#ifndef _WIN32
// A shell script that runs lrzsz's rz in folder on a pseudo-terminal, bounded
// by coreutils' timeout. rz reads the terminal through cat and a named pipe:
// after each ACK and C it purges its input, and on a pseudo-terminal pair the
// sender's next block often arrives before the purge and is dropped, which
// costs rz seconds of waiting (a minute under load). Through the pipe every
// byte stays; they still cross the terminal.
inline std::string rzScript(const std::filesystem::path& folder, const std::filesystem::path& terminal,
                            const std::string& options = "--ymodem -y") {
    const std::string t = "'" + terminal.string() + "'";
    const std::string fifo = "'" + terminal.string() + ".rz-in'";
    return "cd '" + folder.string() + "' && rm -f " + fifo + " && mkfifo " + fifo + " && { cat < " + t + " > " + fifo +
           " & c=$!; timeout 60 rz " + options + " < " + fifo + " > " + t + "; s=$?; kill $c 2>/dev/null; wait $c; rm -f " +
           fifo + "; exit $s; }";
}
#endif

}  // namespace raduvaviri::test
