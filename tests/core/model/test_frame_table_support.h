#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace raduvaviri::testing {

// A fresh folder per test, removed afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("raduvaviri-model-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(std::random_device{}()) + "-" + std::to_string(counter++);
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path path(const std::string& name) const { return dir_ / name; }

    std::filesystem::path write(const std::string& name, const std::string& content) const {
        const auto p = path(name);
        std::ofstream out(p, std::ios::binary);
        out << content;
        return p;
    }

    std::filesystem::path dir_;
};

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string testData(const std::string& name) {
    return readFile(std::filesystem::path(RADUVAVIRI_TEST_DATA) / "model" / name);
}

}  // namespace raduvaviri::testing
