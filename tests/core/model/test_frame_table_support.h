#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace raduvaviri::testing {

// A fresh folder per test, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.emplace("model");
        dir_ = folder_->path();
    }
    void TearDown() override { folder_.reset(); }

    std::filesystem::path path(const std::string& name) const { return dir_ / name; }

    std::filesystem::path write(const std::string& name, const std::string& content) const {
        const auto p = path(name);
        // Binary mode keeps line ends as given, and the stream closes on return, so the caller can
        // open the file at once.
        std::ofstream out(p, std::ios::binary);
        out << content;
        return p;
    }

    std::optional<test::TempFolder> folder_;
    std::filesystem::path dir_;
};

using test::readText;

inline std::string testData(const std::string& name) {
    return readText(std::filesystem::path(RADUVAVIRI_TEST_DATA) / "model" / name);
}

}  // namespace raduvaviri::testing
