#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/updater_arguments.h"

namespace raduvaviri {

// One device of a batch update, as raduvaviri-cli update names it:
// "tcp:ADDRESS[:PORT]" (an IPv4 address, the port 2007 unless given) or
// "serial:PORT" (/dev/ttyUSB0, COM3).
struct UpdateTarget {
    UpdaterArguments::Kind kind = UpdaterArguments::Kind::Tcp;
    std::string device;      // the port, or the address in plain decimal
    std::uint16_t port = 0;  // the UDP port (TCP/IP)
    // "tcp:ADDRESS:PORT" or "serial:PORT": how the console and the report name it.
    std::string name() const;
};

// The most devices one batch update takes, and the longest list file it reads.
inline constexpr std::size_t Max_Update_Targets = 1024;
inline constexpr std::size_t Max_Target_List_Bytes = 1024 * 1024;

// Devices reached over TCP/IP that a batch updates at once unless told
// otherwise; each serial port has a job of its own besides.
inline constexpr int Max_Default_Tcp_Jobs = 16;

// The parts of "ADDRESS[:PORT]", a device on TCP/IP.
struct AddressAndPort {
    std::optional<std::string> address;  // in plain decimal; nothing when it is no IPv4 address
    // The device's TFTP port when none is given; nothing when it is not
    // written in digits from 1 to 65535.
    std::optional<std::uint16_t> port;
};
AddressAndPort splitAddressAndPort(std::string_view text);

// A target as written; nothing, with the reason in error, for anything else.
std::optional<UpdateTarget> parseUpdateTarget(std::string_view text, std::string& error);

// The targets of the operands in order: each operand a target or "@FILE", a
// list of them one a line (blanks around a line and blank lines ignored, "#"
// starts a comment). False with the reason for a target that is no target, a
// list that cannot be read, a device named twice, none at all or more than
// Max_Update_Targets.
bool collectUpdateTargets(const std::vector<std::string>& operands, std::vector<UpdateTarget>& targets,
                          std::string& error);

// How many devices a batch updates at once when not told: every TCP/IP
// device up to Max_Default_Tcp_Jobs, and each serial port.
int defaultUpdateJobs(const std::vector<UpdateTarget>& targets);

}  // namespace raduvaviri
