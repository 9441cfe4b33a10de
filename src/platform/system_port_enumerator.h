#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "update/port_enumerator.h"

namespace raduvaviri {

// The serial ports of this computer. Windows: "COM" + n for n from 1 to 256
// when "\\.\COM" + n opens for reading and writing, or is refused with "access
// denied" (present but in use). Linux: the ttyS*, ttyUSB* and ttyACM* devices
// of the device folder that open for reading and writing, or are refused as in
// use or not permitted (EBUSY, EACCES); each is closed again at once. After
// them, the pseudo-terminals of the running device simulators that lie in the
// device folder (see simulator_ports.h), named relative to it ("pts/3") and
// labelled "pts/3 (Raduvaviri simulator)".
class SystemPortEnumerator : public PortEnumerator {
public:
    // deviceDir: the device folder on Linux ("/dev"); not used on Windows.
    explicit SystemPortEnumerator(std::filesystem::path deviceDir = "/dev");

    std::vector<std::string> ports() override;
    std::string label(const std::string& name) override;

private:
    std::filesystem::path deviceDir_;
    std::set<std::string> simulatorPorts_;  // of the last ports()
};

inline constexpr const char* Simulator_Port_Suffix = " (Raduvaviri simulator)";

// True for the names of serial devices on Linux: "ttyS", "ttyUSB" or "ttyACM"
// followed by a decimal number.
bool isSerialDeviceName(std::string_view name);

// Natural order: runs of digits compare by their value, other text by character.
bool naturalLess(std::string_view a, std::string_view b);

}  // namespace raduvaviri
