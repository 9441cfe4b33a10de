#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/update_operations.h"

namespace raduvaviri {

// What an updater's parameter text asks for.
struct UpdaterArguments {
    enum class Kind { Serial, Tcp };
    Kind kind = Kind::Serial;
    std::string device;            // the serial device ("\\.\COM3", "/dev/ttyUSB0") or the IPv4 address as typed
    std::uint16_t port = 0;        // the UDP port (TCP/IP form)
    std::vector<UpdateStep> steps;  // in the order they run
    std::filesystem::path firmware;
    std::filesystem::path binFolder;  // the serial form's folder, or the folder of the TCP/IP form's bank2.bin
    std::filesystem::path bank2;      // the TCP/IP form's bank2.bin; binFolder / "bank2.bin" for the serial form
};

// The serial parameter text's arguments: device, four tokens, firmware, bin folder.
std::optional<UpdaterArguments> parseSerialArguments(const std::vector<std::string>& args, std::string& error);
// The TCP/IP parameter text's arguments: address, port, four tokens, firmware, bank2.bin.
std::optional<UpdaterArguments> parseTcpArguments(const std::vector<std::string>& args, std::string& error);

// Splits a parameter text as the configurator builds it: blanks outside double
// quotes separate the arguments, a double quote starts or ends quoting and is
// dropped, and a backslash is always itself. So the serial text's last
// argument, "C:\Conf\PROJECTS\Plant_A\bin\", keeps its closing backslash,
// which a C runtime would read as an escaped quote.
std::vector<std::string> splitParameterText(std::string_view text);

// A Windows command line without the program name at its start (quoted, or up
// to the first blank), as the program received it.
std::string_view parameterTextOf(std::string_view commandLine);

}  // namespace raduvaviri
