#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace raduvaviri {

// A two-way byte stream: a serial port, a pseudo-terminal or an in-memory pipe.
class ByteChannel {
public:
    virtual ~ByteChannel() = default;

    // Writes every byte; false when the line has failed.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    // Waits at most timeoutMs for bytes and returns as soon as some have come
    // (at most size of them); 0 when none came in time.
    virtual std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) = 0;
    // Drops the bytes received and not yet read.
    virtual void purge() {}
};

}  // namespace raduvaviri
