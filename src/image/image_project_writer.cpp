/*
 * Makes a project folder out of a pair of images and writes the files of each part as one set.
 * saveImagesAsProject reads and decodes the images before it writes anything, then stores the
 * image bytes in the bin folder and the decoded documents in the project folder.
 * saveImagesAsNewProject wraps it for a new name: it checks the name, claims the folder, and
 * removes that folder again if the save fails.
 */
#include "image/image_project_writer.h"

#include <system_error>
#include <vector>

#include "image/image_builder.h"
#include "image/image_source.h"
#include "model/file_set.h"
#include "model/project_layout.h"
#include "texts/text_numbers.h"
#include "texts/text_table.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

namespace fs = std::filesystem;

namespace {

// create_directories also returns false for a folder that exists already, so its result is not
// used. The error code and the is_directory test decide instead.
bool makeFolder(const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        error = "The folder \"" + pathText(folder) + "\" cannot be made";
        return false;
    }
    return true;
}

}  // namespace

bool saveImagesAsProject(const fs::path& imageFolder, const fs::path& projectDir, const TextTable& texts,
                         std::vector<std::string>& notes, std::string& error) {
    std::string bank2;
    if (!readImageFile(imageFolder / Bank2_Image_Name, Bank2_Size, bank2, error)) return false;
    std::optional<std::string> bank;
    std::error_code ec;
    if (fs::exists(imageFolder / Bank_Image_Name, ec)) {
        if (!readImageFile(imageFolder / Bank_Image_Name, Bank_Max_Size, bank.emplace(), error)) return false;
    }
    // The pointer to this view tells decodeProject that there is a bank.bin; null means none. The
    // view refers to bank, which must stay unchanged during the call.
    const std::string_view bankView = bank ? std::string_view(*bank) : std::string_view();
    ProjectFromImages project;
    if (!decodeProject(bank2, Bank2_Image_Name, bank ? &bankView : nullptr, Bank_Image_Name, texts, project, error)) {
        return false;
    }
    // Two separate sets are committed, images first. If the documents then fail, the images remain
    // in projectDir; saveImagesAsNewProject deals with that by removing the whole folder.
    if (!writeImageFiles(binFolder(projectDir), bank2, bank, error) || !writeProjectDocuments(projectDir, project, error)) {
        return false;
    }
    // Reached only on success, so a failed call leaves the caller's notes as they were.
    notes = std::move(project.notes);
    return true;
}

CreateProjectResult saveImagesAsNewProject(const Workspace& ws, const TextTable& texts, const std::string& name,
                                           const fs::path& imageFolder) {
    using namespace text_numbers;
    // The successful result is kept and returned at the end with its message filled in.
    CreateProjectResult result = checkNewProjectName(ws, texts, name);
    if (!result.created()) return result;
    // The folder is taken first, so that a folder made meanwhile by someone
    // else is neither written into nor removed.
    const fs::path folder = projectFolder(ws, name);
    std::error_code ec;
    // create_directory gives false without an error when the folder exists already. Only a true
    // result means that this call made it, which is what permits the remove_all below.
    if (!fs::create_directory(folder, ec) || ec) {
        const bool exists = fs::is_directory(folder, ec);
        return {exists ? ProjectCreation::FolderExists : ProjectCreation::CannotCreate,
                texts.text(exists ? Project_Exists_Text : Unusable_Project_Name_Text)};
    }
    std::vector<std::string> notes;
    std::string error;
    if (!saveImagesAsProject(imageFolder, folder, texts, notes, error)) {
        // The form with an error code does not throw on a file system error, so the reason for the
        // failed save still reaches the user.
        fs::remove_all(folder, ec);
        return {ProjectCreation::CannotCreate, error};
    }
    result.message = texts.text(Device_Project_Saved_Text) + name;
    if (!notes.empty()) {
        result.message += "\n\n" + texts.text(Images_Lack_Text);
        for (const std::string& note : notes) result.message += "\n" + note;
    }
    return result;
}

bool writeImageFiles(const fs::path& binFolder, const std::string& bank2, const std::optional<std::string>& bank,
                     std::string& error) {
    if (!makeFolder(binFolder, error)) return false;
    std::vector<FileSetEntry> files;
    if (bank) files.push_back({binFolder / Bank_Image_Name, *bank});
    files.push_back({binFolder / Bank2_Image_Name, bank2});
    return commitFileSet(files, error);
}

bool writeProjectDocuments(const fs::path& projectDir, const ProjectFromImages& project, std::string& error) {
    if (!makeFolder(projectDir, error)) return false;
    std::vector<FileSetEntry> files;
    if (project.parGen) files.push_back({projectDir / ParGen_Document_Name, *project.parGen});
    files.push_back({projectDir / Receive_Frame_Document_Name, project.receiveFrame});
    files.push_back({projectDir / Receive_Info_Document_Name, project.receiveInfo});
    files.push_back({projectDir / Send_Frame_Document_Name, project.sendFrame});
    files.push_back({projectDir / Send_Info_Document_Name, project.sendInfo});
    return commitFileSet(files, error);
}

// One document is enough for true. A name whose existence cannot be determined counts as absent,
// because the error code is not looked at.
bool holdsProjectDocuments(const fs::path& projectDir) {
    std::error_code ec;
    for (std::string_view name : {ParGen_Document_Name, Receive_Frame_Document_Name, Receive_Info_Document_Name,
                                  Send_Frame_Document_Name, Send_Info_Document_Name}) {
        if (fs::exists(projectDir / name, ec)) return true;
    }
    return false;
}

}  // namespace raduvaviri
