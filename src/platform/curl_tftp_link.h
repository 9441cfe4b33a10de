#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "update/clock.h"
#include "update/device_files.h"
#include "update/device_link.h"
#include "update/update_stop.h"

namespace raduvaviri {

// How the TCP/IP link asks and how long it waits.
struct CurlTftpOptions {
    int blockSize = Device_Tftp_Block_Size;            // asked with blksize; a server that takes no options gets 512
    int answerTimeoutMs = 5000;      // the first answer to a request, and between two blocks
    int transferTimeoutMs = 300000;  // one whole file
    // The clock of the link's own look at silence and at the whole time; the
    // system's monotonic clock when none is given (libcurl's waits keep theirs).
    Clock* clock = nullptr;
    // The updater's stop request, looked at while a file moves: the transfer
    // then ends, the device is told with an error packet (when it sends
    // anything within abortWaitMs, from the transfer's own port) and the step
    // ends Cancelled. The device keeps no file of a transfer that did not end.
    StopRequest stop;
    int abortWaitMs = 6000;
};

// The TCP/IP link to the converter: libcurl's TFTP client (RFC 1350 with the
// blksize, tsize and timeout options). Each file of a step is one transfer,
// written to or read from tftp://host:port/<device name>, octet mode.
class CurlTftpLink : public DeviceLink {
public:
    // host: a numeric IPv4 or IPv6 address (or a name) as the user gave it.
    CurlTftpLink(std::string host, std::uint16_t port, CurlTftpOptions options = {});

    LinkResult send(UpdateStep step, const std::vector<DeviceFile>& files, const TransferProgress& progress) override;
    LinkResult receive(UpdateStep step, std::vector<DeviceFile>& files, const TransferProgress& progress) override;

private:
    // A write when outgoing is given, else a read into incoming.
    LinkResult transfer(const std::string& name, const std::vector<std::uint8_t>* outgoing,
                        std::vector<std::uint8_t>* incoming, const TransferProgress& progress) const;
    std::string url(const std::string& name) const;

    std::string host_;
    std::uint16_t port_;
    CurlTftpOptions options_;
};

}  // namespace raduvaviri
