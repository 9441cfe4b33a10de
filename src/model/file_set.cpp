#include "model/file_set.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "model/commit_journal.h"
#include "model/file_io.h"
#include "texts/utf8_path.h"
#include "texts/document_limits.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

namespace fs = std::filesystem;
using namespace file_io;

namespace {

using commit_journal::Phase;
using commit_journal::sameLocation;

// One file of a commit: what its journal records, and how far this process got with it.
struct Entry : commit_journal::Entry {
    fs::path shown;    // the target as the caller named it, for messages
    WriteTarget like;  // the permissions and owner the new file takes over
    bool backedUp = false;
    bool placed = false;
};

// Looks at the name itself without following a link, so a dangling symbolic link counts as
// present. A status that cannot be read counts as absent.
bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

bool holdsContent(const fs::path& p, std::uint64_t size, std::uint64_t hash) {
    const std::optional<std::string> bytes = readSmallFile(p, size);
    return bytes && bytes->size() == size && commit_journal::contentHash(*bytes) == hash;
}

// The journal text of the commit's entries for one of its folders.
std::string journalText(Phase phase, const std::vector<Entry>& entries, const fs::path& journalFolder,
                        const std::vector<fs::path>& folders) {
    const std::vector<commit_journal::Entry> records(entries.begin(), entries.end());
    return commit_journal::format(phase, records, journalFolder, folders);
}

// Writes the journal whole under a temporary name and renames it into place,
// so that a journal on disk is always complete.
bool writeJournal(const fs::path& journal, const std::string& text, std::string& reason) {
    const fs::path temp = temporaryName(journal);
    if (!writeNewFile(temp, text, WriteTarget{}, reason)) return false;
    if (!renameFile(temp, journal, reason)) {
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    // A failure here returns false although the journal already stands under its final name, so
    // the caller has to remove it.
    return syncFolder(journal.parent_path(), reason);
}

// Adds folder unless it is there already, however spelled: one folder, one journal.
void addFolder(std::vector<fs::path>& folders, const fs::path& folder) {
    for (const fs::path& f : folders) {
        if (sameLocation(f, folder)) return;
    }
    folders.push_back(folder);
}

// The folders of the entries, the first entry's first.
std::vector<fs::path> foldersOf(const std::vector<Entry>& entries) {
    std::vector<fs::path> folders;
    for (const Entry& e : entries) addFolder(folders, e.target.parent_path());
    return folders;
}

// For clean-up whose failure must not change the outcome; a file that is already gone is no error
// either.
void removeQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// Removes the journals of a commit: the other folders' first, the first
// folder's, which decides for all of them, last.
void removeJournals(const std::vector<fs::path>& folders) {
    std::string ignored;
    for (std::size_t i = folders.size(); i-- > 0;) {
        removeQuietly(commitJournalPath(folders[i]));
        (void)syncFolder(folders[i], ignored);
    }
}

// Undoes a commit that failed in this process: the journals first say so (the
// first folder's, which decides, first), then every replaced file gets its
// earlier content back. False when a file could not be put back; the journals
// then stay for the next recovery.
bool rollBack(std::vector<Entry>& entries, const std::vector<fs::path>& folders) {
    std::string reason;
    for (const fs::path& folder : folders) {
        (void)writeJournal(commitJournalPath(folder), journalText(Phase::Rollback, entries, folder, folders), reason);
    }
    bool restored = true;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        if (e->backedUp) restored = renameFile(e->backup, e->target, reason) && restored;
    }
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        if (e->placed && !e->existed) {
            std::error_code ec;
            fs::remove(e->target, ec);
            restored = restored && !ec;
        }
        if (!e->placed) removeQuietly(e->temp);
    }
    for (const fs::path& folder : folders) (void)syncFolder(folder, reason);
    if (restored) removeJournals(folders);
    return restored;
}

// Untrusted is returned before anything is touched. Failed means that some rename did not succeed;
// the journal stays, and a later call tries again.
enum class Recovery { NoJournal, Done, Untrusted, Failed };

// The journal in folder, read and checked; nothing with NoJournal when there
// is none, with Untrusted and the reason when it is not to be acted on.
std::optional<commit_journal::Journal> loadJournal(const fs::path& folder, Recovery& outcome, std::string& reason) {
    const fs::path journal = commitJournalPath(folder);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(journal, ec);
    if (status.type() == fs::file_type::not_found) {
        outcome = Recovery::NoJournal;
        return std::nullopt;
    }
    outcome = Recovery::Untrusted;
    if (!fs::is_regular_file(status)) {
        reason = "it is not a file";
        return std::nullopt;
    }
    const std::optional<std::string> text = readSmallFile(journal, commit_journal::Max_Bytes);
    if (!text) {
        reason = "it cannot be read or is larger than a journal of this program";
        return std::nullopt;
    }
    return commit_journal::parse(*text, folder, Max_File_Set_Files, reason);
}

// Finishes (Forward) or undoes (Rollback) the renames of one folder's entries.
bool applyPhase(Phase phase, const std::vector<commit_journal::Entry>& entries, std::string& reason) {
    bool done = true;
    for (const commit_journal::Entry& e : entries) {
        if (phase == Phase::Forward) {
            // With its new content gone (nothing of ours removes it while a
            // journal is there), the earlier content is better than none.
            const fs::path& source = present(e.temp) ? e.temp : !present(e.target) ? e.backup : fs::path();
            if (!source.empty() && present(source) && !renameFile(source, e.target, reason)) {
                done = false;
                continue;
            }
            removeQuietly(e.backup);
        } else {
            if (present(e.backup)) {
                if (!renameFile(e.backup, e.target, reason)) {
                    done = false;
                    continue;
                }
            } else if (!e.existed && !present(e.temp) && holdsContent(e.target, e.size, e.hash)) {
                // Only the file this commit created goes; anything else of that name stays.
                removeQuietly(e.target);
            }
            removeQuietly(e.temp);
        }
    }
    return done;
}

struct FolderJournal {
    fs::path folder;
    commit_journal::Journal journal;
};

Recovery recover(const fs::path& folder, std::string& reason) {
    Recovery outcome = Recovery::NoJournal;
    std::optional<commit_journal::Journal> own = loadJournal(folder, outcome, reason);
    if (!own) return outcome;

    // The journals of the commit, its first folder's first: that one decides.
    std::vector<FolderJournal> parts;
    if (own->primary) {
        Recovery primaryOutcome = Recovery::NoJournal;
        std::string primaryReason;
        std::optional<commit_journal::Journal> primary = loadJournal(*own->primary, primaryOutcome, primaryReason);
        if (primaryOutcome == Recovery::NoJournal) {
            // The commit was cut short before its own journal was written:
            // nothing was renamed yet, and the commit did not happen.
            own->phase = Phase::Rollback;
            parts.push_back({folder, std::move(*own)});
        } else {
            const bool namesUs = primary && std::any_of(primary->peers.begin(), primary->peers.end(),
                                                        [&](const fs::path& p) { return sameLocation(p, folder); });
            if (!namesUs) {
                reason = "the journal of its save's first folder, \"" + pathText(commitJournalPath(*own->primary)) +
                         "\", " + (primary ? std::string("does not name this folder") : "cannot be trusted: " + primaryReason);
                return Recovery::Untrusted;
            }
            const fs::path primaryFolder = *own->primary;
            parts.push_back({primaryFolder, std::move(*primary)});
        }
    } else {
        parts.push_back({folder, std::move(*own)});
    }
    if (!parts.front().journal.primary) {
        // The other folders' journals, each of which must name this commit's first folder.
        const fs::path first = parts.front().folder;
        for (const fs::path& peer : parts.front().journal.peers) {
            Recovery peerOutcome = Recovery::NoJournal;
            std::string peerReason;
            std::optional<commit_journal::Journal> journal = loadJournal(peer, peerOutcome, peerReason);
            if (peerOutcome == Recovery::NoJournal) continue;  // that folder is done
            if (!journal || !journal->primary || !sameLocation(*journal->primary, first)) {
                reason = "the journal of another folder of its save, \"" + pathText(commitJournalPath(peer)) + "\", " +
                         (journal ? std::string("belongs to another save") : "cannot be trusted: " + peerReason);
                return Recovery::Untrusted;
            }
            journal->phase = parts.front().journal.phase;
            parts.push_back({peer, std::move(*journal)});
        }
    }

    // The temporary files were complete before the journals were written; one
    // that does not hold the recorded content means they are not to be trusted.
    for (const FolderJournal& part : parts) {
        if (part.journal.phase != Phase::Forward) continue;
        for (const commit_journal::Entry& e : part.journal.entries) {
            if (present(e.temp) && !holdsContent(e.temp, e.size, e.hash)) {
                reason = pathText(e.temp) + " does not hold what its journal names";
                return Recovery::Untrusted;
            }
        }
    }

    // The other folders first, the deciding journal last.
    std::string ignored;
    for (std::size_t k = parts.size(); k-- > 0;) {
        const FolderJournal& part = parts[k];
        if (!applyPhase(part.journal.phase, part.journal.entries, reason)) return Recovery::Failed;
        (void)syncFolder(part.folder, ignored);
        removeQuietly(commitJournalPath(part.folder));
        (void)syncFolder(part.folder, ignored);
    }
    return Recovery::Done;
}

std::string journalReport(const fs::path& folder, Recovery outcome, const std::string& reason) {
    const std::string journal = "\"" + pathText(commitJournalPath(folder)) + "\", left by a save that did not finish, ";
    if (outcome == Recovery::Untrusted) return journal + "is left alone: " + reason;
    if (outcome == Recovery::Failed) return journal + "could not be finished (" + reason + ")";
    return {};
}

}  // namespace

fs::path commitJournalPath(const fs::path& folder) { return folder / commit_journal::File_Name; }

std::string recoverInterruptedCommit(const fs::path& folder) {
    std::string reason;
    const Recovery outcome = recover(folder, reason);
    return journalReport(folder, outcome, reason);
}

void prepareFolderForSave(const fs::path& folder, const fs::path& name) {
    (void)recoverInterruptedCommit(folder);
    const fs::path names[] = {name, fs::path(commit_journal::File_Name)};
    if (!present(commitJournalPath(folder))) removeLeftovers(folder, names);
}

namespace {

// Refuses a set of more files than a save replaces together, or a content
// larger than a document may be.
bool checkSetSize(std::span<const FileSetEntry> files, std::string& error) {
    if (files.size() > Max_File_Set_Files) {
        error = cannotWrite(files.front().target, "a set of " + std::to_string(files.size()) +
                                                      " files is more than a save replaces together");
        return false;
    }
    for (const FileSetEntry& f : files) {
        if (f.content.size() > Max_Document_Bytes) {
            error = cannotWrite(f.target, "it would be larger than " + documentLimitText() +
                                              ", the most a document may hold");
            return false;
        }
    }
    return true;
}

// The folders of the given names and of the files at the ends of their
// links: a commit cut short in any of them is finished or undone first.
// Leftovers of a killed run are cleared from the given names' folders only.
// False, naming the journal, when one is left that cannot be finished.
bool clearFolders(std::span<const FileSetEntry> files, std::string& error) {
    std::vector<fs::path> given;
    for (const FileSetEntry& f : files) addFolder(given, f.target.parent_path());
    std::vector<fs::path> touched = given;
    for (const FileSetEntry& f : files) {
        WriteTarget where;
        std::string ignored;
        if (prepareTarget(f.target, where, ignored)) addFolder(touched, where.destination.parent_path());
    }
    for (const fs::path& folder : touched) {
        std::string reason;
        const Recovery outcome = recover(folder, reason);
        if (!present(commitJournalPath(folder))) {
            // The set's own files of that folder, under the names it was given, and the journal's.
            std::vector<fs::path> names{fs::path(commit_journal::File_Name)};
            for (const FileSetEntry& f : files) {
                if (sameLocation(f.target.parent_path(), folder)) names.push_back(f.target.filename());
            }
            if (names.size() > 1) removeLeftovers(folder, names);
            continue;
        }
        const std::string what = outcome == Recovery::Failed ? "could not be finished (" + reason + ")"
                                                             : "cannot be read (" + reason + ")";
        error = cannotWrite(files.front().target, "\"" + pathText(commitJournalPath(folder)) +
                                                      "\", left by a save that did not finish, " + what +
                                                      "; nothing was replaced. Check the files it names, then "
                                                      "remove it");
        return false;
    }
    return true;
}

// Where each file goes (through its links), refused when a target cannot be
// written or the set names one file twice.
bool planEntries(std::span<const FileSetEntry> files, std::vector<Entry>& entries, std::string& error) {
    for (const FileSetEntry& f : files) {
        WriteTarget where;
        if (!prepareTarget(f.target, where, error)) return false;
        if (!linkLeadsToSameKind(f.target, where, f.content, error)) return false;
        for (const Entry& other : entries) {
            std::error_code ec;
            if (other.target.lexically_normal() == where.destination.lexically_normal() ||
                (where.existed && fs::equivalent(other.target, where.destination, ec))) {
                error = cannotWrite(f.target, "the set names this file twice");
                return false;
            }
        }
        Entry e;
        e.shown = f.target;
        e.target = where.destination;
        e.existed = where.existed;
        e.like = where;
        e.temp = temporaryName(e.target);
        e.backup = backupName(e.target);
        e.size = f.content.size();
        e.hash = commit_journal::contentHash(f.content);
        entries.push_back(std::move(e));
    }
    return true;
}

void removeTemporaries(const std::vector<Entry>& entries, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) removeQuietly(entries[i].temp);
}

// The new contents in their temporary files, durable before the journals that rely on them are.
bool writeTemporaries(std::span<const FileSetEntry> files, const std::vector<Entry>& entries,
                      const std::vector<fs::path>& folders, std::string& error) {
    std::string reason;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!writeNewFile(entries[i].temp, files[i].content, entries[i].like, reason)) {
            removeTemporaries(entries, i);
            error = cannotWrite(entries[i].shown, reason);
            return false;
        }
    }
    for (const fs::path& folder : folders) {
        if (!syncFolder(folder, reason)) {
            removeTemporaries(entries, entries.size());
            error = cannotWrite(folder, reason);
            return false;
        }
    }
    return true;
}

// A journal in each folder of the set, naming that folder's files; the
// first folder's, which decides for all, is written last.
bool writeJournals(const std::vector<Entry>& entries, const std::vector<fs::path>& folders, std::string& error) {
    std::string reason;
    for (std::size_t i = folders.size(); i-- > 0;) {
        const fs::path journal = commitJournalPath(folders[i]);
        if (!writeJournal(journal, journalText(Phase::Forward, entries, folders[i], folders), reason)) {
            for (std::size_t k = i; k < folders.size(); ++k) removeQuietly(commitJournalPath(folders[k]));
            removeTemporaries(entries, entries.size());
            error = cannotWrite(journal, reason);
            return false;
        }
    }
    return true;
}

// The renames: each existing file to its backup, each temporary file into
// place. A failed step rolls the whole set back.
bool placeFiles(std::vector<Entry>& entries, const std::vector<fs::path>& folders, std::string& error) {
    std::string reason;
    auto fail = [&](const fs::path& shown) {
        const bool restored = rollBack(entries, folders);
        error = cannotWrite(shown, reason) +
                (restored ? "; no file was replaced"
                          : "; the earlier files are put back when the folder is next read or written");
        return false;
    };
    for (Entry& e : entries) {
        if (e.existed) {
            if (!renameFile(e.target, e.backup, reason)) return fail(e.shown);
            e.backedUp = true;
        }
        if (!renameFile(e.temp, e.target, reason)) return fail(e.shown);
        e.placed = true;
    }
    for (const fs::path& folder : folders) {
        if (!syncFolder(folder, reason)) return fail(folder);
    }
    return true;
}

}  // namespace

bool commitFileSet(std::span<const FileSetEntry> files, std::string& error) {
    if (files.empty()) return true;
    if (!checkSetSize(files, error) || !clearFolders(files, error)) return false;
    std::vector<Entry> entries;
    if (!planEntries(files, entries, error)) return false;
    const std::vector<fs::path> folders = foldersOf(entries);
    if (!writeTemporaries(files, entries, folders, error) || !writeJournals(entries, folders, error) ||
        !placeFiles(entries, folders, error)) {
        return false;
    }
    // Committed: from here on a recovery would only finish what is done.
    removeJournals(folders);
    for (const Entry& e : entries) {
        if (e.backedUp) removeQuietly(e.backup);
    }
    return true;
}

}  // namespace raduvaviri
