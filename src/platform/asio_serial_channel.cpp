/*
 * Drives a serial port through Asio with calls that block the caller. The channel has no thread of
 * its own: Asio's handlers run only inside read, which starts one asynchronous read, runs the
 * context until the deadline and cancels what is left. Opening closes an earlier port and then
 * applies the line settings; reading, writing and purging do nothing on a closed port.
 */
#include "platform/asio_serial_channel.h"

#include <chrono>
#include <thread>

#include <asio/io_context.hpp>
#include <asio/read.hpp>
#include <asio/serial_port.hpp>
#include <asio/write.hpp>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>

#include <termios.h>
#endif

namespace raduvaviri {

// The context comes first because the port is built on it and must be destroyed before it.
struct AsioSerialChannel::Port {
    asio::io_context io;
    asio::serial_port serial{io};
};

namespace {

std::string devicePath(const std::string& path) {
#ifdef _WIN32
    // "COM10" and above open only with the device prefix; it does no harm below.
    if (path.rfind("\\\\.\\", 0) != 0 && path.rfind("COM", 0) == 0) return "\\\\.\\" + path;
#endif
    return path;
}

std::string openFailure(const std::string& path, const asio::error_code& ec) {
    // Asio reports the system's own codes (errno, GetLastError()).
    const int code = ec.value();
#ifdef _WIN32
    const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
    // Windows answers "access denied" for a port that another program holds, so that code counts
    // as busy and no case is left for forbidden.
    const bool busy = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
    const bool forbidden = false;
#else
    const bool missing = code == ENOENT || code == ENXIO || code == ENODEV;
    const bool busy = code == EBUSY;
    const bool forbidden = code == EACCES || code == EPERM;
#endif
    if (missing) return "the port " + path + " does not exist";
    if (busy) return "the port " + path + " is in use by another program";
    if (forbidden) return "no permission to open the port " + path + " (on Linux: membership of the group \"dialout\")";
    return "cannot open the port " + path + ": " + ec.message();
}

}  // namespace

AsioSerialChannel::AsioSerialChannel() : port_(std::make_unique<Port>()) {}

AsioSerialChannel::~AsioSerialChannel() { close(); }

bool AsioSerialChannel::open(const std::string& path, std::string& error, unsigned baud) {
    close();
    asio::error_code ec;
    port_->serial.open(devicePath(path), ec);
    if (ec) {
        error = openFailure(path, ec);
        return false;
    }
    using asio::serial_port_base;
    // Once one option fails the rest are skipped, so ec keeps the first error for the message
    // below.
    const auto set = [&](const auto& option) {
        if (!ec) port_->serial.set_option(option, ec);
    };
    set(serial_port_base::baud_rate(baud));
    set(serial_port_base::character_size(8));
    set(serial_port_base::parity(serial_port_base::parity::none));
    set(serial_port_base::stop_bits(serial_port_base::stop_bits::one));
    set(serial_port_base::flow_control(serial_port_base::flow_control::none));
    if (ec) {
        error = "cannot set up the port " + path + ": " + ec.message();
        close();
        return false;
    }
    return true;
}

void AsioSerialChannel::close() {
    if (!port_->serial.is_open()) return;
    asio::error_code ec;
    port_->serial.close(ec);
}

bool AsioSerialChannel::isOpen() const { return port_->serial.is_open(); }

// Blocks until every byte is handed over or an error comes; no time limit applies.
bool AsioSerialChannel::write(std::span<const std::uint8_t> bytes) {
    if (!isOpen()) return false;
    asio::error_code ec;
    asio::write(port_->serial, asio::buffer(bytes.data(), bytes.size()), ec);
    return !ec;
}

// Returns as soon as some bytes are there, possibly fewer than size. 0 stands alike for a
// time-out, a failed line and a closed port.
std::size_t AsioSerialChannel::read(std::uint8_t* buffer, std::size_t size, int timeoutMs) {
    if (!isOpen() || size == 0) return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    std::size_t got = 0;
    bool done = false;
    asio::error_code result;
    port_->serial.async_read_some(asio::buffer(buffer, size), [&](const asio::error_code& ec, std::size_t n) {
        result = ec;
        got = n;
        done = true;
    });
    // run_until leaves the context stopped once its work is done; without the restart the next
    // read would be cancelled at once instead of waiting.
    port_->io.restart();
    port_->io.run_until(deadline);
    if (!done) {
        // Time-out: the read is cancelled and its handler run, so that no
        // handler outlives the buffer.
        asio::error_code ignored;
        port_->serial.cancel(ignored);
        port_->io.restart();
        port_->io.run();
    }
    if (got == 0 && result && result != asio::error::operation_aborted) {
        // A failed line (a pseudo-terminal whose other end is gone) answers
        // at once: the time-out is waited out all the same, so that the
        // caller's retries keep their pace.
        std::this_thread::sleep_until(deadline);
    }
    return got;
}

// Drops received bytes that nobody has read yet; bytes still going out are left alone.
void AsioSerialChannel::purge() {
    if (!isOpen()) return;
#ifdef _WIN32
    ::PurgeComm(port_->serial.native_handle(), PURGE_RXCLEAR);
#else
    ::tcflush(port_->serial.native_handle(), TCIFLUSH);
#endif
}

}  // namespace raduvaviri
