#pragma once

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace raduvaviri::testing {

// A fresh program folder for one test, removed afterwards.
class TempProgramDir {
public:
    std::filesystem::path path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::string& name) const { return path() / name; }

private:
    test::TempFolder dir_{"program"};
};

// Writes a text file, creating its folder.
void writeFile(const std::filesystem::path& path, const std::string& content);
std::string readFile(const std::filesystem::path& path);

// A program's file name on this system ("Ser_43916_Update.exe" on Windows).
std::string exe(const std::string& name);

}  // namespace raduvaviri::testing
