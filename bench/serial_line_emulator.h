#pragma once

// A serial line with a real line's speed between two programs that each open
// a pseudo-terminal as their serial port: the host (the serial updater) opens
// hostPort(), the device (raduvaviri-sim --serial) devicePort(). A relay
// thread passes the bytes from one pseudo-terminal pair to the other, each
// byte when SerialLinePacing says it has crossed the line, sleeping until then:
// a pair of pseudo-terminals alone has no line rate at all. POSIX (Linux)
// only, as the benchmarks are.
//
// Like the simulator's own port (src/platform/pty_port.cpp) each pair is made
// with posix_openpt and its slave held open for the emulator's life, in raw
// mode at the device's baud rate, so that a program closing its port between
// runs does not hang the pair up and the settings stay.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/fd_byte_channel.h"
#include "serial_line_pacing.h"
#include "update/device_files.h"

namespace bench_support {

// The time the line takes to turn round unless told otherwise (see SerialLinePacing).
inline constexpr std::chrono::microseconds Default_Line_Turnaround{1000};

class SerialLineEmulator {
public:
    using Direction = SerialLinePacing::Direction;

    struct Options {
        int bytesPerSecond = raduvaviri::Device_Serial_Bytes_Per_Second;
        std::chrono::nanoseconds turnaround = Default_Line_Turnaround;
    };

    SerialLineEmulator() : SerialLineEmulator(Options{}) {}
    explicit SerialLineEmulator(Options options)
        : options_(options), pacing_(options.bytesPerSecond, options.turnaround.count()) {
        if (!openPair(host_) || !openPair(device_)) return;
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
            problem_ = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        relay_ = std::thread([this] { relay(); });
    }
    ~SerialLineEmulator() {
        if (relay_.joinable()) {
            stop_ = true;
            const char byte = 0;
            [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
            relay_.join();
        }
        for (int fd : {wake_[0], wake_[1], host_.master, host_.slave, device_.master, device_.slave}) {
            if (fd >= 0) ::close(fd);
        }
    }
    SerialLineEmulator(const SerialLineEmulator&) = delete;
    SerialLineEmulator& operator=(const SerialLineEmulator&) = delete;

    bool ready() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    const Options& options() const { return options_; }
    // The port the host opens ("/dev/pts/5") and the one the device opens.
    const std::string& hostPort() const { return host_.slavePath; }
    const std::string& devicePort() const { return device_.slavePath; }

    // The bytes that have crossed the line so far, each way, and the
    // turnarounds waited for.
    std::uint64_t bytesCarried(Direction direction) const { return carried_[static_cast<int>(direction)]; }
    std::uint64_t turnarounds() const { return turnarounds_; }

    // The time the ends took to answer: from the last byte one end received
    // to the first byte of its answer reaching the line, each answer that
    // went `direction`, summed, with their number and the longest.
    struct Answers {
        std::uint64_t count = 0;
        std::int64_t totalNs = 0;
        std::int64_t longestNs = 0;
    };
    Answers answers(Direction direction) const {
        const std::lock_guard lock(answersLock_);
        return answers_[static_cast<int>(direction)];
    }

private:
    using Steady = std::chrono::steady_clock;

    struct Pair {
        int master = -1;
        int slave = -1;
        std::string slavePath;
    };

    // A byte on the line and when it comes out.
    struct Byte {
        std::int64_t dueNs;
        std::uint8_t value;
    };

    // One direction: read from one pair's master, written to the other's.
    struct Lane {
        Direction direction;
        int from;
        int to;
        std::deque<Byte> inFlight;
        bool blocked = false;  // the reader is not reading: wait for room
        std::int64_t lastDeliveryNs = 0;
    };

    static std::int64_t nowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch()).count();
    }

    bool openPair(Pair& pair) {
        const auto fail = [&](const char* what) {
            problem_ = std::string(what) + ": " + std::strerror(errno);
            return false;
        };
        pair.master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (pair.master < 0) return fail("no pseudo-terminal");
        ::fcntl(pair.master, F_SETFD, FD_CLOEXEC);
        ::fcntl(pair.master, F_SETFL, ::fcntl(pair.master, F_GETFL) | O_NONBLOCK);
        if (::grantpt(pair.master) != 0) return fail("grantpt");
        if (::unlockpt(pair.master) != 0) return fail("unlockpt");
        char name[128] = {};
        if (::ptsname_r(pair.master, name, sizeof name) != 0) return fail("ptsname");
        pair.slavePath = name;
        pair.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (pair.slave < 0) return fail(name);
        std::string why;
        if (!raduvaviri::setRawTerminal(pair.slave, raduvaviri::Device_Serial_Baud, &why)) {
            problem_ = pair.slavePath + ": " + why;
            return false;
        }
        return true;
    }

    // Takes what the lane's writer has written; each byte gets its time.
    void take(Lane& lane, const Lane& other) {
        std::uint8_t buffer[4096];
        for (;;) {
            const ssize_t n = ::read(lane.from, buffer, sizeof buffer);
            if (n <= 0) return;
            const std::int64_t arrival = nowNs();
            // A quiet line whose last byte went the other way: this is an answer.
            if (lane.inFlight.empty() && other.inFlight.empty() && other.lastDeliveryNs > lane.lastDeliveryNs) {
                const std::lock_guard lock(answersLock_);
                Answers& a = answers_[static_cast<int>(lane.direction)];
                const std::int64_t took = arrival - other.lastDeliveryNs;
                ++a.count;
                a.totalNs += took;
                a.longestNs = std::max(a.longestNs, took);
            }
            for (ssize_t i = 0; i < n; ++i) lane.inFlight.push_back({pacing_.carry(lane.direction, arrival), buffer[i]});
            turnarounds_ = pacing_.turnarounds();
        }
    }

    // Hands the reader the bytes that have crossed by now, in one write.
    void deliver(Lane& lane) {
        const std::int64_t now = nowNs();
        std::uint8_t buffer[4096];
        std::size_t count = 0;
        while (count < lane.inFlight.size() && count < sizeof buffer && lane.inFlight[count].dueNs <= now) {
            buffer[count] = lane.inFlight[count].value;
            ++count;
        }
        if (count == 0) return;
        const ssize_t n = ::write(lane.to, buffer, count);
        lane.blocked = n < static_cast<ssize_t>(count);
        if (n <= 0) return;
        lane.inFlight.erase(lane.inFlight.begin(), lane.inFlight.begin() + n);
        lane.lastDeliveryNs = now;
        carried_[static_cast<int>(lane.direction)] += static_cast<std::uint64_t>(n);
    }

    void relay() {
        // The sleeps end when the next byte is due, not up to 50 us later.
        ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
        Lane lanes[2] = {{Direction::Host_To_Device, host_.master, device_.master, {}},
                         {Direction::Device_To_Host, device_.master, host_.master, {}}};
        while (!stop_) {
            for (Lane& lane : lanes) deliver(lane);
            std::int64_t next = -1;
            for (const Lane& lane : lanes) {
                if (!lane.inFlight.empty() && !lane.blocked && (next < 0 || lane.inFlight.front().dueNs < next))
                    next = lane.inFlight.front().dueNs;
            }
            pollfd polls[5] = {{wake_[0], POLLIN, 0}, {host_.master, POLLIN, 0}, {device_.master, POLLIN, 0}};
            nfds_t count = 3;
            for (const Lane& lane : lanes) {
                if (lane.blocked) polls[count++] = {lane.to, POLLOUT, 0};
            }
            timespec wait{};
            timespec* timeout = nullptr;
            if (next >= 0) {
                const std::int64_t left = std::max<std::int64_t>(0, next - nowNs());
                wait = {static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
                timeout = &wait;
            }
            if (::ppoll(polls, count, timeout, nullptr) < 0 && errno != EINTR) break;
            for (nfds_t i = 3; i < count; ++i) {
                if (polls[i].revents & POLLOUT) {
                    for (Lane& lane : lanes) {
                        if (lane.to == polls[i].fd) lane.blocked = false;
                    }
                }
            }
            if (polls[1].revents & POLLIN) take(lanes[0], lanes[1]);
            if (polls[2].revents & POLLIN) take(lanes[1], lanes[0]);
        }
    }

    Options options_;
    SerialLinePacing pacing_;
    Pair host_;
    Pair device_;
    int wake_[2] = {-1, -1};
    std::string problem_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> carried_[2] = {0, 0};
    std::atomic<std::uint64_t> turnarounds_{0};
    mutable std::mutex answersLock_;
    Answers answers_[2];
    std::thread relay_;
};

}  // namespace bench_support
