#pragma once

// The converter simulator run as a child process of a test: started with its
// own state folder, its TFTP server on a loopback address (a free port unless
// one is given) and, unless told otherwise, a pseudo-terminal; stopped by its
// process id when the object goes (SIGTERM; on Windows it is ended).
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

#ifdef _WIN32
#define RADUVAVIRI_TEST_GETPID _getpid
#else
#define RADUVAVIRI_TEST_GETPID ::getpid
#endif

namespace raduvaviri::test {

class SimProcess {
public:
    struct Options {
        std::string address = "127.0.0.1";
        std::uint16_t port = 0;  // 0: a free port
        bool tftp = true;
        bool serial = true;
        std::vector<std::string> extra;  // further arguments
    };

    SimProcess(const std::filesystem::path& program, const std::filesystem::path& state, const Options& options) {
        std::vector<std::string> args{program.string(), "--state", state.string()};
        if (options.tftp) {
            args.insert(args.end(), {"--tftp", options.address + ":" + std::to_string(options.port)});
        } else {
            args.push_back("--no-tftp");
        }
        if (!options.serial) args.push_back("--no-serial");
        // A test killed before it could stop the simulator does not leave it running.
        args.insert(args.end(), {"--watch-pid", std::to_string(RADUVAVIRI_TEST_GETPID())});
        args.insert(args.end(), options.extra.begin(), options.extra.end());
        // The simulator's output goes to a file beside the state folder: a pipe
        // nobody reads would fill up and stop it.
        child_ = std::make_unique<ChildProcess>(args, state.parent_path() / (state.filename().string() + ".out"));
        if (!child_->started()) return;

        // Wait for "ready", noting the TFTP port and the serial device on the way.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ready_ && child_->running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const std::string text = output();
            std::size_t at = 0;
            for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
                const std::string line = text.substr(at, nl - at);
                if (auto p = line.find("TFTP on "); p != std::string::npos) {
                    const std::string where = line.substr(p + 8);
                    tftpPort_ = static_cast<std::uint16_t>(std::stoi(where.substr(where.rfind(':') + 1)));
                }
                if (auto p = line.find("serial on "); p != std::string::npos) {
                    serialDevice_ = line.substr(p + 10);
                    serialDevice_ = serialDevice_.substr(0, serialDevice_.find(' '));
                }
                if (line.find(" ready") != std::string::npos) ready_ = true;
            }
        }
    }

    bool ready() const { return ready_; }
    std::uint16_t tftpPort() const { return tftpPort_; }
    const std::string& serialDevice() const { return serialDevice_; }
    // What the simulator printed so far.
    std::string output() const { return child_->output(); }
    // Sends SIGTERM and waits for the end; the exit status, or -1 (always -1
    // on Windows, where the simulator is ended).
    int stop() { return child_->stop(); }
#ifndef _WIN32
    // Lets a simulator started with --hold-serial-after or --hold-tftp-after go on (SIGUSR1).
    bool release() { return child_->signal(SIGUSR1); }
#endif

private:
    std::unique_ptr<ChildProcess> child_;
    bool ready_ = false;
    std::uint16_t tftpPort_ = 0;
    std::string serialDevice_;
};

}  // namespace raduvaviri::test
