#pragma once

// Reads CAN databases (DBC files), UTF-8 or Windows-1252.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "can/dbc_database.h"
#include "can/dbc_error.h"

namespace raduvaviri::can {

// A database, or the error that stopped the reading (never both); with a
// database, what was read past (references to messages, signals, nodes or
// attributes that are not defined, nodes named twice).
struct DbcReadResult {
    std::optional<DbcDatabase> database;
    DbcError error;
    std::vector<DbcError> warnings;

    bool ok() const { return database.has_value(); }
};

// The database in a file's bytes (decoded as the language files are:
// a byte-order mark, else UTF-8 when well-formed, else Windows-1252).
DbcReadResult readDbcText(std::string_view bytes);

// The database in a file of at most Max_Dbc_File_Bytes; bytes, when given,
// receives the file's bytes as they were read (for a copy of the database
// that is the one the result was read from).
DbcReadResult readDbcFile(const std::filesystem::path& path, std::string* bytes = nullptr);

}  // namespace raduvaviri::can
