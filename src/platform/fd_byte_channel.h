#pragma once

// A byte channel over a POSIX file descriptor (a serial port or a
// pseudo-terminal); nothing on Windows, where the serial port is a handle.
#ifndef _WIN32

#include <string>

#include "update/byte_channel.h"
#include "update/device_files.h"

namespace raduvaviri {

class FdByteChannel : public ByteChannel {
public:
    // The descriptor stays the caller's to close.
    explicit FdByteChannel(int fd) : fd_(fd) {}

    bool write(std::span<const std::uint8_t> bytes) override;
    std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override;
    void purge() override;

private:
    int fd_;
};

// Puts a terminal into raw mode (no echo, no line editing, no translation,
// 8 data bits, no parity) at the given baud rate; false with the reason in
// error when the descriptor is no terminal or the rate is not a standard one.
bool setRawTerminal(int fd, int baud = Device_Serial_Baud, std::string* error = nullptr);

}  // namespace raduvaviri

#endif
