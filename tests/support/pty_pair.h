#pragma once

// The one socat pseudo-terminal pair of the tests that run the serial line
// against programs written elsewhere (socat, lrzsz). POSIX only.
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

#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace raduvaviri::test {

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
        socat_ = std::make_unique<ChildProcess>(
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
    // What socat reported, for a failure's message.
    std::string log() const { return readText(folder_ / "socat.log"); }

private:
    TempFolder folder_{"pty-pair"};
    std::unique_ptr<ChildProcess> socat_;
    std::string problem_;
};

}  // namespace raduvaviri::test

#endif
