#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "update/device_files.h"

namespace raduvaviri {

// How the simulator's TFTP server listens and how patient it is.
struct TftpServerOptions {
    std::string address = "127.0.0.1";  // numeric IPv4 or IPv6 address
    std::uint16_t port = Device_Tftp_Port;  // 0: any free port (port() tells which)
    int maxBlockSize = Device_Tftp_Block_Size;  // the largest blksize granted (512 to 65464)
    int timeoutMs = 1000;               // wait before a packet is sent again, unless the client asks its own timeout
    int retries = 5;                    // repeats of one packet before the transfer is given up
    std::uint64_t maxFileSize = 64u * 1024u * 1024u;  // a write growing beyond it is refused
    std::function<void(const std::string&)> log;     // one line per request and per outcome
    // Called with a write's bytes so far each time a block has been taken,
    // before it is acknowledged; it may block, and the transfer then stands
    // still (the simulator's hold).
    std::function<void(std::uint64_t received)> onWriteBlock;
};

// The TFTP side of the converter's boot loader (RFC 1350 with the options of
// RFC 2347, 2348 and 2349): read requests are served from the store, write
// requests are put to it, octet mode only. One transfer at a time, each from
// a port of its own; a request from another client meanwhile is answered
// "busy". POSIX sockets, Winsock on Windows.
class TftpServer {
public:
    TftpServer();
    ~TftpServer();
    TftpServer(const TftpServer&) = delete;
    TftpServer& operator=(const TftpServer&) = delete;

    // Binds the request port. False, with the reason in error, when it cannot.
    // The store must outlive run().
    bool open(const TftpServerOptions& options, DeviceStore& store, std::string& error);
    // The bound request port (the free port chosen for port 0).
    std::uint16_t port() const;
    // Serves requests until stop is set; looks at it at least every 100 ms.
    // A transfer still running then is dropped.
    void run(const std::atomic<bool>& stop);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace raduvaviri
