/*
 * Decides whether a database file can join the project's Databases folder and prepares its copy.
 * The bytes are not written here: they go back as a FileSetEntry for the caller's commit, and only
 * the folder itself is created.
 */
#include "model/project_databases.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "model/project_layout.h"
#include "texts/document_limits.h"
#include "texts/text_case.h"
#include "texts/text_numbers.h"
#include "texts/text_table.h"
#include "texts/utf8_path.h"

namespace fs = std::filesystem;

namespace raduvaviri {

namespace {

// The content of a file of at most Max_Document_Bytes; nothing when it cannot be read.
std::optional<std::string> readCopy(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size > Max_Document_Bytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets the fail state without end of file, so it gives nothing instead of an
    // empty content.
    if (!in && !in.eof()) return std::nullopt;
    return bytes;
}

}  // namespace

DatabaseCopy prepareDatabaseCopy(const fs::path& projectDir, const fs::path& fileName, std::string bytes,
                                 const TextTable& texts) {
    DatabaseCopy copy;
    const std::string name = pathText(fileName.filename());
    const std::string extension = pathText(fileName.extension());
    // A name with a folder part, such as "sub/a.dbc", differs from its own filename and is
    // refused, which keeps the target directly inside the folder.
    if (fileName.filename() != fileName || !equalIgnoringCase(extension, Database_Extension)) {
        copy.error = texts[text_numbers::Database_Name_Text] + name;
        return copy;
    }
    const fs::path folder = databasesFolder(projectDir);
    std::error_code ec;
    fs::path target = folder / fileName;
    // Every entry is compared because a lookup by exact name would miss "Car.DBC" beside "car.dbc"
    // where the file system tells case apart.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!equalIgnoringCase(pathText(it->path().filename()), name)) continue;
        const std::optional<std::string> held = readCopy(it->path());
        // A held copy that cannot be read, or is too large, cannot be proved equal and counts as a
        // conflict.
        if (held && *held == bytes) {
            copy.ok = true;  // the same copy: nothing to write
            return copy;
        }
        copy.error = texts[text_numbers::Database_Conflict_Text] + pathText(it->path().filename());
        return copy;
    }
    // A folder that does not exist yet has left an error from the listing.
    ec.clear();
    fs::create_directories(folder, ec);
    if (ec) {
        copy.error = pathText(folder) + ": " + ec.message();
        return copy;
    }
    copy.ok = true;
    copy.entry = FileSetEntry{std::move(target), std::move(bytes)};
    return copy;
}

}  // namespace raduvaviri
