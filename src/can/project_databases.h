#pragma once

// The CAN databases of a project: the *.dbc files of its Databases folder.

#include <filesystem>
#include <string>
#include <vector>

#include "can/dbc_database.h"

namespace raduvaviri::can {

struct ProjectDatabase {
    std::string fileName;  // UTF-8, without the folder
    DbcDatabase database;
};

struct ProjectDatabases {
    // By file name (bytes in order), so that the first of two databases
    // holding one message is always the same.
    std::vector<ProjectDatabase> databases;
    // A file that cannot be read, with the reader's reason, and what a
    // database's reader read past.
    std::vector<std::string> warnings;
};

// The databases of the project folder; none when it has no Databases folder.
// A file's extension is matched in any case, as Windows does.
ProjectDatabases loadProjectDatabases(const std::filesystem::path& projectDir);

// The first message of the databases with the identifier, or nothing; with
// the file it is in.
struct FoundMessage {
    const DbcMessage* message = nullptr;
    const ProjectDatabase* database = nullptr;
};
FoundMessage findMessage(const ProjectDatabases& dbs, std::uint32_t id, bool extended);

}  // namespace raduvaviri::can
