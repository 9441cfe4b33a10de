#include "texts/language.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>

#include "texts/document_limits.h"
#include "texts/language_locale.h"
#include "texts/text_decoding.h"

namespace raduvaviri {

namespace {

// A language file holds at most a few hundred short lines (well under 100 KiB).
// Only the first Max_Document_Bytes of a file are read; whatever lies beyond is ignored.
constexpr std::size_t Max_Language_File_Bytes = Max_Document_Bytes;

constexpr std::string_view Pilcrow = "\xC2\xB6";  // "¶" in UTF-8
constexpr std::string_view Comment = "/#/";
constexpr std::string_view Version_Mark = "//VERSION";
constexpr std::string_view Locale_Mark = "//LOCALE";

// Length of the blank or control character (C0, DEL or C1) that UTF-8 text
// begins with, 0 when it begins with something else.
std::size_t blankPrefix(std::string_view s) {
    auto u = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    if (s.empty()) return 0;
    if (u(0) <= 0x20 || u(0) == 0x7F) return 1;
    if (s.size() >= 2 && u(0) == 0xC2 && u(1) >= 0x80 && u(1) <= 0x9F) return 2;
    return 0;
}

// Length of the blank or control character that UTF-8 text ends with.
std::size_t blankSuffix(std::string_view s) {
    auto u = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const std::size_t n = s.size();
    if (n == 0) return 0;
    if (u(n - 1) <= 0x20 || u(n - 1) == 0x7F) return 1;
    if (n >= 2 && u(n - 2) == 0xC2 && u(n - 1) >= 0x80 && u(n - 1) <= 0x9F) return 2;
    return 0;
}

std::string_view trimLine(std::string_view s) {
    while (std::size_t k = blankPrefix(s)) s.remove_prefix(k);
    while (std::size_t k = blankSuffix(s)) s.remove_suffix(k);
    return s;
}

// A decimal integer with an optional sign that fits 32 bits; nothing else.
std::optional<std::int64_t> parseDecimal(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
        if (value > 0x80000000LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFFLL) return std::nullopt;
    return value;
}

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (upper(s[i]) != upper(prefix[i])) return false;
    }
    return true;
}

// "STR<index> =<text>": the character in front of the first "=" is the
// separating blank and never part of the index.
void applyEntryLine(TextTable& table, std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals < 4) return;
    const auto index = parseDecimal(trimLine(line.substr(3, equals - 4)));
    if (!index || *index < 0 || *index >= table.size()) return;

    std::string_view text = trimLine(line.substr(equals + 1));
    if (text.empty()) return;
    text = trimLine(text.substr(0, text.find(Comment)));
    if (text.empty()) return;
    // "¶" frames a text so that it may begin or end with blanks.
    if (text.starts_with(Pilcrow)) text.remove_prefix(Pilcrow.size());
    text = text.substr(0, text.find(Pilcrow));
    table.setText(static_cast<int>(*index), std::string(text));
}

// The next position of c at or after pos, or the end of text.
std::size_t nextOf(std::string_view text, std::size_t pos, char c) {
    if (pos >= text.size()) return text.size();
    const void* hit = std::memchr(text.data() + pos, c, text.size() - pos);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
}

// Lines end with CR LF, LF or CR. The next CR and LF are remembered, so that a
// text with many of one and none of the other is still scanned once.
void applyLanguageText(TextTable& table, std::string_view text, std::string& version) {
    bool versionSeen = false;
    bool localeSeen = false;
    std::size_t nextCr = nextOf(text, 0, '\r');
    std::size_t nextLf = nextOf(text, 0, '\n');
    std::size_t pos = 0;
    while (pos <= text.size()) {
        if (nextCr < pos) nextCr = nextOf(text, pos, '\r');
        if (nextLf < pos) nextLf = nextOf(text, pos, '\n');
        const std::size_t end = std::min(nextCr, nextLf);
        const std::string_view line = trimLine(text.substr(pos, end - pos));
        if (line.starts_with("STR")) {
            applyEntryLine(table, line);
        } else if (!versionSeen && startsWithIgnoringCase(line, Version_Mark)) {
            version = std::string(trimLine(line.substr(Version_Mark.size())));
            versionSeen = true;
        } else if (!localeSeen && startsWithIgnoringCase(line, Locale_Mark)) {
            if (std::string locale = localeFromMark(trimLine(line.substr(Locale_Mark.size()))); !locale.empty())
                table.setLocale(std::move(locale));
            localeSeen = true;
        }
        if (end >= text.size()) break;
        pos = end + 1;
        if (end == nextCr && end + 1 == nextLf) ++pos;
    }
}

// The first Max_Language_File_Bytes bytes of a regular file; nothing when the
// file cannot be opened or read.
std::optional<std::string> readCapped(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec) bytes.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, Max_Language_File_Bytes)));
    char chunk[64 * 1024];
    while (bytes.size() < Max_Language_File_Bytes) {
        const std::size_t want = std::min(sizeof chunk, Max_Language_File_Bytes - bytes.size());
        in.read(chunk, static_cast<std::streamsize>(want));
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (in.bad()) return std::nullopt;
        if (!in) break;  // end of file
    }
    return bytes;
}

// languageDir + separator + name + ".lng", the name taken as UTF-8 text and
// joined as text, so that a name can never leave the folder by being absolute.
std::optional<std::filesystem::path> languageFile(const std::filesystem::path& languageDir,
                                                  const std::string& name) {
    try {
        std::u8string fileName(name.begin(), name.end());
        fileName += u8".lng";
        std::filesystem::path file = languageDir / "";
        file += std::filesystem::path(fileName);
        return file;
    } catch (...) {  // a name that is not valid text on this system names no file
        return std::nullopt;
    }
}

bool isFile(const std::optional<std::filesystem::path>& file) {
    std::error_code ec;
    return file && std::filesystem::is_regular_file(*file, ec);
}

}  // namespace

bool Load_Lang_File(TextTable& table, const std::filesystem::path& file, std::string& version) {
    const auto bytes = readCapped(file);
    if (!bytes) return false;
    applyLanguageText(table, decodeTextBytes(*bytes), version);
    return true;
}

void Init_Language(TextTable& table, const std::filesystem::path& languageDir, std::string& language,
                   std::string& version) {
    Init_Language(table, LanguageFolders{languageDir, {}}, language, version);
}

void Init_Language(TextTable& table, const LanguageFolders& folders, std::string& language, std::string& version) {
    table.Fill_Default_Texts();
    version = "NO VER.";
    auto loadFrom = [&](const std::string& name) {
        for (const std::filesystem::path* dir : {&folders.own, &folders.shipped}) {
            if (dir->empty()) continue;
            if (const auto file = languageFile(*dir, name); isFile(file)) {
                Load_Lang_File(table, *file, version);
                return true;
            }
        }
        return false;
    };
    if (!loadFrom(language)) {
        language = "English";
        loadFrom(language);
    }
    if (table.locale().empty()) table.setLocale(knownLanguageLocale(language));
}

std::string languageFileText(const TextTable& table, const std::string& version) {
    std::string text = "\xEF\xBB\xBF//VERSION " + version + "\r\n";
    for (int index = 0; index < table.size(); ++index) {
        const std::string& entry = table.text(index);
        if (entry == " ") continue;
        const bool framed = blankPrefix(entry) != 0 || blankSuffix(entry) != 0;
        text += "STR" + std::to_string(index) + " =";
        text += framed ? std::string(Pilcrow) + entry + std::string(Pilcrow) : entry;
        text += "\r\n";
    }
    return text;
}

}  // namespace raduvaviri
