#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "model/file_set.h"

namespace raduvaviri {

class TextTable;

// What an import adds to the project's Databases folder: the database's copy
// as a file of the commit that saves the rules (none when the same copy is
// there already), or why the import must stop.
struct DatabaseCopy {
    bool ok = false;
    std::optional<FileSetEntry> entry;
    std::string error;  // in the text table's words, when not ok
};

// The copy of a database's bytes under its file name in the project's
// Databases folder, which is made now when missing so that the commit can
// write into it. Refused: a name that does not end in .dbc (in any letter
// case), and a name that the folder already holds, in any letter case, with
// other content, as that copy is what earlier imports were made from.
DatabaseCopy prepareDatabaseCopy(const std::filesystem::path& projectDir, const std::filesystem::path& fileName,
                                 std::string bytes, const TextTable& texts);

}  // namespace raduvaviri
