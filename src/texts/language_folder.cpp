/*
 * Finds the language files and flag pictures that can be offered, in one folder or across an own
 * and a shipped one. Listing walks a folder, keeps the entries that pass the usability test and
 * returns sorted UTF-8 file names; the two-folder form merges two such lists, with own names
 * taking precedence. Flag lookup tries candidate paths in order and returns the first that exists.
 * File system errors are not thrown by these checks but count as "not there".
 */
#include "texts/language_folder.h"

#include <algorithm>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "texts/text_case.h"
#include "texts/utf8_path.h"

namespace raduvaviri {

namespace fs = std::filesystem;

bool isUsableLanguageFile(const fs::path& file) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    constexpr DWORD allowed = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                              FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_SPARSE_FILE |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    // Any bit outside the allowed set rejects the entry, so folders and links (reparse points)
    // fail too: archive plus read-only, 0x21, leaves 0x01 and is refused.
    return (attributes & ~allowed) == 0;
#else
    std::error_code error;
    // symlink_status does not follow links, so a link to a regular file is rejected here.
    const fs::file_status status = fs::symlink_status(file, error);
    if (error || !fs::is_regular_file(status)) return false;
    return ::access(file.c_str(), R_OK) == 0;
#endif
}

namespace {

bool orderedIgnoringCase(const std::string& a, const std::string& b) {
    const int order = compareIgnoringCase(a, b);
    // The byte comparison breaks ties, so "French.lng" and "french.lng" keep a fixed order, which
    // std::sort alone would not promise.
    return order != 0 ? order < 0 : a < b;
}

bool fileExists(const fs::path& file) {
    std::error_code error;
    return !file.empty() && fs::exists(file, error);
}

}  // namespace

std::vector<std::string> listLanguages(const fs::path& folder) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    std::error_code error;
    // An error while advancing ends the loop, and the names gathered so far are still returned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& file = it->path();
        if (file.extension() != ".lng" || file.stem().empty()) continue;
        if (!isUsableLanguageFile(file)) continue;
        const std::u8string name = file.filename().u8string();
        names.push_back(wellFormedUtf8(std::string(name.begin(), name.end())));
    }
    std::sort(names.begin(), names.end(), orderedIgnoringCase);
    return names;
}

std::vector<std::string> listLanguages(const LanguageFolders& folders) {
    std::vector<std::string> names = listLanguages(folders.own);
    const std::size_t own = names.size();
    for (std::string& shipped : listLanguages(folders.shipped)) {
        // Only the first own entries are searched, since shipped names are appended behind them.
        // The match is exact, so names differing in case both stay.
        if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(own), shipped) ==
            names.begin() + static_cast<std::ptrdiff_t>(own)) {
            names.push_back(std::move(shipped));
        }
    }
    std::sort(names.begin(), names.end(), orderedIgnoringCase);
    return names;
}

std::string languageName(const std::string& fileName) {
    // Cuts four bytes without checking them: "Deutsch.lng" gives "Deutsch".
    return fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
}

fs::path languageFlagFile(const fs::path& folder, const std::string& language) {
    std::error_code error;
    const fs::path own = folder / pathFromUtf8(language + ".bmp");
    if (fs::exists(own, error)) return own;
    const fs::path fallback = folder / "DefaultFlag.bmp";
    if (fs::exists(fallback, error)) return fallback;
    return {};
}

fs::path languageFlagFile(const LanguageFolders& folders, const std::string& language) {
    const fs::path own = pathFromUtf8(language + ".bmp");
    for (const fs::path& file : {folders.own / own, folders.shipped / own, folders.own / "DefaultFlag.bmp",
                                 folders.shipped / "DefaultFlag.bmp"}) {
        // An empty shipped folder would name a file relative to the working folder.
        if (!file.has_parent_path() || file.parent_path().empty()) continue;
        if (fileExists(file)) return file;
    }
    return {};
}

}  // namespace raduvaviri
