#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace raduvaviri {

// A firmware file for trying the updaters against the simulator: bytes that
// name themselves as a test (no converter runs them), of a size that moves
// through several blocks on both links. The same bytes every time.
inline constexpr std::size_t Test_Firmware_Size = 64 * 1024;
std::vector<std::uint8_t> testFirmware();

// Writes the test firmware into folder under both names the configurator
// hands to the updaters (sim43916.sim, sim43916K.sim), each replaced
// atomically, creating the folder when needed; the files written, or false
// with the reason.
bool writeTestFirmware(const std::filesystem::path& folder, std::vector<std::filesystem::path>& written,
                       std::string& error);

}  // namespace raduvaviri
