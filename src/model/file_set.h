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
// false is returned with a reason that names the file.
bool commitFileSet(std::span<const FileSetEntry> files, std::string& error);

// Completes or rolls back a commit that an interrupted run left in folder (the
// folder of a set's first target). Cheap when there is none.
void recoverInterruptedCommit(const std::filesystem::path& folder);

}  // namespace raduvaviri
