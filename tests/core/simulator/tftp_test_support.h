#pragma once

// The pieces of the TFTP tests (server and link): our server in a thread of
// the test, outside programs (curl, tftp, in.tftpd) run by their id with a
// time limit, and free UDP ports on loopback. POSIX only.
#ifndef _WIN32

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <pwd.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/core/update/update_test_support.h"
#include "tests/support/child_process.h"
#include "simulator/tftp_server.h"

extern char** environ;

namespace raduvaviri::test {

struct ToolRun {
    int exitCode = -1;  // -1: still running at the limit
    std::string output; // standard output and error together
};

inline ToolRun runTool(const std::vector<std::string>& arguments, const std::filesystem::path& log,
                       std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    ChildProcess child(arguments, log);
    ToolRun run;
    if (!child.started()) {
        run.output = "cannot start " + arguments.front();
        return run;
    }
    run.exitCode = child.wait(limit);
    run.output = child.output();
    return run;
}

// A UDP port on 127.0.0.1 that nothing listened to a moment ago.
inline std::uint16_t freeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return 0;
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// True once a TFTP server on 127.0.0.1 and the port answers a read request
// (for a name nobody has, so the answer is an error packet) within the time.
inline bool tftpAnswers(std::uint16_t port, std::chrono::milliseconds limit) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    timeval wait{0, 100 * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
    static const char probe[] = "\0\1no-such-file.probe\0octet";
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        ::sendto(fd, probe, sizeof(probe), 0, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        char reply[600];
        answered = ::recv(fd, reply, sizeof(reply), 0) >= 4;
    }
    ::close(fd);
    return answered;
}

// Our server on 127.0.0.1 and a free port, serving in a thread until the object goes.
class ServerThread {
public:
    ServerThread(DeviceStore& store, TftpServerOptions options = {}) {
        options.address = "127.0.0.1";
        options.port = 0;
        options.log = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            log_ += line + "\n";
            logged_.notify_all();
        };
        opened_ = server_.open(options, store, error_);
        if (opened_) thread_ = std::thread([this] { server_.run(stop_); });
    }
    ~ServerThread() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    bool opened() const { return opened_; }
    const std::string& error() const { return error_; }
    std::uint16_t port() const { return server_.port(); }
    std::string log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    // Waits until the server has logged the text, at most the limit; whether it has.
    bool waitForLog(std::string_view text, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return logged_.wait_for(lock, limit, [&] { return log_.find(text) != std::string::npos; });
    }

private:
    TftpServer server_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    bool opened_ = false;
    std::string error_;
    mutable std::mutex mutex_;
    std::condition_variable logged_;
    std::string log_;
};

inline const char* const Tftpd = "/usr/sbin/in.tftpd";

inline std::string userName() {
    const passwd* user = ::getpwuid(::geteuid());
    return user ? user->pw_name : "root";
}

// tftpd-hpa in the foreground on 127.0.0.1 and a free port, serving one folder
// (chrooted to it, so it needs root), stopped by its id when the object goes.
class TftpdHpa {
public:
    TftpdHpa(const std::filesystem::path& root, const std::filesystem::path& log, const std::vector<std::string>& more) {
        port_ = freeUdpPort();
        std::vector<std::string> arguments{Tftpd, "--foreground", "--address", "127.0.0.1:" + std::to_string(port_),
                                           "--secure", "--user", userName()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        arguments.push_back(root.string());
        child_ = std::make_unique<ChildProcess>(arguments, log);
        ready_ = child_->started() && tftpAnswers(port_, std::chrono::seconds(5));
    }

    bool ready() const { return ready_; }
    std::uint16_t port() const { return port_; }
    std::string output() const { return child_->output(); }

private:
    std::uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> child_;
    bool ready_ = false;
};

}  // namespace raduvaviri::test

#endif
