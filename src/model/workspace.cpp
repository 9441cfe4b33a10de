#include "model/workspace.h"

#include <system_error>

#include <pugixml.hpp>

#include "model/atomic_file.h"
#include "model/integer.h"
#include "model/project_layout.h"
#include "model/project_name.h"
#include "model/xml_document.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFile = "Raduvaviri.xml";
constexpr const char* kDefaultIpAddress = "192.168.2.205";
constexpr const char* kDefaultLanguage = "English";

void createFolderIfMissing(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) fs::create_directory(dir, ec);
}

std::optional<std::string> settingText(pugi::xml_node root, const char* group, const char* value) {
    if (!root) return std::nullopt;
    return childText(root.child(group), value);
}

bool switchOn(pugi::xml_node root, const char* name) {
    // Only the exact text "1" switches on.
    return settingText(root, "lastinternet", name) == std::optional<std::string>("1");
}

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
        fs::create_directories(ws.Workspace_Dir, ec);
    }
    createFolderIfMissing(ws.Master_Dir);
    createFolderIfMissing(ws.Projects_Dir);
    createFolderIfMissing(ws.Language_Dir);
}

void setUpFolders(Workspace& ws, const fs::path& programDir) { setUpFolders(ws, portableFolders(programDir)); }

fs::path settingsPath(const Workspace& ws) {
    return ws.Workspace_Dir / kSettingsFile;
}

void readSettings(Workspace& ws) {
    ws.projectname.clear();
    pugi::xml_document doc;
    if (!loadXmlFile(doc, settingsPath(ws))) {
        // No document, or one that cannot be read: the defaults; updateoption
        // and readback keep the values they have.
        ws.Project_Dir.clear();
        ws.ipaddress = kDefaultIpAddress;
        ws.language = kDefaultLanguage;
        ws.enable_internet = ws.enable_update = ws.enable_jump_field_tables = ws.Double_Click_Auto_Size = false;
        return;
    }
    const pugi::xml_node root = documentRoot(doc);
    ws.projectname = settingText(root, "lastproj", "projectname").value_or("");
    ws.ipaddress = settingText(root, "lastipadd", "ipaddress").value_or(kDefaultIpAddress);
    ws.updateoption = integerOr(settingText(root, "lastipadd", "updateoption").value_or(""), 0);
    // Read Back is on unless the text is an integer equal to 0.
    ws.readback = integerOr(settingText(root, "lastipadd", "readback").value_or(""), 1) != 0;
    ws.language = settingText(root, "lastlang", "language").value_or(kDefaultLanguage);
    ws.enable_internet = switchOn(root, "enable_internet");
    ws.enable_update = switchOn(root, "enable_update");
    ws.enable_jump_field_tables = switchOn(root, "enable_jump_field_tables");
    ws.Double_Click_Auto_Size = switchOn(root, "Double_Click_Auto_Size");
}

std::string settingsDocumentText(const Workspace& ws) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Conf_Settings");
    auto value = [](pugi::xml_node group, const char* name, const std::string& text) {
        group.append_child(name).text().set(text.c_str());
    };
    auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    pugi::xml_node lastproj = root.append_child("lastproj");
    value(lastproj, "projectname", ws.projectname);
    pugi::xml_node lastipadd = root.append_child("lastipadd");
    value(lastipadd, "ipaddress", ws.ipaddress);
    value(lastipadd, "updateoption", std::to_string(ws.updateoption));
    value(lastipadd, "readback", flag(ws.readback));
    pugi::xml_node lastlang = root.append_child("lastlang");
    value(lastlang, "language", ws.language);
    pugi::xml_node lastinternet = root.append_child("lastinternet");
    value(lastinternet, "enable_internet", flag(ws.enable_internet));
    value(lastinternet, "enable_update", flag(ws.enable_update));
    value(lastinternet, "enable_jump_field_tables", flag(ws.enable_jump_field_tables));
    value(lastinternet, "Double_Click_Auto_Size", flag(ws.Double_Click_Auto_Size));
    return serializeXml(doc);
}

bool Save_Setting(const Workspace& ws, std::string& error) {
    return writeFileAtomically(settingsPath(ws), settingsDocumentText(ws), error);
}

void Set_Files(Workspace& ws) {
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
    return ws.Projects_Dir / pathFromUtf8(name);
}

void reopenLastProject(Workspace& ws) {
    std::error_code ec;
    // The settings file is plain text anyone can edit: a name that is not a
    // folder directly inside PROJECTS would let "Update Device" write elsewhere.
    if (isSafeProjectName(ws.projectname) && fs::is_directory(projectFolder(ws, ws.projectname), ec)) {
        ws.Project_Dir = projectFolder(ws, ws.projectname);
    } else {
        ws.Project_Dir.clear();
    }
}

}  // namespace raduvaviri
