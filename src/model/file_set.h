#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

namespace raduvaviri {

// One file of a set of files that are replaced together, with its new content.
struct FileSetEntry {
    std::filesystem::path target;
    std::string content;
};

// The most files one commit replaces together: the general parameters and
// both frame tables with their info documents.
inline constexpr std::size_t Max_File_Set_Files = 5;

// Replaces every file of the set or none of them. The new contents are written
// to temporary files first; a journal in each folder of the set names that
// folder's pending renames, by file name, while they happen, so that a commit
// cut short by a kill or a power cut is completed or rolled back by
// recoverInterruptedCommit. When a step fails, the files replaced so far get
// their earlier content back and false is returned with a reason that names
// the file. Each target is written as writeFileAtomically writes it: through
// its symbolic links, refused when read-only, with its permissions kept. A set
// of more than Max_File_Set_Files files, or a content larger than a document
// may be, is refused.
bool commitFileSet(std::span<const FileSetEntry> files, std::string& error);

// Completes or rolls back a commit that an interrupted run left in folder.
// Cheap when there is none. A journal that cannot be read, does not match the
// files it names, or names anything but files of its own folder (by name, each
// once, of at most a document's size) is left alone, and so are the files:
// the text returned then says so (empty when there was nothing to say).
std::string recoverInterruptedCommit(const std::filesystem::path& folder);

// The journal file of a commit whose first target is in folder.
std::filesystem::path commitJournalPath(const std::filesystem::path& folder);

// Before a save of the file name into folder: recovers an interrupted commit
// there, then removes the temporary and backup files of that file that a
// killed run left (only when no journal is left that might still need them).
void prepareFolderForSave(const std::filesystem::path& folder, const std::filesystem::path& name);

}  // namespace raduvaviri
