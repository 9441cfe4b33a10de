/*
 * Finds the serial ports a user can choose from and gives them their display names. Windows is
 * probed by opening COM1 to COM256; elsewhere a device folder is searched for serial names, sorted
 * naturally, and the pseudo-terminals of running simulators are added behind them. ports also
 * records which names are simulators, and label reads that record, so label reflects the latest
 * call of ports.
 */
#include "platform/system_port_enumerator.h"

#include <algorithm>
#include <system_error>

#include "platform/simulator_ports.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace raduvaviri {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

#ifdef _WIN32

std::vector<std::string> windowsPorts() {
    std::vector<std::string> ports;
    for (int n = 1; n <= 256; ++n) {
        const std::wstring device = L"\\\\.\\COM" + std::to_wstring(n);
        HANDLE handle = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            ports.push_back("COM" + std::to_string(n));
        } else if (GetLastError() == ERROR_ACCESS_DENIED) {
            ports.push_back("COM" + std::to_string(n));  // present, but in use
        }
    }
    return ports;
}

#else

bool deviceOpens(const std::filesystem::path& device) {
    // O_NOCTTY keeps the probe from making the port this process's controlling terminal, and
    // O_NONBLOCK from waiting for a carrier.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // In use, or not ours to open: the port is there all the same.
    return errno == EBUSY || errno == EACCES;
}

std::vector<std::string> linuxPorts(const std::filesystem::path& deviceDir) {
    std::vector<std::string> ports;
    // With an error code instead of exceptions, a folder that cannot be read gives an empty list,
    // and an error midway keeps the ports found so far.
    std::error_code ec;
    std::filesystem::directory_iterator it(deviceDir, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isSerialDeviceName(name) && deviceOpens(it->path())) ports.push_back(name);
    }
    std::sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) { return naturalLess(a, b); });
    return ports;
}

#endif

}  // namespace

SystemPortEnumerator::SystemPortEnumerator(std::filesystem::path deviceDir) : deviceDir_(std::move(deviceDir)) {}

std::vector<std::string> SystemPortEnumerator::ports() {
#ifdef _WIN32
    return windowsPorts();
#else
    std::vector<std::string> ports = linuxPorts(deviceDir_);
    // Rebuilt on each call, so the name of a simulator that has ended loses its suffix.
    simulatorPorts_.clear();
    const std::filesystem::path folder = deviceDir_.lexically_normal();
    for (const SimulatorPort& port : listSimulatorPorts()) {
        // With /dev as the folder, /dev/pts/3 becomes "pts/3", while /tmp/x becomes "../tmp/x" and
        // is skipped below.
        const std::filesystem::path relative = std::filesystem::path(port.path).lexically_normal().lexically_relative(folder);
        const std::string name = relative.generic_string();
        // Only ports inside the device folder can be named from it.
        if (name.empty() || name == "." || name.rfind("..", 0) == 0) continue;
        // A name already listed as a real port stays one and gets no simulator suffix.
        if (std::find(ports.begin(), ports.end(), name) != ports.end()) continue;
        ports.push_back(name);
        simulatorPorts_.insert(name);
    }
    return ports;
#endif
}

std::string SystemPortEnumerator::label(const std::string& name) {
    return simulatorPorts_.count(name) ? name + Simulator_Port_Suffix : name;
}

bool isSerialDeviceName(std::string_view name) {
    for (std::string_view prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        // Strictly longer than the prefix, so at least one digit must follow: "ttyS0" passes,
        // "ttyS" and "ttyS0a" do not.
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
            const std::string_view number = name.substr(prefix.size());
            return std::all_of(number.begin(), number.end(), isDigit);
        }
    }
    return false;
}

// Walks both names in step and compares runs of digits as numbers, so "ttyUSB2" comes before
// "ttyUSB10".
bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && isDigit(a[endA])) ++endA;
            while (endB < b.size() && isDigit(b[endB])) ++endB;
            // Compare the values without leading zeros: first by length, then by digits.
            std::string_view numberA = a.substr(i, endA - i);
            std::string_view numberB = b.substr(j, endB - j);
            while (numberA.size() > 1 && numberA.front() == '0') numberA.remove_prefix(1);
            while (numberB.size() > 1 && numberB.front() == '0') numberB.remove_prefix(1);
            // Without leading zeros the longer number is the larger. Nothing is converted to an
            // integer, so no length can overflow.
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
            if (numberA != numberB) return numberA < numberB;
            i = endA;
            j = endB;
            continue;
        }
        // Compared unsigned, so bytes above 0x7F sort after ASCII whether or not char is signed.
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One name has run out, and the one with less left goes first. The rests count, not the whole
    // lengths, because leading zeros let i and j drift apart: "a01" and "a1b" are equally long but
    // leave 0 and 1.
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;  // equal by value ("ttyS01" and "ttyS1"): a fixed order all the same
}

}  // namespace raduvaviri
