#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/workspace_location.h"
#include "texts/language_folder.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

// Where a window stood when it last closed: its frame's top left corner and
// its client size. A width or height of 0: none is kept.
struct WindowPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool kept() const { return width > 0 && height > 0; }
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// A rule editor's place, and whether its DeviceNet I/O map was open.
struct RuleEditorPlace {
    WindowPlace window;
    bool mapOpen = false;
    friend bool operator==(const RuleEditorPlace&, const RuleEditorPlace&) = default;
};

// The program's folders, the open project with its document paths and the
// program settings. One instance lives for the whole run; the application owns
// it and hands it by reference to whoever needs it.
struct Workspace {
    std::filesystem::path Program_Dir;  // the executables: the configurator and the updaters
    // Raduvaviri.xml, MASTER, PROJECTS and LANGUAGE: the program folder itself
    // when it is portable, else the per-user data folder.
    std::filesystem::path Workspace_Dir;
    // The installation's language files and flags, offered where LANGUAGE has
    // none of the same name; empty for a portable program folder.
    std::filesystem::path Shipped_Language_Dir;
    std::filesystem::path Master_Dir;
    std::filesystem::path Projects_Dir;
    std::filesystem::path Language_Dir;

    std::string projectname;            // may name a folder that no longer exists
    std::filesystem::path Project_Dir;  // empty when no project is open

    std::filesystem::path File_ParGen;
    std::filesystem::path File_Receive_Frame;
    std::filesystem::path File_Receive_Info;
    std::filesystem::path File_Send_Frame;
    std::filesystem::path File_Send_Info;

    std::string Window_Title;

    // Program settings.
    std::string ipaddress;
    std::int32_t updateoption = 0;
    bool readback = false;
    std::string language;
    bool enable_internet = false;
    bool enable_update = false;
    bool enable_jump_field_tables = false;
    bool Double_Click_Auto_Size = false;
    // Desktop habits, which older programs ignore in the settings document.
    std::vector<std::string> recentProjects;  // most recent first, at most Max_Recent_Projects
    std::string serialport;                   // the port of the last serial update
    RuleEditorPlace receiveEditorPlace;
    RuleEditorPlace transmitEditorPlace;

    std::string Language_Version;

    bool projectOpen() const { return !Project_Dir.empty(); }
};

// Fills the folder fields and creates the MASTER, PROJECTS and LANGUAGE folders
// that are missing, and a per-user workspace folder with its parents (failures
// are not reported).
void setUpFolders(Workspace& ws, const WorkspaceFolders& folders);
// The same for a portable program folder.
void setUpFolders(Workspace& ws, const std::filesystem::path& programDir);

// The settings document's path, workspace folder + "Raduvaviri.xml".
std::filesystem::path settingsPath(const Workspace& ws);

// Reads Raduvaviri.xml into the settings fields, each value with its own default.
void readSettings(Workspace& ws);

// Writes the settings to Raduvaviri.xml, replacing the file atomically.
// False with the file system's reason when it cannot be written.
bool Save_Setting(const Workspace& ws, std::string& error);

// The settings document exactly as Save_Setting writes it.
std::string settingsDocumentText(const Workspace& ws);

// Sets the five document paths from Project_Dir.
void Set_Files(Workspace& ws);

// Opens the project named by projectname when it is a safe project name and
// its folder exists; otherwise no project is open. projectname keeps its
// value in both cases.
void reopenLastProject(Workspace& ws);

// The folder of a project by name, Projects_Dir + name.
std::filesystem::path projectFolder(const Workspace& ws, const std::string& name);

// The workspace's LANGUAGE folder and the installation's shipped one.
inline LanguageFolders languageFolders(const Workspace& ws) { return {ws.Language_Dir, ws.Shipped_Language_Dir}; }

}  // namespace raduvaviri
