#pragma once

#include "texts/utf8_path.h"
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace raduvaviri {

// The building blocks that AtomicFile and commitFileSet share. Every step that
// touches the disk asks the file fault hook (model/file_fault.h) first.
namespace file_io {

// Where a write to a path lands, and what is there now.
struct WriteTarget {
    std::filesystem::path destination;  // the path itself, or the end of its chain of symbolic links
    bool existed = false;
    // The existing file's permission bits and owner (POSIX), -1 when there is none.
    int mode = -1;
    long owner = -1;
    long group = -1;
};

// Follows the target's links and refuses a folder, anything else that is not a
// regular file, and a read-only file. False with a message that names target.
bool prepareTarget(const std::filesystem::path& target, WriteTarget& out, std::string& error);

// The whole of a regular file (not through a link) of at most limit bytes;
// nothing when it is none, cannot be read or is larger.
std::optional<std::string> readSmallFile(const std::filesystem::path& path, std::uintmax_t limit);

// Where target is a symbolic link: whether the file at its end exists and holds
// a document with the root element of content, the only file a document is
// written through a link into (users link shared tables on purpose; a link a
// received project holds may lead anywhere). False with a message naming target.
bool linkLeadsToSameKind(const std::filesystem::path& target, const WriteTarget& where, std::string_view content,
                         std::string& error);

// "<name>.raduvaviri-tmp-<16 random hex digits>" and "<name>.raduvaviri-bak-<...>"
// beside the target: names no file of a user's has by chance.
std::filesystem::path temporaryName(const std::filesystem::path& target);
std::filesystem::path backupName(const std::filesystem::path& target);
// Whether a file name is one that temporaryName or backupName makes from base
// (or the earlier version made: "<name>.tmp-<digits>-<digits>", taken only in
// its journals).
bool isTemporaryOf(const std::filesystem::path& name, const std::filesystem::path& base);
bool isBackupOf(const std::filesystem::path& name, const std::filesystem::path& base);
// Whether a file name is one that temporaryName or backupName makes from base.
bool isLeftoverOf(const std::filesystem::path& name, const std::filesystem::path& base);

// Creates file with the content, written, flushed and synced, with the
// permission bits and owner of the file it is to replace (like; a default
// WriteTarget for a new file). False with the system's reason; the partial
// file is removed.
bool writeNewFile(const std::filesystem::path& file, std::string_view content, const WriteTarget& like,
                  std::string& reason);
// Renames from to to, replacing to. False with the system's reason.
bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& reason);
// Makes the renames and new names in a folder durable (nothing to do on Windows).
bool syncFolder(const std::filesystem::path& folder, std::string& reason);
// Removes the regular files of folder that are the program's temporary or
// backup files of one of names (file names in that folder).
void removeLeftovers(const std::filesystem::path& folder, std::span<const std::filesystem::path> names);
// Removes file, if there is one, and the leftovers of its earlier writes.
void removeWithLeftovers(const std::filesystem::path& file);

// "Cannot write "<path>": <reason>".
std::string cannotWrite(const std::filesystem::path& path, const std::string& reason);

}  // namespace file_io

}  // namespace raduvaviri
