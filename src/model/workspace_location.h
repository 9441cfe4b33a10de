#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace raduvaviri {

// The file whose presence beside the program makes its folder a portable
// program folder: the workspace then lives beside the program. The build
// writes it into its output folder and the portable ZIP carries it.
inline constexpr const char* Portable_Marker = "Raduvaviri.portable";

// The application's name, and so the name of its per-user data folder (what
// Qt's AppDataLocation appends; the configurator sets no organisation).
inline constexpr const char* Application_Name = "Raduvaviri";

// Where a run finds its files.
struct WorkspaceFolders {
    std::filesystem::path programDir;          // the executables: configurator, updaters, simulator
    std::filesystem::path workspaceDir;        // Raduvaviri.xml, MASTER, PROJECTS, LANGUAGE
    std::filesystem::path shippedLanguageDir;  // the installation's language files and flags; empty when portable
    bool portable = true;
};

// An environment variable by name; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::filesystem::path>(const char* name)>;

// The process's own environment.
std::optional<std::filesystem::path> processEnvironment(const char* name);

// True when the program folder holds the portable marker or already holds Raduvaviri.xml.
bool isPortableProgramFolder(const std::filesystem::path& programDir);

// The per-user data folder of the program, the folder Qt's AppDataLocation
// names: $XDG_DATA_HOME/Raduvaviri, else $HOME/.local/share/Raduvaviri (the
// account's home folder when HOME is not set) on Linux; %APPDATA%\Raduvaviri
// on Windows. Empty when no home folder can be found.
std::filesystem::path perUserDataFolder(const EnvironmentLookup& environment = processEnvironment);

// The installation's data folder seen from the folder of its executables (the
// relative path the build fixed at configuration time).
std::filesystem::path installedDataFolder(const std::filesystem::path& programDir);

// The folders of a program folder: everything beside the program when it is
// portable; otherwise the workspace in the per-user data folder and the
// shipped language files in the installation's data folder.
WorkspaceFolders workspaceFolders(const std::filesystem::path& programDir,
                                  const EnvironmentLookup& environment = processEnvironment);

// The folders of a portable program folder, whatever it holds.
WorkspaceFolders portableFolders(const std::filesystem::path& programDir);

// The folders in use and the languages offered, for a program's --help:
// "Folders in use:" and one line per folder, then "Languages offered: ...".
std::string foldersInUseText(const WorkspaceFolders& folders);

// The running executable (links resolved), as the system names it; when the
// system does not say, invokedAs (the program's first argument) made absolute;
// empty when neither is known. The one place the programs learn where they are.
std::filesystem::path executablePath(std::string_view invokedAs = {});
// The folder of executablePath(invokedAs).
std::filesystem::path executableFolder(std::string_view invokedAs = {});

}  // namespace raduvaviri
