#pragma once

#include <filesystem>
#include <string>

#include "texts/text_table.h"

namespace raduvaviri {

// Reads a language file into the table: entry lines replace texts, the first
// version line sets version. The file is decoded by its byte-order mark (UTF-8,
// UTF-16 LE or BE), else as Windows-1252. A file that cannot be read changes
// nothing. Returns false when the file could not be opened.
bool Load_Lang_File(TextTable& table, const std::filesystem::path& file, std::string& version);

// Start-up sequence of the interface language: built-in texts, version
// "NO VER.", then languageDir/<language>.lng, else languageDir/English.lng with
// language set to "English".
void Init_Language(TextTable& table, const std::filesystem::path& languageDir, std::string& language,
                   std::string& version);

}  // namespace raduvaviri
