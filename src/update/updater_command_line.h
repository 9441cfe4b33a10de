#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace raduvaviri {

struct Workspace;

// How the parameter texts spell a serial device and join folders: the Windows
// form ("\\.\COM3", "\" between folders) or the Linux form ("/dev/ttyUSB0", "/").
struct UpdaterTextStyle {
    std::string_view devicePrefix;
    char separator;
};

inline constexpr UpdaterTextStyle Windows_Updater_Style{"\\\\.\\", '\\'};
inline constexpr UpdaterTextStyle Linux_Updater_Style{"/dev/", '/'};

// The style of the system the program runs on.
const UpdaterTextStyle& nativeUpdaterStyle();

// The TCP port the TCP/IP updater talks to.

// Appends the four operation tokens, each followed by a blank, for the item of
// the operation list (0 firmware + configuration, 1 firmware, 2 configuration)
// and the "Read Back" state; any other item (none selected) appends nothing.
std::string Update_Options(std::string s_opt, int item, bool readBack);

// The serial updater's parameter text: device prefix + port, blank, tokens,
// the quoted firmware path, blank, the quoted bin folder ending in a separator.
// The folders are UTF-8 texts used as they are.
std::string serialParameterText(std::string_view port, int item, bool readBack, std::string_view masterDir,
                                std::string_view projectDir, const UpdaterTextStyle& style);

// The TCP/IP updater's parameter text: address as typed, Device_Tftp_Port, tokens, the
// quoted firmware path, blank, the quoted path of bank2.bin.
std::string tcpParameterText(std::string_view address, int item, bool readBack, std::string_view masterDir,
                             std::string_view projectDir, const UpdaterTextStyle& style);

// The two texts for the workspace's MASTER and project folders in the native style.
std::string serialParameterText(const Workspace& ws, std::string_view port, int item, bool readBack);
std::string tcpParameterText(const Workspace& ws, std::string_view address, int item, bool readBack);

// Whether a folder text can travel inside one quoted argument of a parameter
// text. A double quote would end the quoting early, and the updater would get
// other arguments than the folder (Windows folders cannot hold one).
bool fitsInParameterText(std::string_view folder);

// The text of the first of the workspace's MASTER and project folders that the
// parameter texts cannot carry; nothing when both fit. The update must not
// start then.
std::optional<std::string> folderUnfitForUpdater(const Workspace& ws);

// The program NAME in the program folder (NAME.exe on Windows).
std::filesystem::path programFolderProgram(const Workspace& ws, std::string_view name);

// The updater programs in the program folder.
std::filesystem::path serialUpdaterPath(const Workspace& ws);
std::filesystem::path tcpUpdaterPath(const Workspace& ws);

// The four address box texts joined by full stops, as typed.
std::string joinIpAddress(std::string_view ip1, std::string_view ip2, std::string_view ip3, std::string_view ip4);

// The saved address cut into the four box texts: trimmed, cut at its first three
// full stops, each part trimmed and a whole number from 0 to 255. Nothing when
// the address does not have that form (the boxes then keep what they show).
std::optional<std::array<std::string, 4>> splitIpAddress(std::string_view address);

}  // namespace raduvaviri
