/*
 * Replaces a set of files through renames that a journal makes repeatable. commitFileSet first
 * deals with what an earlier run left, then writes and syncs the temporary files, puts a forward
 * journal in place, and for each file moves the old one to its backup and the temporary one to the
 * target. The journal's removal marks the end, and the backups go last. A step that fails while
 * the journal stands sends the entries to rollBack, which rewrites the journal as a rollback
 * before it undoes anything. After a kill, recover reads the journal's phase and finishes in that
 * direction, judging from the files present how far the renames got.
 */
#include "model/file_set.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "model/atomic_file.h"

namespace raduvaviri {

namespace fs = std::filesystem;
using namespace file_io;

namespace {

// Recovery looks for exactly this name in a folder, so changing it would leave the journals of
// interrupted runs unnoticed.
constexpr const char* kJournalName = ".raduvaviri-commit";
// parseJournal compares the whole line, so a journal with any other header is left alone rather
// than half understood.
constexpr std::string_view kJournalHeader = "raduvaviri-commit 1";
// A journal names a handful of files; anything much larger is not one of ours.
constexpr std::uintmax_t kMaxJournalBytes = 1u << 20;

// The direction recovery takes: Forward finishes the renames, Rollback puts the earlier files
// back.
enum class Phase { Forward, Rollback };

// One file of a commit, as the journal records it. The content's size and
// hash let recovery tell the new file from anything else of that name.
struct Entry {
    fs::path shown;        // the target as the caller named it, for messages
    fs::path target;       // where the content goes (the end of the link chain)
    fs::path temp;
    fs::path backup;
    // Decides how a replacement is undone: a file that existed gets its backup renamed back, a new
    // one is removed.
    bool existed = false;
    WriteTarget like;  // the permissions and owner the new file takes over
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    // Set once the matching rename has succeeded, so that rollBack undoes just what happened.
    // Neither this flag nor placed is written to the journal; recover works the same facts out
    // from the files on disk.
    bool backedUp = false;
    bool placed = false;
};

// The value is stored in journals, so a changed algorithm would make recover reject the temporary
// files of a run interrupted before the change. Empty content gives the starting value unchanged.
std::uint64_t contentHash(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Looks at the name itself without following a link, so a dangling symbolic link counts as
// present. A status that cannot be read counts as absent.
bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The whole of a regular file of at most limit bytes.
std::optional<std::string> readSmallFile(const fs::path& p, std::uintmax_t limit) {
    // The link itself is examined, so a symbolic link is refused even when it leads to a regular
    // file.
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(p, ec))) return std::nullopt;
#ifdef _WIN32
    std::FILE* f = _wfopen(p.c_str(), L"rb");
#else
    std::FILE* f = std::fopen(p.c_str(), "rb");
#endif
    if (!f) return std::nullopt;
    std::string bytes;
    char chunk[16 * 1024];
    std::size_t n = 0;
    // The limit is tested while reading rather than from a size asked for beforehand, so a file
    // that grows meanwhile still cannot fill the memory: at most one chunk beyond the limit is
    // held. An empty file gives an empty string, not nullopt.
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.append(chunk, n);
        if (bytes.size() > limit) break;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || bytes.size() > limit) return std::nullopt;
    return bytes;
}

// The recorded size doubles as the read limit. With size 5, a 6-byte file is refused by
// readSmallFile and a 4-byte one by the size comparison, so hashing happens for exact matches
// alone.
bool holdsContent(const fs::path& p, std::uint64_t size, std::uint64_t hash) {
    const std::optional<std::string> bytes = readSmallFile(p, size);
    return bytes && bytes->size() == size && contentHash(*bytes) == hash;
}

// Paths go into the journal as UTF-8 with blanks, controls and '%' escaped, so
// that a line splits at its spaces.
std::string escape(const fs::path& p) {
    // "a b%.txt" becomes "a%20b%25.txt". Bytes above 0x7F pass through unchanged, so UTF-8 names
    // stay as they are.
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : pathText(p)) {
        if (c <= 0x20 || c == '%' || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Reverses escape and accepts its upper-case digits only. A '%' with fewer than two characters
// after it, as in "a%2", or with another character there, makes the whole field invalid, and so
// does an empty result.
std::optional<fs::path> unescape(std::string_view text) {
    std::u8string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += static_cast<char8_t>(text[i]);
            continue;
        }
        unsigned value = 0;
        for (std::size_t k = 1; k <= 2; ++k) {
            if (i + k >= text.size()) return std::nullopt;
            const char c = text[i + k];
            if (c >= '0' && c <= '9') {
                value = value * 16 + unsigned(c - '0');
            } else if (c >= 'A' && c <= 'F') {
                value = value * 16 + unsigned(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
        }
        out += static_cast<char8_t>(value);
        // Skips the two digits; the loop's own step then passes the '%'.
        i += 2;
    }
    if (out.empty()) return std::nullopt;
    try {
        return fs::path(out);
    } catch (...) {  // not valid text on this system
        return std::nullopt;
    }
}

// Compares the spelling alone, without asking the disk. The parent of a bare "a.txt" is empty,
// which has to count as the same folder as ".".
bool sameFolder(const fs::path& a, const fs::path& b) {
    return a.lexically_normal() == b.lexically_normal() ||
           (a.empty() && b.lexically_normal() == ".") || (b.empty() && a.lexically_normal() == ".");
}

// A target in the journal's own folder is recorded by its name alone, so that
// a project folder that is moved or copied still recovers.
fs::path recordedTarget(const fs::path& target, const fs::path& journalFolder) {
    if (sameFolder(target.parent_path(), journalFolder)) return target.filename();
    std::error_code ec;
    // A target elsewhere is made absolute because recovery may run with another working directory.
    // If that fails, the path is recorded as given.
    const fs::path absolute = fs::absolute(target, ec);
    return ec ? target : absolute;
}

// Gives the header, a phase line, one line per file and a closing count. A file that existed and
// gets 5 new bytes has a line starting "entry 1 5", followed by 16 hash digits, the target, the
// temporary name and the backup name. parseJournal must change together with this layout.
std::string journalText(Phase phase, const std::vector<Entry>& entries, const fs::path& journalFolder) {
    std::string text(kJournalHeader);
    text += phase == Phase::Forward ? "\nphase forward\n" : "\nphase rollback\n";
    for (const Entry& e : entries) {
        char numbers[64];
        // At most 1 + 20 + 16 characters and two spaces, 39 in all, so the buffer holds them with
        // the terminator. The hash is padded to the 16 digits that parseJournal demands.
        std::snprintf(numbers, sizeof numbers, "%d %llu %016llx", e.existed ? 1 : 0,
                      static_cast<unsigned long long>(e.size), static_cast<unsigned long long>(e.hash));
        text += "entry ";
        text += numbers;
        text += " " + escape(recordedTarget(e.target, journalFolder)) + " " + escape(e.temp.filename()) + " " +
                escape(e.backup.filename()) + "\n";
    }
    text += "end " + std::to_string(entries.size()) + "\n";
    return text;
}

std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // The <= lets a trailing space yield a final empty field, and two spaces in a row yield an
    // empty one between them. Neither is swallowed, so the count of seven in parseJournal stays
    // strict.
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::optional<std::uint64_t> number(std::string_view text, int base) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        // 99 stands for "not a digit": it exceeds both bases in use, so the test below rejects it.
        // Hexadecimal letters must be lower case, as journalText prints them.
        unsigned digit = c >= '0' && c <= '9' ? unsigned(c - '0')
                         : base == 16 && c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                                                               : 99u;
        if (digit >= unsigned(base)) return std::nullopt;
        value = value * unsigned(base) + digit;
    }
    return value;
}

// The journal's phase and entries; nothing when it is not a complete journal of
// this program whose temporary and backup names belong to their targets.
std::optional<std::pair<Phase, std::vector<Entry>>> parseJournal(const std::string& text,
                                                                  const fs::path& journalFolder) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) return std::nullopt;  // cut off
        lines.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    // The shortest valid journal has four lines: header, phase, one entry and the end line.
    if (lines.size() < 4 || lines[0] != kJournalHeader) return std::nullopt;
    Phase phase;
    if (lines[1] == "phase forward") {
        phase = Phase::Forward;
    } else if (lines[1] == "phase rollback") {
        phase = Phase::Rollback;
    } else {
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        const std::vector<std::string_view> f = split(lines[i]);
        if (f.size() != 7 || f[0] != "entry" || (f[1] != "0" && f[1] != "1")) return std::nullopt;
        const auto size = number(f[2], 10);
        const auto hash = f[3].size() == 16 ? number(f[3], 16) : std::nullopt;
        const auto target = unescape(f[4]);
        const auto temp = unescape(f[5]);
        const auto backup = unescape(f[6]);
        if (!size || !hash || !target || !temp || !backup) return std::nullopt;
        // The temporary and backup files must be bare names that belong to the target's name. They
        // are then placed in the target's own folder, so an entry cannot direct a rename or
        // removal at an unrelated name.
        const fs::path name = target->filename();
        if (name.empty() || name == "." || name == ".." || temp->has_parent_path() || backup->has_parent_path() ||
            !isTemporaryOf(*temp, name) || !isBackupOf(*backup, name)) {
            return std::nullopt;
        }
        // shown and like stay at their defaults here; recovery neither reports by name nor creates
        // files, so it does not need them.
        Entry e;
        // Undoes recordedTarget: a bare name is taken relative to the folder where the journal was
        // found, wherever that folder is now.
        e.target = target->is_absolute() ? *target : journalFolder / *target;
        e.temp = e.target.parent_path() / *temp;
        e.backup = e.target.parent_path() / *backup;
        e.existed = f[1] == "1";
        e.size = *size;
        e.hash = *hash;
        entries.push_back(std::move(e));
    }
    // The count catches entry lines lost from the middle, which the newline test above cannot
    // notice.
    if (entries.empty() || lines.back() != "end " + std::to_string(entries.size())) return std::nullopt;
    return std::make_pair(phase, std::move(entries));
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

// Keeps the first spelling of a folder and the order of arrival, so that a folder shared by
// several files is recovered or synced once.
void addFolder(std::vector<fs::path>& folders, const fs::path& folder) {
    for (const fs::path& f : folders) {
        if (sameFolder(f, folder)) return;
    }
    folders.push_back(folder);
}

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

// Undoes a commit that failed in this process: the journal first says so, then
// every replaced file gets its earlier content back. False when a file could
// not be put back; the journal then stays for the next recovery.
bool rollBack(std::vector<Entry>& entries, const fs::path& journal, const fs::path& journalFolder) {
    std::string reason;
    (void)writeJournal(journal, journalText(Phase::Rollback, entries, journalFolder), reason);
    // Says whether the earlier state is back. One failure does not stop the loops, so as many
    // files as possible are put back.
    bool restored = true;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        // The rename stands on the left of && so that it still runs after an earlier one has
        // failed.
        if (e->backedUp) restored = renameFile(e->backup, e->target, reason) && restored;
    }
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        // A file that did not exist before has no backup to cover it, so the new one is removed.
        // Where placed is false the new content is still under its temporary name, and that is
        // removed instead.
        if (e->placed && !e->existed) {
            std::error_code ec;
            fs::remove(e->target, ec);
            restored = restored && !ec;
        }
        if (!e->placed) removeQuietly(e->temp);
    }
    for (const fs::path& folder : foldersOf(entries)) (void)syncFolder(folder, reason);
    if (restored) {
        removeQuietly(journal);
        (void)syncFolder(journalFolder, reason);
    }
    return restored;
}

// Untrusted is returned before anything is touched. Failed means that some rename did not succeed;
// the journal stays, and a later call tries again.
enum class Recovery { NoJournal, Done, Untrusted, Failed };

// Each entry is handled by which of its files are present, so a recovery that is itself cut short
// can be run again.
Recovery recover(const fs::path& folder, std::string& reason) {
    const fs::path journal = commitJournalPath(folder);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(journal, ec);
    if (status.type() == fs::file_type::not_found) return Recovery::NoJournal;
    if (!fs::is_regular_file(status)) return Recovery::Untrusted;
    const std::optional<std::string> text = readSmallFile(journal, kMaxJournalBytes);
    if (!text) return Recovery::Untrusted;
    auto parsed = parseJournal(*text, folder);
    if (!parsed) return Recovery::Untrusted;
    const Phase phase = parsed->first;
    std::vector<Entry>& entries = parsed->second;

    // The temporary files were complete before the journal was written; one
    // that does not hold the recorded content means the journal is not to be trusted.
    if (phase == Phase::Forward) {
        for (const Entry& e : entries) {
            if (present(e.temp) && !holdsContent(e.temp, e.size, e.hash)) return Recovery::Untrusted;
        }
    }

    // An entry that fails is skipped with its remaining files kept for the next attempt, while the
    // others are still dealt with.
    bool done = true;
    for (const Entry& e : entries) {
        if (phase == Phase::Forward) {
            // With its new content gone (nothing of ours removes it while a
            // journal is there), the earlier content is better than none.
            const fs::path& source = present(e.temp) ? e.temp : !present(e.target) ? e.backup : fs::path();
            // Killed before either rename, or between the two, the temporary file is present and
            // takes the target's name, replacing an old file if one is there. Killed after both,
            // it is gone and the target present, so source is empty and only the backup is left to
            // remove.
            if (!source.empty() && present(source) && !renameFile(source, e.target, reason)) {
                done = false;
                continue;
            }
            removeQuietly(e.backup);
        } else {
            // A backup proves that the old file was moved away, so it goes back over whatever now
            // has the target's name. Without one, an existing file was never moved or is already
            // restored.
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
    if (!done) return Recovery::Failed;
    std::string ignored;
    // The folders are synced before the journal is removed; in the other order a power cut could
    // lose the renames together with the record needed to repeat them.
    for (const fs::path& f : foldersOf(entries)) (void)syncFolder(f, ignored);
    removeQuietly(journal);
    (void)syncFolder(folder, ignored);
    return Recovery::Done;
}

}  // namespace

fs::path commitJournalPath(const fs::path& folder) { return folder / kJournalName; }

void recoverInterruptedCommit(const fs::path& folder) {
    // The outcome is dropped here. A journal that could not be dealt with shows by still being
    // there, which prepareFolderForSave and commitFileSet test for.
    std::string reason;
    (void)recover(folder, reason);
}

void prepareFolderForSave(const fs::path& folder) {
    recoverInterruptedCommit(folder);
    if (!present(commitJournalPath(folder))) removeLeftovers(folder);
}

bool commitFileSet(std::span<const FileSetEntry> files, std::string& error) {
    // An empty set succeeds at once; front() below needs at least one entry.
    if (files.empty()) return true;
    // Taken from the path as given, before links are followed, because this is the folder a caller
    // passes to recoverInterruptedCommit.
    const fs::path journalFolder = files.front().target.parent_path();
    const fs::path journal = commitJournalPath(journalFolder);

    std::vector<fs::path> givenFolders;
    for (const FileSetEntry& f : files) addFolder(givenFolders, f.target.parent_path());
    Recovery pending = Recovery::NoJournal;
    std::string reason;
    // Any of these folders may hold the journal of another set. One that remains keeps its
    // folder's temporary and backup files from being cleared, but only one in journalFolder stops
    // this commit, since the new journal needs that name.
    for (const fs::path& folder : givenFolders) {
        const Recovery outcome = recover(folder, reason);
        if (sameFolder(folder, journalFolder)) pending = outcome;
        if (!present(commitJournalPath(folder))) removeLeftovers(folder);
    }
    if (present(journal)) {
        const std::string what = pending == Recovery::Failed
                                     ? "could not be finished (" + reason + ")"
                                     : "cannot be read";
        error = cannotWrite(files.front().target, "\"" + pathText(journal) +
                                                      "\", left by a save that did not finish, " + what +
                                                      "; nothing was replaced. Check the files it names, then "
                                                      "remove it");
        return false;
    }

    std::vector<Entry> entries;
    for (const FileSetEntry& f : files) {
        WriteTarget where;
        // The targets are all resolved and checked before the first temporary file is written, so
        // a refusal leaves none behind.
        if (!prepareTarget(f.target, where, error)) return false;
        for (const Entry& other : entries) {
            std::error_code ec;
            // The spelling also catches a duplicate that does not exist yet, while equivalent
            // catches one existing file reached by two names. Let through, the second turn would
            // move the first new content to a backup as if it were the earlier file.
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
        e.hash = contentHash(f.content);
        entries.push_back(std::move(e));
    }

    auto removeTemps = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) removeQuietly(entries[i].temp);
    };
    // entries was filled in the order of files, so the same index means the same file in both.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!writeNewFile(entries[i].temp, files[i].content, entries[i].like, reason)) {
            removeTemps(i);
            error = cannotWrite(entries[i].shown, reason);
            return false;
        }
    }
    // The temporary files are durable before the journal that relies on them is.
    const std::vector<fs::path> folders = foldersOf(entries);
    // These are the folders at the end of the links, which can differ from givenFolders.
    for (const fs::path& folder : folders) {
        if (!syncFolder(folder, reason)) {
            removeTemps(entries.size());
            error = cannotWrite(folder, reason);
            return false;
        }
    }
    // The turning point: a kill before this leaves the targets untouched, and one after it is
    // carried forward by recover.
    if (!writeJournal(journal, journalText(Phase::Forward, entries, journalFolder), reason)) {
        // writeJournal can fail with the journal already in place. It has to go before the
        // temporary files it names.
        removeQuietly(journal);
        removeTemps(entries.size());
        error = cannotWrite(journal, reason);
        return false;
    }

    // rollBack keeps its own reason string, so the text of the step that failed survives for the
    // message.
    auto fail = [&](const fs::path& shown) {
        const bool restored = rollBack(entries, journal, journalFolder);
        error = cannotWrite(shown, reason) +
                (restored ? "; no file was replaced"
                          : "; the earlier files are put back when the folder is next read or written");
        return false;
    };
    // If A and B both exist and B's second rename fails, A is backed up and placed while B is only
    // backed up. rollBack then renames B's backup and A's backup back, in that order, and removes
    // B's temporary file.
    for (Entry& e : entries) {
        if (e.existed) {
            if (!renameFile(e.target, e.backup, reason)) return fail(e.shown);
            e.backedUp = true;
        }
        if (!renameFile(e.temp, e.target, reason)) return fail(e.shown);
        e.placed = true;
    }
    // Until these syncs succeed the renames may not survive a power cut, so a failure still undoes
    // the whole set while the backups exist.
    for (const fs::path& folder : folders) {
        if (!syncFolder(folder, reason)) return fail(folder);
    }

    // Committed: from here on a recovery would only finish what is done.
    removeQuietly(journal);
    (void)syncFolder(journalFolder, reason);
    // With the journal gone, a backup that a kill leaves here is a mere leftover, which the next
    // save's removeLeftovers call can clear.
    for (const Entry& e : entries) {
        if (e.backedUp) removeQuietly(e.backup);
    }
    return true;
}

}  // namespace raduvaviri
