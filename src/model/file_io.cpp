/*
 * Supplies the separate disk steps from which a replacement of files is put together; the caller
 * runs them in order. prepareTarget resolves links and records the old file's mode and owner,
 * temporaryName picks a name in the same folder, writeNewFile fills and syncs that file using the
 * record, renameFile moves it over the target, and syncFolder makes the new name durable. Failures
 * come back as false with a text, while the removal of leftovers ignores them. The one state kept
 * between calls is the random generator behind the marked names, guarded by a mutex.
 */
#include "model/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>

#include <pugixml.hpp>

#include "model/file_fault.h"
#include "texts/document_limits.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace raduvaviri {

namespace fs = std::filesystem;

namespace file_io {

namespace {

// Linux gives up after 40 links as well.
constexpr int Max_Link_Hops = 40;

// The program's own temporary and backup names: "<name>" and a marker of the
// program, then 16 random lowercase hexadecimal digits. No file of a user's
// looks like that by chance.
constexpr std::string_view Temporary_Mark = ".raduvaviri-tmp-";
constexpr std::string_view Backup_Mark = ".raduvaviri-bak-";
// A 64-bit value at four bits a digit. The width in markedName's format string must stay equal to
// this, or randomSuffix no longer recognises the names made here.
constexpr std::size_t Random_Digits = 16;
// The names of the earlier version ("<name>.tmp-<digits>-<digits>"), still
// taken in a journal that it left, never cleared as leftovers.
constexpr std::string_view Earlier_Temporary_Mark = ".tmp-";
constexpr std::string_view Earlier_Backup_Mark = ".bak-";

// The result lies in the target's own folder, so a later rename between the two stays within one
// file system. Nothing checks whether the name is taken; that rests on the 64 random bits.
fs::path markedName(const fs::path& target, std::string_view mark) {
    static std::mutex mutex;
    static std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937_64(seed);
    }();
    std::uint64_t value = 0;
    {
        std::lock_guard lock(mutex);
        value = random();
    }
    char digits[Random_Digits + 1];
    // Zero padding keeps the length fixed, which markedOf relies on: the value 255 gives
    // "00000000000000ff".
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
    auto name = target.filename();
    name += std::string(mark) + digits;
    return target.parent_path() / name;
}

bool randomSuffix(std::string_view suffix) {
    if (suffix.size() != Random_Digits) return false;
    for (char c : suffix) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// The exact length is tested first, so the later substr calls cannot run past the end: for the
// base "a.xml" a name must have 5 + 16 + 16 = 37 bytes. An empty base is refused, as it would
// match a bare mark with digits. The comparison is by bytes, so a name in another letter case does
// not match.
bool markedOf(const fs::path& name, const fs::path& base, std::string_view mark) {
    const std::string n = pathText(name);
    const std::string b = pathText(base);
    if (b.empty() || n.size() != b.size() + mark.size() + Random_Digits || n.compare(0, b.size(), b) != 0) return false;
    const std::string_view rest = std::string_view(n).substr(b.size());
    return rest.substr(0, mark.size()) == mark && randomSuffix(rest.substr(mark.size()));
}

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Whether suffix is digits, "-", digits.
bool numberedSuffix(std::string_view suffix) {
    // The split is at the first dash: "12-34" passes, "12-3-4" fails because "3-4" is not all
    // digits, and "-5" fails on its empty first half.
    const std::size_t dash = suffix.find('-');
    return dash != std::string_view::npos && allDigits(suffix.substr(0, dash)) && allDigits(suffix.substr(dash + 1));
}

bool numberedOf(const fs::path& name, const fs::path& base, std::string_view mark) {
    const std::string n = pathText(name);
    const std::string b = pathText(base);
    if (b.empty() || n.size() <= b.size() + mark.size() || n.compare(0, b.size(), b) != 0) return false;
    const std::string_view rest = std::string_view(n).substr(b.size());
    return rest.substr(0, mark.size()) == mark && numberedSuffix(rest.substr(mark.size()));
}


std::string systemReason(int error) { return std::generic_category().message(error); }

std::FILE* openForWriting(const fs::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

// Keeps a failure from being recorded as 0, which writeNewFile would take for success, when the C
// library left errno unset.
int errnoOr(int fallback) { return errno ? errno : fallback; }

}  // namespace

std::string cannotWrite(const fs::path& path, const std::string& reason) {
    return "Cannot write \"" + pathText(path) + "\": " + reason;
}

// Messages name the path the caller gave, not the link's end. When nothing exists at the end, the
// result is true with existed false and mode, owner and group at -1, which tells writeNewFile to
// leave the defaults.
bool prepareTarget(const fs::path& target, WriteTarget& out, std::string& error) {
    fs::path p = target;
    std::error_code ec;
    for (int hops = 0;; ++hops) {
        const fs::file_status link = fs::symlink_status(p, ec);
        if (!fs::is_symlink(link)) break;
        // A chain of 40 links is followed to its end; a 41st link, or a loop of links, stops here.
        if (hops == Max_Link_Hops) {
            error = cannotWrite(target, systemReason(ELOOP));
            return false;
        }
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) {
            error = cannotWrite(target, ec.message());
            return false;
        }
        // A relative link is relative to the folder the link is in.
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    out = WriteTarget{};
    out.destination = p;
    const fs::file_status status = fs::symlink_status(p, ec);
    // Tested before ec, because a missing file may set ec too and is no error here: it is simply a
    // file yet to be created.
    if (status.type() == fs::file_type::not_found) return true;
    if (ec) {
        error = cannotWrite(target, ec.message());
        return false;
    }
    if (fs::is_directory(status)) {
        error = cannotWrite(target, systemReason(EISDIR));
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = cannotWrite(target, "it is not a regular file");
        return false;
    }
    out.existed = true;
    // Checked here rather than left to the system, which lets root replace any file.
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(p.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
#else
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) {
        error = cannotWrite(target, systemReason(errno));
        return false;
    }
    // Drops the file type and keeps the permission, set-ID and sticky bits: 0100644 becomes 0644.
    out.mode = static_cast<int>(st.st_mode & 07777);
    out.owner = static_cast<long>(st.st_uid);
    out.group = static_cast<long>(st.st_gid);
    // One write bit for anyone is enough to pass: 0444 counts as read-only, 0644 does not.
    const bool readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
#endif
    if (readOnly) {
        error = cannotWrite(target, "the file is read-only");
        return false;
    }
    return true;
}

fs::path temporaryName(const fs::path& target) { return markedName(target, Temporary_Mark); }
fs::path backupName(const fs::path& target) { return markedName(target, Backup_Mark); }

bool isTemporaryOf(const fs::path& name, const fs::path& base) {
    return markedOf(name, base, Temporary_Mark) || numberedOf(name, base, Earlier_Temporary_Mark);
}
bool isBackupOf(const fs::path& name, const fs::path& base) {
    return markedOf(name, base, Backup_Mark) || numberedOf(name, base, Earlier_Backup_Mark);
}

// Stricter than isTemporaryOf and isBackupOf, because removeLeftovers deletes what matches:
// "a.xml.tmp-12-7" is a temporary of "a.xml" but not a leftover.
bool isLeftoverOf(const fs::path& name, const fs::path& base) {
    return markedOf(name, base, Temporary_Mark) || markedOf(name, base, Backup_Mark);
}

// The first error is kept in failed and skips the steps after it, so that closing and removing the
// file happen in one place. An existing file of this name would be truncated, so callers pass a
// fresh temporary name.
bool writeNewFile(const fs::path& file, std::string_view content, const WriteTarget& like, std::string& reason) {
    errno = 0;
    std::FILE* f = openForWriting(file);
    if (!f) {
        reason = errno ? systemReason(errno) : "the file cannot be created";
        return false;
    }
    int failed = fileFault(FileStep::Write, file);
    if (!failed && !content.empty() && std::fwrite(content.data(), 1, content.size(), f) != content.size()) {
        failed = errnoOr(EIO);
    }
    if (!failed) failed = fileFault(FileStep::Flush, file);
    // Must come before the sync below, which reaches only what the system has received, not what
    // is still in the stdio buffer.
    if (!failed && std::fflush(f) != 0) failed = errnoOr(EIO);
#ifndef _WIN32
    // Best effort: only root may give a file away, and a file system without
    // POSIX permissions refuses; the file then keeps the defaults. The owner
    // goes first, as changing it clears the set-user-ID bits.
    if (!failed && like.owner >= 0 && (static_cast<long>(::geteuid()) != like.owner || static_cast<long>(::getegid()) != like.group)) {
        (void)!::fchown(fileno(f), static_cast<uid_t>(like.owner), static_cast<gid_t>(like.group));
    }
    // Set on the open file, so the process's umask does not reduce the bits.
    if (!failed && like.mode >= 0) (void)::fchmod(fileno(f), static_cast<mode_t>(like.mode));
#else
    (void)like;
#endif
    if (!failed) failed = fileFault(FileStep::Sync, file);
#ifdef _WIN32
    if (!failed && _commit(_fileno(f)) != 0) failed = errnoOr(EIO);
#else
    if (!failed && ::fsync(fileno(f)) != 0) failed = errnoOr(EIO);
#endif
    // Runs after a failure as well, to release the handle before the removal; Windows would refuse
    // to delete the open file. An error of its own counts only if no step failed earlier.
    if (std::fclose(f) != 0 && !failed) failed = errnoOr(EIO);
    if (failed) {
        std::error_code ec;
        fs::remove(file, ec);
        reason = systemReason(failed);
        return false;
    }
    return true;
}

bool renameFile(const fs::path& from, const fs::path& to, std::string& reason) {
    if (const int failed = fileFault(FileStep::Rename, from, to)) {
        reason = systemReason(failed);
        return false;
    }
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    return true;
}

bool syncFolder(const fs::path& folder, std::string& reason) {
    // The parent_path of a bare name such as "a.xml" is empty and stands for the current folder.
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    if (const int failed = fileFault(FileStep::Sync, dir)) {
        reason = systemReason(failed);
        return false;
    }
#ifdef _WIN32
    return true;
#else
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = systemReason(errno);
        return false;
    }
    // errno is saved at once, since close may overwrite it.
    int failed = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder and say so; their renames are as durable as they get.
    if (failed == EINVAL || failed == ENOTSUP) failed = 0;
    if (failed) reason = systemReason(failed);
    return failed == 0;
#endif
}

namespace {

// The name of the root element of an XML text, or nothing.
std::string rootElementOf(std::string_view text) {
    // Text that does not parse and text without a root element both give an empty name, so callers
    // must treat empty as unknown.
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto)) return {};
    return doc.document_element().name();
}

}  // namespace

// The whole of a regular file of at most limit bytes.
std::optional<std::string> readSmallFile(const fs::path& p, std::uintmax_t limit) {
    std::error_code ec;
    // The link itself is examined, so links are refused, and so are pipes, whose opening could
    // block.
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
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.append(chunk, n);
        // The limit is held against the bytes read, not a size asked for beforehand, so a file
        // that grows meanwhile is still caught. At most one 16 KiB chunk beyond the limit is held
        // in memory; a file of exactly limit bytes is accepted.
        if (bytes.size() > limit) break;
    }
    // A read of 0 bytes means either the end or an error; only this tells them apart, and it must
    // be asked before the file is closed.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || bytes.size() > limit) return std::nullopt;
    return bytes;
}

// Expects where to be what prepareTarget filled in for the same target. A target that is no link
// passes without its content being parsed.
bool linkLeadsToSameKind(const fs::path& target, const WriteTarget& where, std::string_view content,
                         std::string& error) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return true;
    const std::string root = rootElementOf(content);
    const std::string leadsTo = "it is a symbolic link to \"" + pathText(where.destination) + "\", which ";
    if (!where.existed) {
        error = cannotWrite(target, leadsTo + "does not exist; a document is written through a link only into "
                                             "a document of its kind");
        return false;
    }
    const std::optional<std::string> existing = readSmallFile(where.destination, Max_Document_Bytes);
    const std::string found = existing ? rootElementOf(*existing) : std::string();
    // The empty root is tested separately, because two texts that both fail to parse would
    // otherwise compare as equal.
    if (root.empty() || found != root) {
        error = cannotWrite(target, leadsTo + "does not hold " +
                                        (root.empty() ? std::string("a document") : "a \"" + root + "\" document") +
                                        "; a document is written through a link only into a document of its kind");
        return false;
    }
    return true;
}

void removeLeftovers(const fs::path& folder, std::span<const fs::path> names) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return;
    // An increment that fails makes the iterator equal to the end one, so an error while listing
    // ends the loop quietly.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path name = it->path().filename();
        if (std::none_of(names.begin(), names.end(), [&](const fs::path& base) { return isLeftoverOf(name, base); })) {
            continue;
        }
        std::error_code statusError;
        // A link or folder that happens to bear such a name is left in place.
        if (!fs::is_regular_file(it->symlink_status(statusError))) continue;
        fs::remove(it->path(), statusError);
    }
}

// The file goes first, then its marked siblings, matched by file name alone because
// removeLeftovers compares names within one folder. Nothing reports a failure, so a caller that
// needs the file gone must check for itself.
void removeWithLeftovers(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
    const fs::path names[] = {file.filename()};
    removeLeftovers(file.parent_path(), names);
}

}  // namespace file_io

}  // namespace raduvaviri
