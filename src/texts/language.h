#pragma once

#include <filesystem>
#include <string>

#include "texts/language_folder.h"
#include "texts/text_table.h"

namespace raduvaviri {

// Reads a language file into the table: entry lines "STR<index> =<text>"
// replace texts, the first "//VERSION" line (any case) sets version; a file
// without one leaves version as it is. The first "//LOCALE" line sets the
// table's locale when it names one (texts/language_locale.h). The file is decoded by its byte-order
// mark (UTF-8, UTF-16 LE or BE); without one as UTF-8 when it is well-formed
// UTF-8 with non-ASCII characters, else as Windows-1252; only its first 16 MiB
// are read. Returns false, changing nothing, when the file cannot be opened or
// read.
bool Load_Lang_File(TextTable& table, const std::filesystem::path& file, std::string& version);

// Start-up sequence of the interface language: built-in texts, version
// "NO VER.", then languageDir/<language>.lng, else languageDir/English.lng with
// language set to "English". A table whose file named no locale takes the one
// its language is known by.
void Init_Language(TextTable& table, const std::filesystem::path& languageDir, std::string& language,
                   std::string& version);
// The same over the own and the shipped language folder: each file is looked
// for in the own folder first.
void Init_Language(TextTable& table, const LanguageFolders& folders, std::string& language, std::string& version);

// A language file that gives every text of the table that is not " ": UTF-8
// with a byte-order mark, CR LF line ends, "//VERSION <version>" first, texts
// with blanks at their ends framed by "¶". Load_Lang_File reads it back into
// the same table.
std::string languageFileText(const TextTable& table, const std::string& version);

}  // namespace raduvaviri
