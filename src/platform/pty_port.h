#pragma once

// The simulator's serial port on POSIX systems: a pseudo-terminal whose slave
// ("/dev/pts/3") the serial updater opens as it would a real port, and whose
// master the simulator serves. Nothing on Windows, where the simulator is
// given a COM port.
#ifndef _WIN32

#include <memory>
#include <string>

#include "platform/fd_byte_channel.h"

namespace raduvaviri {

class PtyPort {
public:
    PtyPort() = default;
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    // Makes the pseudo-terminal, in raw mode at Device_Serial_Baud; false with the
    // reason in error when the system has none to give.
    bool open(std::string& error);
    void close();
    bool isOpen() const { return master_ >= 0; }

    // The path a host opens ("/dev/pts/3").
    const std::string& slavePath() const { return slavePath_; }
    // The device's end. Valid while open.
    ByteChannel& channel() { return *channel_; }

private:
    int master_ = -1;
    // Held open for as long as the port lives: without it the master reports
    // a hang-up (EIO) whenever no host has the slave open, and the terminal
    // settings would fall back to the system's defaults between two hosts.
    int slave_ = -1;
    std::string slavePath_;
    std::unique_ptr<FdByteChannel> channel_;
};

}  // namespace raduvaviri

#endif
