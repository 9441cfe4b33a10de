/*
 * Fills a Workspace with its folder paths and program settings, and turns the settings back into
 * their XML document. One table, Setting_Fields, drives both directions, so a setting's reader and
 * writer stand side by side. setUpFolders has to run first, because the settings path and the
 * project folders are built from the fields it fills. readSettings then supplies projectname,
 * reopenLastProject turns that name into Project_Dir, and Set_Files derives the document paths
 * from Project_Dir; it must be called again after each change of that folder.
 */
#include "model/workspace.h"

#include <array>
#include <string_view>
#include <system_error>

#include <pugixml.hpp>

#include "model/atomic_file.h"
#include "model/integer.h"
#include "model/project_layout.h"
#include "model/project_name.h"
#include "model/recent_projects.h"
#include "model/xml_document.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

constexpr const char* Settings_File = "Raduvaviri.xml";
constexpr const char* Default_Ip_Address = "192.168.2.205";
constexpr const char* Default_Language = "English";

// Makes one level only, so the parent must already exist. The error_code forms keep a refusal from
// throwing; the result is dropped, and a caller cannot tell that the folder is still missing.
void createFolderIfMissing(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) fs::create_directory(dir, ec);
}

std::optional<std::string> settingText(pugi::xml_node root, const char* group, const char* value) {
    // Without a root element each setting counts as missing, so the readers in the table apply
    // their own defaults.
    if (!root) return std::nullopt;
    return childText(root.child(group), value);
}

using SettingText = std::optional<std::string>;

std::string flagText(bool on) { return on ? "1" : "0"; }
// Only the exact text "1" switches on.
bool switchOn(const SettingText& text) { return text == SettingText("1"); }

// One value of the settings document: the group element it stands in, its
// element, how it is read (nothing: the element is missing) and written.
struct SettingField {
    const char* group;
    const char* name;
    // A missing element and an empty text can differ here: ipaddress takes its default for the
    // first but stays empty for the second. Both members are plain function pointers, so the
    // lambdas in the table must not capture anything.
    void (*read)(Workspace& ws, const SettingText& text);
    std::string (*write)(const Workspace& ws);
};

// A recent project of the list, by its place.
template <std::size_t Place>
constexpr SettingField recentProjectField(const char* name) {
    // Stops the build if the limit drops below the five places in the table. If the limit is
    // raised, the table needs more entries too, or the further names are not written.
    static_assert(Place < Max_Recent_Projects);
    return {"recentproj", name,
            [](Workspace& ws, const SettingText& t) {
                // Place is not used for reading: names are appended in table order, and a refused
                // one leaves no gap. With "A", "a" and "B" as the first three, the list becomes
                // [A, B]. Writing does go by Place, and gives an empty text for a place past the
                // end of the list.
                if (t) addReadRecentProject(ws.recentProjects, *t);
            },
            [](const Workspace& ws) { return Place < ws.recentProjects.size() ? ws.recentProjects[Place] : std::string(); }};
}

// A window's place as "left,top,width,height"; empty when none is kept.
std::string placeText(const WindowPlace& place) {
    // The empty text reads back as no place, since readPlace finds no comma in it.
    if (!place.kept()) return {};
    return std::to_string(place.left) + "," + std::to_string(place.top) + "," + std::to_string(place.width) + "," +
           std::to_string(place.height);
}

// Four integers joined by commas, the width and height above 0; else none kept.
WindowPlace readPlace(const SettingText& text) {
    if (!text) return {};
    std::array<int, 4> values{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The first three numbers end at a comma, the last takes all the rest. For "10,20,800,600"
        // the ends are 2, 5, 9 and 13. With fewer than three commas find gives npos and no place
        // is kept; a fifth number would stay in the last piece, as "600,5".
        const std::size_t end = i + 1 < values.size() ? text->find(',', start) : text->size();
        if (end == std::string::npos) return {};
        const auto value = parseInteger(text->substr(start, end - start));
        if (!value) return {};
        values[i] = *value;
        start = end + 1;
    }
    const WindowPlace place{values[0], values[1], values[2], values[3]};
    // A place without a positive size becomes all zeros, so no stray corner is carried along:
    // "10,20,0,600" gives 0,0,0,0. A negative left or top is accepted, as a window may stand on a
    // screen to the left of or above the main one.
    return place.kept() ? place : WindowPlace{};
}

// The values in the order they are written; a group's values stand together.
// After the nine of the first version come those older programs pass over.
const SettingField Setting_Fields[] = {
    {"lastproj", "projectname", [](Workspace& ws, const SettingText& t) { ws.projectname = t.value_or(""); },
     [](const Workspace& ws) { return ws.projectname; }},
    {"lastipadd", "ipaddress", [](Workspace& ws, const SettingText& t) { ws.ipaddress = t.value_or(Default_Ip_Address); },
     [](const Workspace& ws) { return ws.ipaddress; }},
    {"lastipadd", "updateoption", [](Workspace& ws, const SettingText& t) { ws.updateoption = integerOr(t.value_or(""), 0); },
     [](const Workspace& ws) { return std::to_string(ws.updateoption); }},
    // Read Back is on unless the text is an integer equal to 0.
    {"lastipadd", "readback", [](Workspace& ws, const SettingText& t) { ws.readback = integerOr(t.value_or(""), 1) != 0; },
     [](const Workspace& ws) { return flagText(ws.readback); }},
    {"lastlang", "language", [](Workspace& ws, const SettingText& t) { ws.language = t.value_or(Default_Language); },
     [](const Workspace& ws) { return ws.language; }},
    {"lastinternet", "enable_internet", [](Workspace& ws, const SettingText& t) { ws.enable_internet = switchOn(t); },
     [](const Workspace& ws) { return flagText(ws.enable_internet); }},
    {"lastinternet", "enable_update", [](Workspace& ws, const SettingText& t) { ws.enable_update = switchOn(t); },
     [](const Workspace& ws) { return flagText(ws.enable_update); }},
    {"lastinternet", "enable_jump_field_tables",
     [](Workspace& ws, const SettingText& t) { ws.enable_jump_field_tables = switchOn(t); },
     [](const Workspace& ws) { return flagText(ws.enable_jump_field_tables); }},
    {"lastinternet", "Double_Click_Auto_Size",
     [](Workspace& ws, const SettingText& t) { ws.Double_Click_Auto_Size = switchOn(t); },
     [](const Workspace& ws) { return flagText(ws.Double_Click_Auto_Size); }},
    recentProjectField<0>("project1"),
    recentProjectField<1>("project2"),
    recentProjectField<2>("project3"),
    recentProjectField<3>("project4"),
    recentProjectField<4>("project5"),
    {"lastport", "serialport", [](Workspace& ws, const SettingText& t) { ws.serialport = t.value_or(""); },
     [](const Workspace& ws) { return ws.serialport; }},
    {"lastwindows", "receive_editor",
     [](Workspace& ws, const SettingText& t) { ws.receiveEditorPlace.window = readPlace(t); },
     [](const Workspace& ws) { return placeText(ws.receiveEditorPlace.window); }},
    {"lastwindows", "receive_map", [](Workspace& ws, const SettingText& t) { ws.receiveEditorPlace.mapOpen = switchOn(t); },
     [](const Workspace& ws) { return flagText(ws.receiveEditorPlace.mapOpen); }},
    {"lastwindows", "transmit_editor",
     [](Workspace& ws, const SettingText& t) { ws.transmitEditorPlace.window = readPlace(t); },
     [](const Workspace& ws) { return placeText(ws.transmitEditorPlace.window); }},
    {"lastwindows", "transmit_map",
     [](Workspace& ws, const SettingText& t) { ws.transmitEditorPlace.mapOpen = switchOn(t); },
     [](const Workspace& ws) { return flagText(ws.transmitEditorPlace.mapOpen); }},
};

}  // namespace

void setUpFolders(Workspace& ws, const WorkspaceFolders& folders) {
    ws.Program_Dir = folders.programDir;
    ws.Workspace_Dir = folders.workspaceDir;
    ws.Shipped_Language_Dir = folders.shippedLanguageDir;
    ws.Master_Dir = ws.Workspace_Dir / Master_Folder_Name;
    ws.Projects_Dir = ws.Workspace_Dir / Projects_Folder_Name;
    ws.Language_Dir = ws.Workspace_Dir / Language_Folder_Name;
    if (!folders.portable) {
        // The per-user folder's parents (~/.local/share) may not exist yet for a new account.
        std::error_code ec;
        // Must come before the three calls below, which cannot make missing parents. A folder that
        // already exists is no error here.
        fs::create_directories(ws.Workspace_Dir, ec);
    }
    createFolderIfMissing(ws.Master_Dir);
    createFolderIfMissing(ws.Projects_Dir);
    createFolderIfMissing(ws.Language_Dir);
}

void setUpFolders(Workspace& ws, const fs::path& programDir) { setUpFolders(ws, portableFolders(programDir)); }

fs::path settingsPath(const Workspace& ws) {
    return ws.Workspace_Dir / Settings_File;
}

void readSettings(Workspace& ws) {
    ws.projectname.clear();
    // The readers append to this list, so names from an earlier read would otherwise stay in front
    // and use up its places.
    ws.recentProjects.clear();
    pugi::xml_document doc;
    if (!loadXmlFile(doc, settingsPath(ws))) {
        // No document, or one that cannot be read: the defaults; updateoption
        // and readback keep the values they have.
        ws.Project_Dir.clear();
        // The serial port and both editor places are not touched on this path either; projectname
        // and the recent projects stay empty from the clearing above.
        ws.ipaddress = Default_Ip_Address;
        ws.language = Default_Language;
        ws.enable_internet = ws.enable_update = ws.enable_jump_field_tables = ws.Double_Click_Auto_Size = false;
        return;
    }
    const pugi::xml_node root = documentRoot(doc);
    // Table order matters for the recent projects, as the first one read becomes the most recent.
    // Project_Dir is not set on this path: reopenLastProject decides it from the projectname read
    // here.
    for (const SettingField& field : Setting_Fields) field.read(ws, settingText(root, field.group, field.name));
}

// Builds a new document from the table alone, so an element in the old file that has no entry in
// the table is gone after a save.
std::string settingsDocumentText(const Workspace& ws) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Conf_Settings");
    pugi::xml_node group;
    for (const SettingField& field : Setting_Fields) {
        // Starts a group element when the name changes: projectname opens lastproj, ipaddress
        // opens lastipadd, and updateoption and readback join it. Entries of one group must
        // therefore be neighbours in the table; a split group would be written twice, and
        // child(group) finds just the first when reading.
        if (!group || std::string_view(group.name()) != field.group) group = root.append_child(field.group);
        group.append_child(field.name).text().set(field.write(ws).c_str());
    }
    return serializeXml(doc);
}

bool Save_Setting(const Workspace& ws, std::string& error) {
    // The complete text is built before the file is touched.
    return writeFileAtomically(settingsPath(ws), settingsDocumentText(ws), error);
}

void Set_Files(Workspace& ws) {
    // Joining a file name to an empty folder would give a relative path, and the documents would
    // then be looked for in the current directory.
    if (ws.Project_Dir.empty()) {
        ws.File_ParGen.clear();
        ws.File_Receive_Frame.clear();
        ws.File_Receive_Info.clear();
        ws.File_Send_Frame.clear();
        ws.File_Send_Info.clear();
        return;
    }
    ws.File_ParGen = ws.Project_Dir / ParGen_Document_Name;
    ws.File_Receive_Frame = ws.Project_Dir / Receive_Frame_Document_Name;
    ws.File_Receive_Info = ws.Project_Dir / Receive_Info_Document_Name;
    ws.File_Send_Frame = ws.Project_Dir / Send_Frame_Document_Name;
    ws.File_Send_Info = ws.Project_Dir / Send_Info_Document_Name;
}

fs::path projectFolder(const Workspace& ws, const std::string& name) {
    // The name is joined unchecked, and an absolute one would replace Projects_Dir altogether.
    // Check it with isSafeProjectName first, as reopenLastProject does.
    return ws.Projects_Dir / pathFromUtf8(name);
}

void reopenLastProject(Workspace& ws) {
    std::error_code ec;
    // The settings file is plain text anyone can edit: a name that is not a
    // folder directly inside PROJECTS would let "Update Device" write elsewhere.
    if (isSafeProjectName(ws.projectname) && fs::is_directory(projectFolder(ws, ws.projectname), ec)) {
        // The document paths still belong to the former Project_Dir until Set_Files runs.
        ws.Project_Dir = projectFolder(ws, ws.projectname);
    } else {
        ws.Project_Dir.clear();
    }
}

}  // namespace raduvaviri
