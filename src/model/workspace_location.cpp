/*
 * Decides where a run keeps its files and finds its own executable. executableFolder gives the
 * program folder, and workspaceFolders turns that into a WorkspaceFolders: everything beside the
 * program when it is portable or no user folder can be found, else a per-user workspace with the
 * language files of the installation. Environment values come through a lookup function that the
 * caller can replace. Nothing here creates a folder; the result only names them.
 */
#include "model/workspace_location.h"

#include "model/project_layout.h"
#include "texts/language_folder.h"
#include "texts/utf8_path.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

// The path from the installed executables' folder to the installed data
// folder, fixed by the build from the installation layout.
#ifndef RADUVAVIRI_DATA_FROM_PROGRAM
#define RADUVAVIRI_DATA_FROM_PROGRAM "../../share/raduvaviri"
#endif

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

#ifdef _WIN32
// An environment value that names a folder: set and absolute.
std::optional<fs::path> absoluteFolder(const EnvironmentLookup& environment, const char* name) {
    std::optional<fs::path> value = environment(name);
    // An empty or relative value counts as not set, so perUserDataFolder goes on to its next
    // choice instead of using a path that depends on the current directory.
    if (!value || value->empty() || !value->is_absolute()) return std::nullopt;
    return value;
}
#endif

}  // namespace

std::optional<fs::path> processEnvironment(const char* name) {
#ifdef _WIN32
    // Wide, so that a user name outside the code page still names its folder.
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wideName.c_str());
    if (!value) return std::nullopt;
    return fs::path(value);
#else
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    // The path copies the characters, as the text belongs to the environment and may change with
    // it.
    return fs::path(value);
#endif
}

bool isPortableProgramFolder(const fs::path& programDir) {
    // Settings saved beside the program make the folder portable from then on, even without the
    // marker. That includes a run that fell back to the program folder because it found no home
    // folder.
    return pathExists(programDir / Portable_Marker) || pathExists(programDir / "Raduvaviri.xml");
}

fs::path perUserDataFolder(const EnvironmentLookup& environment) {
#ifdef _WIN32
    if (auto appData = absoluteFolder(environment, "APPDATA")) return *appData / Application_Name;
    if (auto profile = absoluteFolder(environment, "USERPROFILE"))
        return *profile / "AppData" / "Roaming" / Application_Name;
    return {};
#else
    // As Qt does: XDG_DATA_HOME when set, else the home folder's .local/share.
    if (std::optional<fs::path> dataHome = environment("XDG_DATA_HOME"); dataHome && !dataHome->empty()) {
        // The value is taken as it stands, without a test for an absolute path; unset and empty
        // both lead on to the home folder.
        return *dataHome / Application_Name;
    }
    fs::path home;
    if (std::optional<fs::path> fromEnvironment = environment("HOME"); fromEnvironment && !fromEnvironment->empty()) {
        home = *fromEnvironment;
    } else if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir && *account->pw_dir) {
        // The account record lies in storage that a later getpwuid call may overwrite, so the
        // folder is copied at once.
        home = account->pw_dir;
    } else {
        return {};
    }
    return home / ".local" / "share" / Application_Name;
#endif
}

fs::path installedDataFolder(const fs::path& programDir) {
    // Works on the text alone, without asking the disk or following links: with the default
    // relative path, /opt/app/lib/raduvaviri gives /opt/app/share/raduvaviri.
    return (programDir / fs::path(RADUVAVIRI_DATA_FROM_PROGRAM)).lexically_normal();
}

WorkspaceFolders portableFolders(const fs::path& programDir) {
    WorkspaceFolders folders;
    folders.programDir = programDir;
    folders.workspaceDir = programDir;
    folders.portable = true;
    return folders;
}

WorkspaceFolders workspaceFolders(const fs::path& programDir, const EnvironmentLookup& environment) {
    if (isPortableProgramFolder(programDir)) return portableFolders(programDir);
    const fs::path userFolder = perUserDataFolder(environment);
    // Without any home folder there is nowhere else to go.
    if (userFolder.empty()) return portableFolders(programDir);
    WorkspaceFolders folders;
    folders.programDir = programDir;
    folders.workspaceDir = userFolder;
    folders.shippedLanguageDir = installedDataFolder(programDir) / Language_Folder_Name;
    folders.portable = false;
    return folders;
}

std::string foldersInUseText(const WorkspaceFolders& folders) {
    std::string text = "Folders in use:\n";
    text += "  program folder:    " + pathText(folders.programDir) + " (the programs and the updaters)\n";
    text += "  workspace:         " + pathText(folders.workspaceDir) +
            (folders.portable ? " (portable program folder" : " (per-user data folder") +
            ": Raduvaviri.xml, MASTER, PROJECTS, LANGUAGE)\n";
    if (!folders.shippedLanguageDir.empty()) {
        text += "  shipped languages: " + pathText(folders.shippedLanguageDir) + "\n";
    }
    // Built from the folders alone, so the text can be made before setUpFolders has filled a
    // Workspace or created anything.
    const LanguageFolders languages{folders.workspaceDir / Language_Folder_Name, folders.shippedLanguageDir};
    std::string offered;
    for (const std::string& file : listLanguages(languages)) {
        offered += (offered.empty() ? "" : ", ") + languageName(file);
    }
    text += "Languages offered: " + (offered.empty() ? std::string("(none; the built-in English texts)") : offered) +
            "\n";
    return text;
}

fs::path executablePath(std::string_view invokedAs) {
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) break;
        // A path that does not fit is cut and the returned length equals the buffer size, so only
        // a smaller length means a complete path. Otherwise the buffer doubles, from 260 to 520 to
        // 1040, and the call is repeated. A length of 0 is a failure and leads to invokedAs.
        if (length < buffer.size()) return fs::path(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
#endif
    if (invokedAs.empty()) return {};
    std::error_code absoluteError;
    // Resolved against the current directory, so call this before changing it. A bare command name
    // found through PATH would also be placed there, and whether the file exists is not tested.
    const fs::path absolute = fs::absolute(pathFromUtf8(invokedAs), absoluteError);
    return absoluteError ? fs::path() : absolute;
}

// An unknown executable gives an empty folder, as the parent of an empty path is empty.
fs::path executableFolder(std::string_view invokedAs) { return executablePath(invokedAs).parent_path(); }

}  // namespace raduvaviri
