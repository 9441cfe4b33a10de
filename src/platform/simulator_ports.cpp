#include "platform/simulator_ports.h"

#include "model/atomic_file.h"

#ifndef _WIN32

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

constexpr const char* File_Name = "simulator-ports";

// Makes the folder for this user alone, or accepts it when it is already
// one: a real folder (no link), owned by this user, closed to others.
bool userFolder(const fs::path& folder, std::string* error) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (error) *error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        if (error) *error = folder.string() + ": not a folder of this user";
        return false;
    }
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        if (error) *error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// A simulator of this user that still runs. Process 1 is never one, and a
// process of another user (one this user may not signal, or whose /proc entry
// another user owns, as for root) is not either: its entry expires.
bool alive(long pid) {
    if (pid <= 1 || ::kill(static_cast<pid_t>(pid), 0) != 0) return false;
    struct stat info {};
    const std::string proc = "/proc/" + std::to_string(pid);
    return ::stat(proc.c_str(), &info) != 0 || info.st_uid == ::getuid();
}

// A path that goes into an updater's parameter text as one word: absolute, no
// blank, no control character, no double quote.
bool usablePortPath(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    for (unsigned char c : path) {
        if (c <= 0x20 || c == 0x7F || c == '"') return false;
    }
    return true;
}

std::vector<SimulatorPort> readEntries(const fs::path& file) {
    std::vector<SimulatorPort> entries;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size()) continue;
        char* end = nullptr;
        const long pid = std::strtol(line.c_str(), &end, 10);
        if (end != line.c_str() + tab || pid <= 0) continue;
        std::string path = line.substr(tab + 1);
        if (!usablePortPath(path)) continue;
        entries.push_back({std::move(path), pid});
    }
    return entries;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Rewrites the file atomically: a reader sees the old list or the new one, never half of one.
bool writeEntries(const fs::path& file, const std::vector<SimulatorPort>& entries, std::string* error) {
    std::string text;
    for (const SimulatorPort& e : entries) text += std::to_string(e.pid) + '\t' + e.path + '\n';
    std::string reason;
    if (writeFileAtomically(file, text, reason)) return true;
    if (error) *error = reason;
    return false;
}

// Serialises the read-change-write of two simulators that start or end together.
class FileLock {
public:
    explicit FileLock(const fs::path& file) {
        fd_ = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// Rewrites the list without the dead entries and without those change drops.
template <class Change>
bool update(std::string* error, Change change) {
    const fs::path file = simulatorPortsFile(error);
    if (file.empty()) return false;
    FileLock lock(file);
    std::vector<SimulatorPort> entries;
    for (SimulatorPort& e : readEntries(file)) {
        if (alive(e.pid) && exists(e.path)) entries.push_back(std::move(e));
    }
    change(entries);
    return writeEntries(file, entries, error);
}

}  // namespace

fs::path simulatorPortsFile(std::string* error) {
    fs::path folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (runtime && *runtime && fs::is_directory(runtime, ec)) {
        folder = fs::path(runtime) / "raduvaviri";
    } else {
        const fs::path temporary = fs::temp_directory_path(ec);
        if (ec) {
            if (error) *error = "no temporary folder: " + ec.message();
            return {};
        }
        folder = temporary / ("raduvaviri-" + std::to_string(::getuid()));
    }
    if (!userFolder(folder, error)) return {};
    return folder / File_Name;
}

bool registerSimulatorPort(const std::string& path, long pid, std::string* error) {
    if (!usablePortPath(path)) {
        if (error) *error = "\"" + path + "\" cannot be offered: a port's path holds no blank, control character or quote";
        return false;
    }
    return update(error, [&](std::vector<SimulatorPort>& entries) {
        std::erase_if(entries, [&](const SimulatorPort& e) { return e.path == path; });
        entries.push_back({path, pid});
    });
}

void unregisterSimulatorPort(const std::string& path) {
    update(nullptr, [&](std::vector<SimulatorPort>& entries) {
        std::erase_if(entries, [&](const SimulatorPort& e) { return e.path == path; });
    });
}

std::vector<SimulatorPort> listSimulatorPorts() {
    const fs::path file = simulatorPortsFile();
    if (file.empty()) return {};
    std::vector<SimulatorPort> ports;
    for (SimulatorPort& e : readEntries(file)) {
        if (alive(e.pid) && exists(e.path)) ports.push_back(std::move(e));
    }
    return ports;
}

}  // namespace raduvaviri

#else

namespace raduvaviri {

std::filesystem::path simulatorPortsFile(std::string*) { return {}; }
bool registerSimulatorPort(const std::string&, long, std::string*) { return true; }
void unregisterSimulatorPort(const std::string&) {}
std::vector<SimulatorPort> listSimulatorPorts() { return {}; }

}  // namespace raduvaviri

#endif
