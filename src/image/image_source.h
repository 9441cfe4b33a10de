#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "image/image_project.h"

namespace raduvaviri {

// What a path given for a comparison names.
enum class ImageSourceKind {
    ProjectFolder,  // a folder without bank2.bin: its documents, built as "Update Device" builds them
    ImageFolder,    // a folder holding bank2.bin (a project's bin folder), with bank.bin when it is there
    Bank2File,      // a bank2.bin (or a bank.bin) file, with the other image beside it when it is there
};

struct ImageSource {
    ImageSourceKind kind = ImageSourceKind::ProjectFolder;
    // Saves cut short that were finished or undone first, or left alone, as
    // recoverInterruptedCommit says it.
    std::vector<std::string> recoveries;
};

// The whole of an image file of at most limit bytes. False with the reason,
// naming the file, when it cannot be read or is larger.
bool readImageFile(const std::filesystem::path& path, std::uintmax_t limit, std::string& bytes, std::string& error);

// Reads the images of a project folder, a folder of images or an image file
// into out. False with the reason (naming the file) when the path is none of
// them, a file cannot be read or is too large, the project does not build, or
// the images are refused by readImageProject.
bool loadImageSource(const std::filesystem::path& path, ImageProject& out, ImageSource& source, std::string& error);

}  // namespace raduvaviri
