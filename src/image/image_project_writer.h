#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "image/project_from_images.h"
#include "model/project_store.h"

namespace raduvaviri {

// Writes bank2.bin and, when there is one, bank.bin into the bin folder
// (created when missing), replaced together; false with the reason.
bool writeImageFiles(const std::filesystem::path& binFolder, const std::string& bank2,
                     const std::optional<std::string>& bank, std::string& error);

// Writes the documents of a project made from images into the project folder
// (created when missing), replaced together: ParGen.xml only when the project
// had one. False with the reason.
bool writeProjectDocuments(const std::filesystem::path& projectDir, const ProjectFromImages& project,
                           std::string& error);

// Makes a project of the images in imageFolder (bank2.bin, with bank.bin when
// it is there) in projectDir: its documents and its bin folder's images, with
// the notes of what the images do not hold in the words of the table given.
// False with the reason when an image cannot be read, the images are no
// build's, or a file cannot be written.
bool saveImagesAsProject(const std::filesystem::path& imageFolder, const std::filesystem::path& projectDir,
                         const TextTable& texts, std::vector<std::string>& notes, std::string& error);

// Saves the images of imageFolder as the new project `name` of PROJECTS. The
// name is refused as createProject refuses it, and nothing is made then; a
// folder of a save that failed is removed again. When created, the message is
// what the user is told: the project saved (797 + the name), then what the
// images do not hold (118, a note a line). The open project does not change.
CreateProjectResult saveImagesAsNewProject(const Workspace& ws, const TextTable& texts, const std::string& name,
                                           const std::filesystem::path& imageFolder);

// Whether the folder holds any of a project's documents already.
bool holdsProjectDocuments(const std::filesystem::path& projectDir);

}  // namespace raduvaviri
