#include "platform/pty_port.h"

#include "update/device_files.h"
#ifndef _WIN32

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace raduvaviri {

PtyPort::~PtyPort() { close(); }

bool PtyPort::open(std::string& error) {
    close();
    const auto fail = [&](const char* what) {
        error = std::string(what) + ": " + std::strerror(errno);
        close();
        return false;
    };
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return fail("no pseudo-terminal");
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Writes must not block for good when the host stops reading: the channel
    // waits for room a while and then gives up.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (::grantpt(master_) != 0) return fail("grantpt");
    if (::unlockpt(master_) != 0) return fail("unlockpt");
    char name[128] = {};
    if (::ptsname_r(master_, name, sizeof name) != 0) return fail("ptsname");
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return fail(name);
    // The settings live with the slave; a host that opens it as a serial port
    // sets its own, which the slave held here keeps for the next host.
    std::string why;
    if (!setRawTerminal(slave_, Device_Serial_Baud, &why)) {
        error = slavePath_ + ": " + why;
        close();
        return false;
    }
    channel_ = std::make_unique<FdByteChannel>(master_);
    return true;
}

void PtyPort::close() {
    channel_.reset();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = -1;
    master_ = -1;
    slavePath_.clear();
}

}  // namespace raduvaviri

#endif
