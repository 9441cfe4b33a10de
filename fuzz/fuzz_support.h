#pragma once

// What the fuzz targets share: a scratch folder of this process, inputs
// written to files there for the loaders that read files, and a check that
// stops the run (so that libFuzzer keeps the input) when a property fails.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace raduvaviri::fuzz {

inline const std::filesystem::path& scratch() {
    // Kept apart from any object that static destruction ends, so that the
    // folder can go when the run ends (libFuzzer leaves through exit).
    static std::filesystem::path* folder = nullptr;
    if (!folder) {
        folder = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("raduvaviri-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*folder);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
    }
    return *folder;
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A property of the code under test that failed: the input is kept as a crash.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace raduvaviri::fuzz
