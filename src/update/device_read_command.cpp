#include "update/device_read_command.h"

#include "texts/utf8_path.h"
#include "update/updater_command_line.h"

namespace raduvaviri {

std::filesystem::path cliProgramPath(const Workspace& ws) { return programFolderProgram(ws, "raduvaviri-cli"); }

std::filesystem::path deviceReadFolder(const Workspace& ws) { return ws.Workspace_Dir / "Device_Read"; }

std::string deviceReadParameterText(UpdaterArguments::Kind kind, const std::string& device,
                                    const std::filesystem::path& folder) {
    // A port of the list by its name ("COM3", "pts/3"), as the serial updater gets it.
    const std::string target = kind == UpdaterArguments::Kind::Serial
                                   ? "--serial \"" + std::string(nativeUpdaterStyle().devicePrefix) + device + "\""
                                   : "--tcp " + device;
    return "read " + target + " \"" + pathText(folder) + "\"";
}

}  // namespace raduvaviri
