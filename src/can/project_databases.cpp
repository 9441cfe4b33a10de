/*
 * Collects the database files of a project's folder, reads each one and keeps those that parse, in
 * file name order. A file that fails becomes a warning and the others still load. findMessage
 * searches in that same order, so the first file by name wins when two hold one identifier.
 */
#include "can/project_databases.h"

#include <algorithm>
#include <system_error>

#include "can/dbc_reader.h"
#include "model/project_layout.h"
#include "texts/text_case.h"
#include "texts/utf8_path.h"

namespace raduvaviri::can {

namespace fs = std::filesystem;

namespace {

bool isDatabaseFile(const fs::path& path) { return equalIgnoringCase(pathText(path.extension()), Database_Extension); }

}  // namespace

ProjectDatabases loadProjectDatabases(const fs::path& projectDir) {
    ProjectDatabases result;
    const fs::path folder = databasesFolder(projectDir);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return result;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so that one file that cannot be examined does not end the walk
        // through the folder.
        std::error_code fileEc;
        if (isDatabaseFile(it->path()) && it->is_regular_file(fileEc)) files.push_back(it->path());
    }
    if (ec) result.warnings.push_back("the folder " + pathText(folder) + " cannot be read: " + ec.message());
    // Directory iteration has no promised order, so the sort is what makes the result repeatable.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return pathText(a.filename()) < pathText(b.filename()); });
    for (const fs::path& file : files) {
        DbcReadResult read = readDbcFile(file);
        const std::string name = pathText(file.filename());
        if (!read.ok()) {
            result.warnings.push_back("the database " + name + " cannot be read: " + read.error.text());
            continue;
        }
        result.databases.push_back({name, std::move(*read.database)});
    }
    return result;
}

FoundMessage findMessage(const ProjectDatabases& dbs, std::uint32_t id, bool extended) {
    for (const ProjectDatabase& db : dbs.databases) {
        for (const DbcMessage& message : db.database.messages) {
            // The pointers lead into dbs and hold only while it lives unchanged.
            if (message.id == id && message.extended == extended) return {&message, &db};
        }
    }
    return {};
}

}  // namespace raduvaviri::can
