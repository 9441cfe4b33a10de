#pragma once

#include <filesystem>
#include <string>

#include "model/workspace.h"
#include "update/updater_arguments.h"

namespace raduvaviri {

// raduvaviri-cli in the program folder, which the configurator runs to read a
// device as it runs an updater: followed by its status document, stopped by
// the stop request in the folder of the read's images.
std::filesystem::path cliProgramPath(const Workspace& ws);

// The workspace's folder a configurator's read of a device goes to (emptied
// before each read); its bin folder holds the read's status document.
std::filesystem::path deviceReadFolder(const Workspace& ws);

// The parameter text of a read: read --serial "DEVICE" "FOLDER", the port
// list's name after the system's device prefix as the serial updater gets it,
// or read --tcp ADDRESS "FOLDER" (the device's port 2007).
std::string deviceReadParameterText(UpdaterArguments::Kind kind, const std::string& device,
                                    const std::filesystem::path& folder);

}  // namespace raduvaviri
