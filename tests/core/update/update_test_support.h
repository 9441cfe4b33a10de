#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "model/workspace.h"
#include "tests/support/file_contents.h"
#include "tests/support/random_bytes.h"
#include "tests/support/temp_folder.h"
#include "texts/utf8_path.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace raduvaviri::test {

using TemporaryFolder = TempFolder;

// A bank2.bin of a project without rules: unused frame entries, a general
// block with its marker, closed by the byte sum of the general block.
inline std::vector<std::uint8_t> validBank2() {
    std::vector<std::uint8_t> image(34816, 0);
    for (std::size_t entry = 0; entry < 1024; ++entry) {
        for (std::size_t i = 16; i < 32; ++i) image[entry * 32 + i] = 0xFF;
    }
    const std::uint8_t start[] = {0x90, 0xD0, 0x03, 0x00, 0x90, 0xD0, 0x03, 0x00, 0, 0, 0, 0, 0x80, 0x25, 0, 0};
    std::copy(std::begin(start), std::end(start), image.begin() + 32768);
    image[33112 + 2] = 0x06;  // the marker 0x00060000
    std::uint32_t sum = 0;
    for (std::size_t i = 32768; i < 34812; ++i) sum += image[i];
    for (int i = 0; i < 4; ++i) image[34812 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    return image;
}

// The bank.bin of one receive rule, one transmit rule and the general section.
inline std::vector<std::uint8_t> validBank() {
    return {0x0C, 0x00, 0x00, 0x00, 0x22, 0x00, 0x00, 0x00, 0x37, 0x00, 0x00, 0x00,
            0x81, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
            0x01, 0x02, 0x00, 0x00, 0x01, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
            0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
            0x05, 0x00, 0x00, 0x03, 0xE8, 0x05, 0x01, 0x01, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x10, 0x00, 0x08, 0x00};
}

// A program folder as installed: the two updaters (copied, so that their logs
// land here), the firmware files and a project with its two images.
class Installation {
public:
    Installation() : folder_("update") {
        setUpFolders(ws, folder_.path());
        // A portable program folder: the updaters log beside themselves.
        std::ofstream(folder_.path() / Portable_Marker) << "";
        ws.Project_Dir = ws.Projects_Dir / "Plant A";  // a blank in the folder travels inside quotes
        std::filesystem::create_directories(ws.Project_Dir / "bin");
#if defined(RADUVAVIRI_SER_UPDATER) && defined(RADUVAVIRI_TCP_UPDATER)
        copyProgram(RADUVAVIRI_SER_UPDATER);
        copyProgram(RADUVAVIRI_TCP_UPDATER);
#endif
        std::ofstream(ws.Master_Dir / "sim43916.sim", std::ios::binary) << "serial firmware";
        std::ofstream(ws.Master_Dir / "sim43916K.sim", std::ios::binary) << "ethernet firmware";
        writeBytes(bankPath(), validBank());
        writeBytes(bank2Path(), validBank2());
    }

    std::filesystem::path bankPath() const { return ws.Project_Dir / "bin" / "bank.bin"; }
    std::filesystem::path bank2Path() const { return ws.Project_Dir / "bin" / "bank2.bin"; }
    std::filesystem::path logPath(const char* program) const { return ws.Program_Dir / (std::string(program) + ".log"); }

    Workspace ws;

private:
    void copyProgram(const char* built) {
        const std::filesystem::path source(built);
        const std::filesystem::path target = ws.Program_Dir / source.filename();
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(target, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    }

    TemporaryFolder folder_;
};

// The arguments an updater wrote to its log, in the order received, from the
// last run in the log.
inline std::vector<std::string> loggedArguments(const std::string& log) {
    std::vector<std::string> arguments;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("---- ", 0) == 0) arguments.clear();
        if (line.rfind("argv[", 0) != 0) continue;
        const auto colon = line.find("]: ");
        if (colon != std::string::npos) arguments.push_back(line.substr(colon + 3));
    }
    return arguments;
}

// A device that takes every request on a loopback UDP port and never answers:
// an updater sent there runs until its answer time-out, a slow update that
// needs no sleeping stand-in.
class SilentUdpPort {
public:
    SilentUdpPort() {
#ifdef _WIN32
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
#endif
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        at.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) return;
        socklen_t size = sizeof at;
        if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) == 0) port_ = ntohs(at.sin_port);
    }
    ~SilentUdpPort() {
#ifdef _WIN32
        ::closesocket(fd_);
        WSACleanup();
#else
        ::close(fd_);
#endif
    }
    SilentUdpPort(const SilentUdpPort&) = delete;
    SilentUdpPort& operator=(const SilentUdpPort&) = delete;

    std::uint16_t port() const { return port_; }

private:
#ifdef _WIN32
    SOCKET fd_;
#else
    int fd_;
#endif
    std::uint16_t port_ = 0;
};

// The TCP/IP updater's parameter text for the firmware step to a device on a
// loopback port that stays silent for answerMs before the updater gives up.
inline std::string silentDeviceParameters(const Installation& install, std::uint16_t port, int answerMs) {
    return "--answer-timeout-ms=" + std::to_string(answerMs) + " 127.0.0.1 " + std::to_string(port) +
           " FW NO NO NO \"" + pathText(install.ws.Master_Dir / "sim43916K.sim") + "\" \"" +
           pathText(install.bank2Path()) + "\"";
}

}  // namespace raduvaviri::test
