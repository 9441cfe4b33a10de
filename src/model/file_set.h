#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace raduvaviri {

// One file of a set of files that are replaced together, with its new content.
struct FileSetEntry {
    std::filesystem::path target;
    std::string content;
};

// Replaces every file of the set or none of them. The new contents are written
// to temporary files first; a journal in the folder of the first target names
// the pending renames while they happen, so that a commit cut short by a kill or
// a power cut is completed or rolled back by recoverInterruptedCommit. When a
// step fails, the files replaced so far get their earlier content back and
// false is returned with a reason that names the file. Each target is written
// as writeFileAtomically writes it: through its symbolic links, refused when
// read-only, with its permissions kept.
bool commitFileSet(std::span<const FileSetEntry> files, std::string& error);

// Completes or rolls back a commit that an interrupted run left in folder (the
// folder of a set's first target). Cheap when there is none. A journal that
// cannot be read or does not match the files it names is left alone, and so
// are the files.
void recoverInterruptedCommit(const std::filesystem::path& folder);

// The journal file of a commit whose first target is in folder.
std::filesystem::path commitJournalPath(const std::filesystem::path& folder);

// Before a save into folder: recovers an interrupted commit there, then removes
// the temporary and backup files that a killed run left (only when no journal
// is left that might still need them).
void prepareFolderForSave(const std::filesystem::path& folder);

}  // namespace raduvaviri
