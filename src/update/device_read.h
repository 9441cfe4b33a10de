#pragma once

#include <optional>
#include <string>
#include <vector>

#include "update/device_link.h"
#include "update/update_stop.h"
#include "update/updater_arguments.h"
#include "update/updater_run.h"

namespace raduvaviri {

// What a device holds, as a read takes it: the configuration of its form
// (bank.bin and bank2.bin over the serial link, bank2.bin over TFTP) and,
// when asked for, the firmware.
struct DeviceContents {
    std::optional<DeviceFile> firmware;
    std::vector<DeviceFile> configuration;  // in the order of configurationNames
};

// The device names of the configuration files a read of that form takes.
std::vector<std::string> configurationNames(UpdaterArguments::Kind kind);

// "Reading the firmware", "Reading the configuration".
std::string readAction(UpdateStep step);

// Reads the device over the link with the read steps of the updaters: FR
// (with firmware) and PR. The link bounds what comes back (deviceFileLimit)
// and ends on the stop request. Done with the files in out, or the failure
// with its step and reason as runUpdateSteps gives it; a device that sends an
// empty file has none. Does not call finished.
UpdateOutcome readDeviceContents(UpdaterArguments::Kind kind, bool firmware, DeviceLink& link,
                                 UpdateReporter& reporter, DeviceContents& out, const StopRequest& stop = {});

}  // namespace raduvaviri
