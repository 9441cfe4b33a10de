#pragma once

#include <filesystem>
#include <mutex>

#include "update/device_files.h"

namespace raduvaviri {

// The converter's boot loader as the simulator plays it: the files it received
// live in a state folder under their device names (firmware.sim, bank.bin,
// bank2.bin), replaced together when one transfer brings several. It refuses
// what a converter refuses: an unknown name, an empty firmware, a bank2.bin of
// the wrong size or with a General_Sum that does not match its general block,
// and a bank.bin that does not decode (the decoder of "raduvaviri-cli dump").
// Safe to use from the TFTP and the serial server at once.
class SimulatedDevice : public DeviceStore {
public:
    explicit SimulatedDevice(std::filesystem::path stateFolder);

    std::optional<std::string> acceptsWrite(const std::string& name, std::optional<std::uint64_t> size) override;
    std::optional<std::string> check(const DeviceFile& file) override;
    std::optional<std::string> store(const std::vector<DeviceFile>& files) override;
    std::optional<std::vector<std::uint8_t>> load(const std::string& name, std::string& reason) override;

    const std::filesystem::path& stateFolder() const { return folder_; }

    // Refuses every write of the named file, as a converter that does not take
    // it would: to try an updater's and the configurator's refusal paths.
    void refuseWrites(std::string name) { refused_.push_back(std::move(name)); }

private:
    std::filesystem::path folder_;
    std::vector<std::string> refused_;
    std::mutex mutex_;
};

// The largest firmware the simulator takes.
inline constexpr std::uint64_t Simulated_Firmware_Limit = Device_Firmware_Limit;

}  // namespace raduvaviri
