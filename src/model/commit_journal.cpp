#include "model/commit_journal.h"

#include <cstdio>
#include <system_error>

#include "model/file_io.h"
#include "texts/document_limits.h"
#include "texts/utf8_path.h"

namespace raduvaviri::commit_journal {

namespace fs = std::filesystem;
using namespace file_io;

namespace {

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

}  // namespace

bool sameLocation(const fs::path& a, const fs::path& b) {
    std::error_code ea;
    std::error_code eb;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a.empty() ? fs::path(".") : a, ea), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b.empty() ? fs::path(".") : b, eb), eb);
    if (ea || eb) return sameFolder(a, b);
    return ca == cb;
}

namespace {

fs::path absoluteFolder(const fs::path& folder) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, ec);
    return ec ? folder : absolute.lexically_normal();
}

}  // namespace

// The journal of a folder names the entries whose files are in that folder,
// by their names alone, so that a folder that is moved or copied still
// recovers. A commit whose files lie in several folders (a document linked
// into another one) keeps a journal in each: the first folder's journal is
// the commit's own and names the other folders ("peer"); each of theirs names
// the first folder ("primary") and follows its decision.
std::string format(Phase phase, const std::vector<Entry>& entries, const fs::path& journalFolder,
                   const std::vector<fs::path>& folders) {
    std::string text(Header);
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

namespace {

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

}  // namespace

std::optional<Journal> parse(const std::string& text, const fs::path& journalFolder, std::size_t maxFiles,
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
    Journal journal;
    if (lines.size() < 4 || lines[0] != Header) {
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
    if (lines.size() - 1 - i > maxFiles || journal.peers.size() + 1 > maxFiles) {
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
        if (*size > Max_Document_Bytes) {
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

std::uint64_t contentHash(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace raduvaviri::commit_journal
