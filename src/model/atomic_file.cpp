#include "model/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace raduvaviri {

namespace fs = std::filesystem;

std::string pathText(const fs::path& path) {
    const auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

namespace {

fs::path temporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto tick = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    auto name = target.filename();
    name += ".tmp-" + std::to_string(tick % 1000000007ull) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

std::FILE* openForWriting(const fs::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

std::string failure(const fs::path& path, const std::string& reason) {
    return "Cannot write \"" + pathText(path) + "\": " + reason;
}

}  // namespace

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)), temp_(temporaryName(target_)) {}

AtomicFile::~AtomicFile() {
    if (written_) {
        std::error_code ec;
        fs::remove(temp_, ec);
    }
}

bool AtomicFile::write(std::string_view content, std::string& error) {
    errno = 0;
    std::FILE* f = openForWriting(temp_);
    if (!f) {
        error = failure(target_, errno ? std::strerror(errno) : "the file cannot be created");
        return false;
    }
    written_ = true;
    bool ok = content.empty() || std::fwrite(content.data(), 1, content.size(), f) == content.size();
    ok = ok && std::fflush(f) == 0;
#ifdef _WIN32
    ok = ok && _commit(_fileno(f)) == 0;
#else
    ok = ok && ::fsync(fileno(f)) == 0;
#endif
    const int savedErrno = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        error = failure(target_, savedErrno ? std::strerror(savedErrno) : (errno ? std::strerror(errno) : "write failed"));
        return false;
    }
    return true;
}

bool AtomicFile::commit(std::string& error) {
    if (!written_) {
        error = failure(target_, "nothing was written");
        return false;
    }
    std::error_code ec;
    fs::rename(temp_, target_, ec);
    if (ec) {
        error = failure(target_, ec.message());
        return false;
    }
    written_ = false;
    return true;
}

bool writeFileAtomically(const fs::path& path, std::string_view content, std::string& error) {
    AtomicFile file(path);
    return file.write(content, error) && file.commit(error);
}

}  // namespace raduvaviri
