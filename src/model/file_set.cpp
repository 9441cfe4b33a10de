#include "model/file_set.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "model/atomic_file.h"
#include "texts/document_limits.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

namespace fs = std::filesystem;
using namespace file_io;

namespace {

constexpr const char* kJournalName = ".raduvaviri-commit";
constexpr std::string_view kJournalHeader = "raduvaviri-commit 1";
// A journal names at most Max_File_Set_Files files; anything much larger is not one of ours.
constexpr std::uintmax_t kMaxJournalBytes = 64u * 1024u;

enum class Phase { Forward, Rollback };

// One file of a commit, as the journal records it. The content's size and
// hash let recovery tell the new file from anything else of that name.
struct Entry {
    fs::path shown;        // the target as the caller named it, for messages
    fs::path target;       // where the content goes (the end of the link chain)
    fs::path temp;
    fs::path backup;
    bool existed = false;
    WriteTarget like;  // the permissions and owner the new file takes over
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
    bool backedUp = false;
    bool placed = false;
};

std::uint64_t contentHash(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

bool holdsContent(const fs::path& p, std::uint64_t size, std::uint64_t hash) {
    const std::optional<std::string> bytes = readSmallFile(p, size);
    return bytes && bytes->size() == size && contentHash(*bytes) == hash;
}

// Paths go into the journal as UTF-8 with blanks, controls and '%' escaped, so
// that a line splits at its spaces.
std::string escape(const fs::path& p) {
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

std::optional<fs::path> unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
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
        out += static_cast<char>(value);
        i += 2;
    }
    if (out.empty()) return std::nullopt;
    try {
        return pathFromUtf8(out);
    } catch (...) {  // not valid text on this system
        return std::nullopt;
    }
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    return a.lexically_normal() == b.lexically_normal() ||
           (a.empty() && b.lexically_normal() == ".") || (b.empty() && a.lexically_normal() == ".");
}

// The same folder however it is spelled (relative, through links), for
// telling the folders of one commit apart.
bool sameLocation(const fs::path& a, const fs::path& b) {
    std::error_code ea;
    std::error_code eb;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a.empty() ? fs::path(".") : a, ea), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b.empty() ? fs::path(".") : b, eb), eb);
    if (ea || eb) return sameFolder(a, b);
    return ca == cb;
}

fs::path absoluteFolder(const fs::path& folder) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
    return ec ? folder : absolute.lexically_normal();
}

// The journal of a folder names the entries whose files are in that folder,
// by their names alone, so that a folder that is moved or copied still
// recovers. A commit whose files lie in several folders (a document linked
// into another one) keeps a journal in each: the first folder's journal is
// the commit's own and names the other folders ("peer"); each of theirs names
// the first folder ("primary") and follows its decision.
std::string journalText(Phase phase, const std::vector<Entry>& entries, const fs::path& journalFolder,
                        const std::vector<fs::path>& folders) {
    std::string text(kJournalHeader);
    text += phase == Phase::Forward ? "\nphase forward\n" : "\nphase rollback\n";
    if (folders.size() > 1) {
        if (sameLocation(journalFolder, folders.front())) {
            for (std::size_t i = 1; i < folders.size(); ++i) text += "peer " + escape(absoluteFolder(folders[i])) + "\n";
        } else {
            text += "primary " + escape(absoluteFolder(folders.front())) + "\n";
        }
    }
    std::size_t count = 0;
    for (const Entry& e : entries) {
        if (!sameLocation(e.target.parent_path(), journalFolder)) continue;
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, "%d %llu %016llx", e.existed ? 1 : 0,
                      static_cast<unsigned long long>(e.size), static_cast<unsigned long long>(e.hash));
        text += "entry ";
        text += numbers;
        text += " " + escape(e.target.filename()) + " " + escape(e.temp.filename()) + " " +
                escape(e.backup.filename()) + "\n";
        ++count;
    }
    text += "end " + std::to_string(count) + "\n";
    return text;
}

// Whether a name from a journal is a plain file name: no folder, no drive, no
// way out of the journal's folder on any system.
bool plainFileName(const fs::path& name) {
    const std::string text = pathText(name);
    return !text.empty() && text != "." && text != ".." && text.find_first_of("/\\:") == std::string::npos &&
           !name.has_root_path() && !name.has_parent_path();
}

std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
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
        unsigned digit = c >= '0' && c <= '9' ? unsigned(c - '0')
                         : base == 16 && c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                                                               : 99u;
        if (digit >= unsigned(base)) return std::nullopt;
        value = value * unsigned(base) + digit;
    }
    return value;
}

struct ParsedJournal {
    Phase phase = Phase::Forward;
    std::vector<Entry> entries;
    std::vector<fs::path> peers;     // the first folder's journal: the commit's other folders
    std::optional<fs::path> primary;  // another folder's journal: the commit's first folder
};

// The journal's phase, folders and entries, each entry a file of the journal's
// own folder named once, of at most a document's size; nothing, with the
// reason, when it is not a complete journal of this program or names anything else.
std::optional<ParsedJournal> parseJournal(const std::string& text, const fs::path& journalFolder,
                                          std::string& why) {
    const std::string notOurs = "it is not a complete journal of this program";
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {  // cut off
            why = notOurs;
            return std::nullopt;
        }
        lines.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    ParsedJournal journal;
    if (lines.size() < 4 || lines[0] != kJournalHeader) {
        why = notOurs;
        return std::nullopt;
    }
    if (lines[1] == "phase forward") {
        journal.phase = Phase::Forward;
    } else if (lines[1] == "phase rollback") {
        journal.phase = Phase::Rollback;
    } else {
        why = notOurs;
        return std::nullopt;
    }
    std::size_t i = 2;
    for (; i + 1 < lines.size(); ++i) {
        const std::vector<std::string_view> f = split(lines[i]);
        if (f.size() != 2 || (f[0] != "peer" && f[0] != "primary")) break;
        const auto folder = unescape(f[1]);
        if (!folder || !folder->is_absolute() || journal.primary || (f[0] == "primary" && !journal.peers.empty())) {
            why = notOurs;
            return std::nullopt;
        }
        if (f[0] == "peer") {
            journal.peers.push_back(*folder);
        } else {
            journal.primary = *folder;
        }
    }
    if (lines.size() - 1 - i > Max_File_Set_Files || journal.peers.size() + 1 > Max_File_Set_Files) {
        why = "it names more files than a save replaces together";
        return std::nullopt;
    }
    for (; i + 1 < lines.size(); ++i) {
        const std::vector<std::string_view> f = split(lines[i]);
        if (f.size() != 7 || f[0] != "entry" || (f[1] != "0" && f[1] != "1")) {
            why = notOurs;
            return std::nullopt;
        }
        const auto size = number(f[2], 10);
        const auto hash = f[3].size() == 16 ? number(f[3], 16) : std::nullopt;
        const auto target = unescape(f[4]);
        const auto temp = unescape(f[5]);
        const auto backup = unescape(f[6]);
        if (!size || !hash || !target || !temp || !backup) {
            why = notOurs;
            return std::nullopt;
        }
        if (!plainFileName(*target) || !plainFileName(*temp) || !plainFileName(*backup)) {
            why = "it names a file outside its own folder";
            return std::nullopt;
        }
        if (!isTemporaryOf(*temp, *target) || !isBackupOf(*backup, *target)) {
            why = notOurs;
            return std::nullopt;
        }
        if (*size > kMaxDocumentBytes) {
            why = "it gives " + pathText(*target) + " more bytes than a document or an image may hold";
            return std::nullopt;
        }
        for (const Entry& other : journal.entries) {
            if (other.target.filename() == *target) {
                why = "it names " + pathText(*target) + " twice";
                return std::nullopt;
            }
        }
        Entry e;
        e.target = journalFolder / *target;
        e.temp = journalFolder / *temp;
        e.backup = journalFolder / *backup;
        e.existed = f[1] == "1";
        e.size = *size;
        e.hash = *hash;
        journal.entries.push_back(std::move(e));
    }
    if (journal.entries.empty() || lines.back() != "end " + std::to_string(journal.entries.size())) {
        why = notOurs;
        return std::nullopt;
    }
    return journal;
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

enum class Recovery { NoJournal, Done, Untrusted, Failed };

// The journal in folder, read and checked; nothing with NoJournal when there
// is none, with Untrusted and the reason when it is not to be acted on.
std::optional<ParsedJournal> loadJournal(const fs::path& folder, Recovery& outcome, std::string& reason) {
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
    const std::optional<std::string> text = readSmallFile(journal, kMaxJournalBytes);
    if (!text) {
        reason = "it cannot be read or is larger than a journal of this program";
        return std::nullopt;
    }
    return parseJournal(*text, folder, reason);
}

// Finishes (Forward) or undoes (Rollback) the renames of one folder's entries.
bool applyPhase(Phase phase, const std::vector<Entry>& entries, std::string& reason) {
    bool done = true;
    for (const Entry& e : entries) {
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
    ParsedJournal journal;
};

Recovery recover(const fs::path& folder, std::string& reason) {
    Recovery outcome = Recovery::NoJournal;
    std::optional<ParsedJournal> own = loadJournal(folder, outcome, reason);
    if (!own) return outcome;

    // The journals of the commit, its first folder's first: that one decides.
    std::vector<FolderJournal> parts;
    if (own->primary) {
        Recovery primaryOutcome = Recovery::NoJournal;
        std::string primaryReason;
        std::optional<ParsedJournal> primary = loadJournal(*own->primary, primaryOutcome, primaryReason);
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
            std::optional<ParsedJournal> journal = loadJournal(peer, peerOutcome, peerReason);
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
        for (const Entry& e : part.journal.entries) {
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

fs::path commitJournalPath(const fs::path& folder) { return folder / kJournalName; }

std::string recoverInterruptedCommit(const fs::path& folder) {
    std::string reason;
    const Recovery outcome = recover(folder, reason);
    return journalReport(folder, outcome, reason);
}

void prepareFolderForSave(const fs::path& folder, const fs::path& name) {
    (void)recoverInterruptedCommit(folder);
    const fs::path names[] = {name, kJournalName};
    if (!present(commitJournalPath(folder))) removeLeftovers(folder, names);
}

bool commitFileSet(std::span<const FileSetEntry> files, std::string& error) {
    if (files.empty()) return true;
    if (files.size() > Max_File_Set_Files) {
        error = cannotWrite(files.front().target, "a set of " + std::to_string(files.size()) +
                                                      " files is more than a save replaces together");
        return false;
    }
    for (const FileSetEntry& f : files) {
        if (f.content.size() > kMaxDocumentBytes) {
            error = cannotWrite(f.target, "it would be larger than " + documentLimitText() +
                                              ", the most a document may hold");
            return false;
        }
    }

    // The folders of the given names and of the files at the ends of their
    // links: a commit cut short in any of them is finished or undone first.
    // Leftovers of a killed run are cleared from the given names' folders only.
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
            std::vector<fs::path> names{kJournalName};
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

    std::vector<Entry> entries;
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
        e.hash = contentHash(f.content);
        entries.push_back(std::move(e));
    }

    auto removeTemps = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) removeQuietly(entries[i].temp);
    };
    std::string reason;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!writeNewFile(entries[i].temp, files[i].content, entries[i].like, reason)) {
            removeTemps(i);
            error = cannotWrite(entries[i].shown, reason);
            return false;
        }
    }
    // The temporary files are durable before the journals that rely on them are.
    const std::vector<fs::path> folders = foldersOf(entries);
    for (const fs::path& folder : folders) {
        if (!syncFolder(folder, reason)) {
            removeTemps(entries.size());
            error = cannotWrite(folder, reason);
            return false;
        }
    }
    // A journal in each folder of the set, naming that folder's files; the
    // first folder's, which decides for all, is written last.
    for (std::size_t i = folders.size(); i-- > 0;) {
        const fs::path journal = commitJournalPath(folders[i]);
        if (!writeJournal(journal, journalText(Phase::Forward, entries, folders[i], folders), reason)) {
            for (std::size_t k = i; k < folders.size(); ++k) removeQuietly(commitJournalPath(folders[k]));
            removeTemps(entries.size());
            error = cannotWrite(journal, reason);
            return false;
        }
    }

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

    // Committed: from here on a recovery would only finish what is done.
    removeJournals(folders);
    for (const Entry& e : entries) {
        if (e.backedUp) removeQuietly(e.backup);
    }
    return true;
}

}  // namespace raduvaviri
