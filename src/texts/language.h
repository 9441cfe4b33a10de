#pragma once

#include <filesystem>
#include <string>

#include "texts/text_table.h"

namespace raduvaviri {

// Reads a language file into the table: entry lines "STR<index> =<text>"
// replace texts, the first "//VERSION" line (any case) sets version; a file
// without one leaves version as it is. The file is decoded by its byte-order
// mark (UTF-8, UTF-16 LE or BE); without one as UTF-8 when it is well-formed
// UTF-8 with non-ASCII characters, else as Windows-1252; only its first 16 MiB
// are read. Returns false, changing nothing, when the file cannot be opened or
// read.
bool Load_Lang_File(TextTable& table, const std::filesystem::path& file, std::string& version);

// Start-up sequence of the interface language: built-in texts, version
// "NO VER.", then languageDir/<language>.lng, else languageDir/English.lng with
// language set to "English".
void Init_Language(TextTable& table, const std::filesystem::path& languageDir, std::string& language,
                   std::string& version);

}  // namespace raduvaviri
