#pragma once

#include <memory>
#include <string>

#include "update/byte_channel.h"
#include "update/device_files.h"

namespace raduvaviri {

// A serial port through Asio: a real port ("/dev/ttyUSB0", "COM3" or
// "\\.\COM3") or a pseudo-terminal ("/dev/pts/3", the simulator's port), at
// 8 data bits, no parity, 1 stop bit and no flow control.
class AsioSerialChannel : public ByteChannel {
public:
    AsioSerialChannel();
    ~AsioSerialChannel() override;
    AsioSerialChannel(const AsioSerialChannel&) = delete;
    AsioSerialChannel& operator=(const AsioSerialChannel&) = delete;

    // False with the reason in error (the port is missing, in use, or not
    // ours to open); an open port is closed first.
    bool open(const std::string& path, std::string& error, unsigned baud = Device_Serial_Baud);
    void close();
    bool isOpen() const;

    bool write(std::span<const std::uint8_t> bytes) override;
    std::size_t read(std::uint8_t* buffer, std::size_t size, int timeoutMs) override;
    void purge() override;

private:
    struct Port;
    std::unique_ptr<Port> port_;
};

}  // namespace raduvaviri
