#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "tests/support/random_bytes.h"
#include "update/byte_channel.h"
#include "update/ymodem.h"

namespace raduvaviri::test {

// One direction of an in-memory line. A fault may drop or change each byte
// as it is written; the index counts every byte written so far.
class Pipe {
public:
    using Fault = std::function<bool(std::size_t index, std::uint8_t& byte)>;

    void setFault(Fault fault) {
        std::lock_guard lock(mutex_);
        fault_ = std::move(fault);
    }

    void write(std::span<const std::uint8_t> bytes) {
        std::lock_guard lock(mutex_);
        for (std::uint8_t b : bytes) {
            // The fault gets a copy of the byte and runs under the lock, so it must not call back
            // into this pipe. Dropped bytes count too: if index 1 of three is dropped, the next
            // write still starts at index 3.
            if (!fault_ || fault_(written_, b)) queue_.push_back(b);
            ++written_;
        }
        ready_.notify_all();
    }

    std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) {
        std::unique_lock lock(mutex_);
        // Wakes at the first byte rather than a full buffer, so a read may return fewer than size
        // bytes, and 0 after a time-out.
        ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !queue_.empty(); });
        std::size_t n = 0;
        while (n < size && !queue_.empty()) {
            buffer[n++] = queue_.front();
            queue_.pop_front();
        }
        return n;
    }

    void purge() {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::uint8_t> queue_;
    std::size_t written_ = 0;
    Fault fault_;
};

class PipeEnd : public ByteChannel {
public:
    PipeEnd(Pipe& in, Pipe& out) : in_(in), out_(out) {}
    bool write(std::span<const std::uint8_t> bytes) override {
        out_.write(bytes);
        return true;
    }
    std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override {
        return in_.read(buffer, size, timeoutMs);
    }
    void purge() override { in_.purge(); }

private:
    Pipe& in_;
    Pipe& out_;
};

// Two connected ends: what one writes, the other reads.
struct PipePair {
    // The pipes come before the ends that hold references to them, so they outlive both.
    Pipe toB, toA;
    PipeEnd a{toA, toB};
    PipeEnd b{toB, toA};
};

// One YMODEM block as a sender written by hand frames it: SOH for 128 bytes
// or STX for 1024, the number and its complement, the data padded (a header,
// block 0, with NULs; data with SUB), and the CRC.
inline std::vector<std::uint8_t> ymodemBlock(std::uint8_t number, std::vector<std::uint8_t> data,
                                             std::size_t size = 128) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(size == 1024 ? 0x02 : 0x01), number,
                                  static_cast<std::uint8_t>(~number)};
    data.resize(size, number == 0 ? 0 : 0x1A);
    out.insert(out.end(), data.begin(), data.end());
    const std::uint16_t crc = ymodemCrc16(data.data(), data.size());
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return out;
}

}  // namespace raduvaviri::test
