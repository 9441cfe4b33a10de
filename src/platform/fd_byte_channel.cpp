/*
 * Moves raw bytes over a POSIX descriptor and prepares a terminal for that. Both transfers lean on
 * poll: write keeps going until the whole span is out or the line takes nothing for a second,
 * while read returns with the first bytes that come before its deadline. The one-second limit
 * needs a non-blocking descriptor, since on a blocking one the system's write may itself wait.
 */
#include "platform/fd_byte_channel.h"

#ifndef _WIN32

#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace raduvaviri {

namespace {

using SteadyTime = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative time-out as "wait for ever".
int remainingMs(SteadyTime::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyTime::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The B constants are the system's own codes, so the rate is looked up, not cast. speed stays
// untouched on false.
bool speedFor(int baud, speed_t& speed) {
    struct Rate {
        int baud;
        speed_t speed;
    };
    static constexpr Rate rates[] = {{9600, B9600},     {19200, B19200},   {38400, B38400},
                                     {57600, B57600},   {115200, B115200}, {230400, B230400}};
    for (const auto& r : rates) {
        if (r.baud == baud) {
            speed = r.speed;
            return true;
        }
    }
    return false;
}

}  // namespace

bool FdByteChannel::write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    // The system may take only part: with 60 of 100 bytes taken, the next round offers 40 from
    // offset 60.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // No room: a second without any means nobody reads the line.
            pollfd p{fd_, POLLOUT, 0};
            // Each stall gets a fresh second, so a slow but moving line is not cut off. An
            // interrupted wait just tries the write again.
            const int ready = ::poll(&p, 1, 1000);
            if (ready == 0 || (ready < 0 && errno != EINTR)) return false;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

std::size_t FdByteChannel::read(std::uint8_t* buffer, std::size_t size, int timeoutMs) {
    if (size == 0) return 0;
    const auto deadline = SteadyTime::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        // The wait is worked out anew each round, so signals do not stretch the time-out.
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return 0;
        if (!(p.revents & POLLIN)) {
            // A hung-up pseudo-terminal reports POLLHUP until the other end
            // is opened again: wait out the time-out instead of spinning.
            if (remainingMs(deadline) == 0) return 0;
            ::usleep(10000);
            continue;
        }
        const ssize_t n = ::read(fd_, buffer, size);
        if (n > 0) return static_cast<std::size_t>(n);
        if (n < 0 && errno == EINTR) continue;
        // Readable but nothing read: retried every 10 ms until the deadline, so the caller sees a
        // read error as silence.
        if (remainingMs(deadline) == 0) return 0;
        ::usleep(10000);
    }
}

void FdByteChannel::purge() { ::tcflush(fd_, TCIFLUSH); }

bool setRawTerminal(int fd, int baud, std::string* error) {
    speed_t speed{};
    if (!speedFor(baud, speed)) {
        if (error) *error = "unsupported baud rate " + std::to_string(baud);
        return false;
    }
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | CRTSCTS);
    // Software flow control would swallow the XON and XOFF byte values out of binary data.
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With both at 0 a read returns at once; the waiting is left to poll.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0 || ::tcsetattr(fd, TCSANOW, &t) != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace raduvaviri

#endif
