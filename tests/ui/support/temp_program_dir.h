#pragma once

#include <filesystem>
#include <string>

#include <QTemporaryDir>

namespace raduvaviri::testing {

// A fresh program folder for one test, removed afterwards.
class TempProgramDir {
public:
    TempProgramDir() { dir_.setAutoRemove(true); }
    std::filesystem::path path() const { return std::filesystem::path(dir_.path().toStdString()); }
    std::filesystem::path operator/(const std::string& name) const { return path() / name; }

private:
    QTemporaryDir dir_;
};

// Writes a text file, creating its folder.
void writeFile(const std::filesystem::path& path, const std::string& content);
std::string readFile(const std::filesystem::path& path);

}  // namespace raduvaviri::testing
