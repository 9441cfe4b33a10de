#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The commit journal: the text file a set of files replaced together leaves in
// each of its folders while the renames happen, so that a commit cut short is
// finished or undone by the next run. Its lines:
//
//   raduvaviri-commit 1
//   phase forward                    (or "phase rollback")
//   peer <folder>                    (the first folder's journal, once per other folder)
//   primary <folder>                 (another folder's journal: the commit's first folder)
//   entry <existed 0|1> <size> <16 hex digits of the content's FNV-1a hash> <target> <temporary> <backup>
//   end <number of entries>
//
// Folders are absolute; files are named by their names alone, in the journal's
// own folder. Paths are UTF-8 with blanks, controls and '%' written as %XX.
namespace raduvaviri::commit_journal {

// The journal's file name in each folder of a commit.
inline constexpr std::string_view File_Name = ".raduvaviri-commit";
inline constexpr std::string_view Header = "raduvaviri-commit 1";
// A journal names a handful of files; anything much larger is not one of ours.
inline constexpr std::uintmax_t Max_Bytes = 64u * 1024u;

enum class Phase { Forward, Rollback };

// One file of a commit, as the journal records it. The content's size and
// hash let recovery tell the new file from anything else of that name.
struct Entry {
    std::filesystem::path target;  // where the content goes (the end of the link chain)
    std::filesystem::path temp;
    std::filesystem::path backup;
    bool existed = false;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

struct Journal {
    Phase phase = Phase::Forward;
    std::vector<Entry> entries;
    std::vector<std::filesystem::path> peers;     // the first folder's journal: the commit's other folders
    std::optional<std::filesystem::path> primary;  // another folder's journal: the commit's first folder
};

// The hash the journal records of a content.
std::uint64_t contentHash(std::string_view bytes);

// The same folder however it is spelled (relative, through links), for
// telling the folders of one commit apart.
bool sameLocation(const std::filesystem::path& a, const std::filesystem::path& b);

// The journal text for journalFolder, one of the commit's folders (the first
// one first): the entries of that folder only.
std::string format(Phase phase, const std::vector<Entry>& entries, const std::filesystem::path& journalFolder,
                   const std::vector<std::filesystem::path>& folders);

// The journal's phase, folders and entries, each entry a file of the journal's
// own folder named once, of at most a document's size, with at most maxFiles
// entries and folders; nothing, with the reason, when it is not a complete
// journal of this program or names anything else.
std::optional<Journal> parse(const std::string& text, const std::filesystem::path& journalFolder, std::size_t maxFiles,
                             std::string& why);

}  // namespace raduvaviri::commit_journal
