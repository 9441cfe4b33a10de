#include "simulator/test_firmware.h"

#include <string_view>

#include "model/atomic_file.h"
#include "texts/utf8_path.h"
#include "update/device_files.h"

namespace raduvaviri {

namespace fs = std::filesystem;

std::vector<std::uint8_t> testFirmware() {
    constexpr std::string_view Banner = "Raduvaviri simulator test firmware: for raduvaviri-sim only, not for a converter\n";
    std::vector<std::uint8_t> bytes(Banner.begin(), Banner.end());
    // The rest from a fixed linear congruential sequence: every byte value
    // occurs, so a link that mangles one (a control byte, a NUL) shows it.
    std::uint32_t state = 43916;
    while (bytes.size() < Test_Firmware_Size) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    return bytes;
}

bool writeTestFirmware(const fs::path& folder, std::vector<fs::path>& written, std::string& error) {
    written.clear();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder \"" + pathText(folder) + "\": " + ec.message();
        return false;
    }
    const std::vector<std::uint8_t> bytes = testFirmware();
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (const std::string_view name : {Serial_Firmware_File, Tcp_Firmware_File}) {
        const fs::path file = folder / pathFromUtf8(name);
        if (!writeFileAtomically(file, content, error)) return false;
        written.push_back(file);
    }
    return true;
}

}  // namespace raduvaviri
