/*
 * File helpers for the tests, in binary mode so that Windows translates no line ends and the bytes
 * read back match those written.
 */
#include "support/temp_program_dir.h"

#include <fstream>
#include <iterator>

namespace raduvaviri::testing {

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string exe(const std::string& name) {
#ifdef _WIN32
    return name + ".exe";
#else
    return name;
#endif
}

}  // namespace raduvaviri::testing
