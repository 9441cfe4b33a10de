#pragma once

// Child processes and socat pseudo-terminal pairs for the tests of the serial
// link against programs written elsewhere (socat, lrzsz). POSIX only.
#ifndef _WIN32

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace raduvaviri::test {

inline bool onPath(const std::string& program) {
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

// A child process with its output in a log file, ended by its id (SIGTERM,
// then waited for) when the object goes.
class Child {
public:
    Child(const std::vector<std::string>& arguments, const std::filesystem::path& log) {
        std::vector<char*> argv;
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }

    // The exit status, or -1 when the child still runs after the wait.
    int wait(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
};

// Two pseudo-terminals joined by socat: what is written to one is read from
// the other. The links a and b name their slaves. Ready() is false (and the
// reason says why) when socat is missing or made no terminals in time.
class PtyPair {
public:
    PtyPair() {
        if (!onPath("socat")) {
            problem_ = "socat is not installed (scripts/deps.sh installs it)";
            return;
        }
        socat_ = std::make_unique<Child>(
            std::vector<std::string>{"socat", "-d", "-d", "pty,raw,echo=0,link=" + a().string(),
                                     "pty,raw,echo=0,link=" + b().string()},
            folder_ / "socat.log");
        if (!socat_->started()) {
            problem_ = "socat did not start";
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(std::filesystem::exists(a()) && std::filesystem::exists(b()))) {
            if (std::chrono::steady_clock::now() > deadline) {
                problem_ = "socat made no pseudo-terminals";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    bool ready() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    std::filesystem::path a() const { return folder_ / "a"; }
    std::filesystem::path b() const { return folder_ / "b"; }
    const TempFolder& folder() const { return folder_; }

private:
    TempFolder folder_{"pty-pair"};
    std::unique_ptr<Child> socat_;
    std::string problem_;
};

}  // namespace raduvaviri::test

#endif
