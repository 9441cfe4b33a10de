#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace raduvaviri {

// True for a directory entry that may be offered as a language file: a plain,
// readable file (no folder, no link; on Windows none of the read-only,
// compressed, encrypted, temporary or offline attributes).
bool isUsableLanguageFile(const std::filesystem::path& file);

// The file names ("<language>.lng", UTF-8) of the usable language files in the
// folder, sorted without regard to letter case and, between names that differ
// only in case, by their bytes. The extension is matched exactly, as
// Init_Language opens "<language>.lng". Empty when the folder cannot be listed.
std::vector<std::string> listLanguages(const std::filesystem::path& folder);

// The language a file name of listLanguages names: the name without ".lng".
std::string languageName(const std::string& fileName);

// The picture shown for a language: folder/<language>.bmp, else
// folder/DefaultFlag.bmp; empty when neither exists.
std::filesystem::path languageFlagFile(const std::filesystem::path& folder, const std::string& language);

}  // namespace raduvaviri
