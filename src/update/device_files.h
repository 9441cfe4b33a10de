#pragma once

#include "model/project_layout.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace raduvaviri {

// A file as it crosses the link to the device: its name on the device and its bytes.
struct DeviceFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool operator==(const DeviceFile&) const = default;
};

// The names the converter's boot loader knows its files by, on both links (the
// TFTP remote names and the names in the YMODEM headers). The firmware files
// of the program's MASTER folder are opaque bytes to the updaters.
inline constexpr std::string_view Device_Firmware_Name = "firmware.sim";
inline constexpr std::string_view Device_Bank_Name = Bank_Image_Name;
inline constexpr std::string_view Device_Bank2_Name = Bank2_Image_Name;

// The firmware files in the program's MASTER folder that the configurator
// hands to the updaters: one for the converter without Ethernet port (the
// serial updater), one for the converter with one (the TCP/IP updater). They
// come with the converter; raduvaviri-sim --write-firmware writes test ones.
inline constexpr std::string_view Serial_Firmware_File = "sim43916.sim";
inline constexpr std::string_view Tcp_Firmware_File = "sim43916K.sim";

// How the converter is reached: TFTP on this UDP port with blocks of this
// size asked (a server that takes no options sends 512), and its serial line
// at this rate (8N1, no flow control).
inline constexpr std::uint16_t Device_Tftp_Port = 2007;
inline constexpr int Device_Tftp_Block_Size = 1428;
inline constexpr int Device_Serial_Baud = 115200;
// A byte on that line is ten bits (a start bit, 8 data bits, a stop bit): the
// most bytes it carries in a second.
inline constexpr int Device_Serial_Bytes_Per_Second = Device_Serial_Baud / 10;

// The largest firmware a converter takes.
inline constexpr std::uint64_t Device_Firmware_Limit = 4u * 1024u * 1024u;

// The most bytes a file of that device name may hold: the firmware limit,
// bank.bin with both rule tables full, bank2.bin's fixed size; 0 for a name the
// device does not know. What a device sends back is never taken beyond it.
std::uint64_t deviceFileLimit(std::string_view name);

// Bytes of the current file moved so far and its size (0 when not known).
using TransferProgress = std::function<void(const std::string& name, std::uint64_t done, std::uint64_t total)>;

// The device side of both links: what the boot loader keeps. The simulator
// keeps it in a state folder; the servers of both links only move bytes and ask it.
class DeviceStore {
public:
    virtual ~DeviceStore() = default;

    // Before data flows: a file the host announces by name and, when it says so,
    // size. A reason refuses it.
    virtual std::optional<std::string> acceptsWrite(const std::string& name, std::optional<std::uint64_t> size) = 0;
    // A whole file received: a reason refuses it.
    virtual std::optional<std::string> check(const DeviceFile& file) = 0;
    // Keeps files that passed check, all of them or none; a reason when it cannot.
    virtual std::optional<std::string> store(const std::vector<DeviceFile>& files) = 0;
    // A file the host reads back; nothing, with the reason, when the device has none of that name.
    virtual std::optional<std::vector<std::uint8_t>> load(const std::string& name, std::string& reason) = 0;
};

}  // namespace raduvaviri
