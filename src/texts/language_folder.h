#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace raduvaviri {

// Where language files and flag pictures are looked for: the workspace's own
// LANGUAGE folder first, then the installation's (empty when there is none).
struct LanguageFolders {
    std::filesystem::path own;
    std::filesystem::path shipped;
};

// True for a directory entry that may be offered as a language file: a plain,
// readable file (no folder, no link; on Windows none of the read-only,
// compressed, encrypted, temporary or offline attributes).
bool isUsableLanguageFile(const std::filesystem::path& file);

// The file names ("<language>.lng", UTF-8) of the usable language files in the
// folder, sorted without regard to letter case and, between names that differ
// only in case, by their bytes. The extension is matched exactly, as
// Init_Language opens "<language>.lng". Empty when the folder cannot be listed.
std::vector<std::string> listLanguages(const std::filesystem::path& folder);
// Those of both folders, a shipped file left out when the own folder has one
// of the same name.
std::vector<std::string> listLanguages(const LanguageFolders& folders);

// The language a file name of listLanguages names: the name without ".lng".
std::string languageName(const std::string& fileName);

// The picture shown for a language: folder/<language>.bmp, else
// folder/DefaultFlag.bmp; empty when neither exists.
std::filesystem::path languageFlagFile(const std::filesystem::path& folder, const std::string& language);
// The same over both folders: the language's own picture (own folder, then
// shipped), else DefaultFlag.bmp (own folder, then shipped).
std::filesystem::path languageFlagFile(const LanguageFolders& folders, const std::string& language);

}  // namespace raduvaviri
