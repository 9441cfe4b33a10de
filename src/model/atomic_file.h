#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace raduvaviri {

// A file replaced atomically: the content goes to a temporary file in the same
// folder first, and only a complete temporary file is renamed over the target,
// so a failed or interrupted write never leaves a truncated file behind.
// A target that is a symbolic link is written through the link: the file at
// the end of the link chain is replaced in its own folder and the link stays.
// A read-only target is refused; a replaced file keeps its permissions.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();  // removes the temporary file when it was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes the whole content to the temporary file. False with the reason on failure.
    bool write(std::string_view content, std::string& error);
    // Renames the temporary file over the target. False with the reason on failure.
    bool commit(std::string& error);

    const std::filesystem::path& target() const { return target_; }

private:
    std::filesystem::path target_;
    std::filesystem::path destination_;  // target_, or the end of its link chain
    std::filesystem::path temp_;
    bool written_ = false;
};

// Writes content to path atomically; false with a reason that names the file.
// Leftover temporary files of an earlier, killed run in the folder are removed first.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view content, std::string& error);

}  // namespace raduvaviri
