#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/project_store.h"
#include "texts/utf8_path.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

struct OrderCase {
    const char* label;
    std::vector<std::string> created;  // in this order
    std::vector<std::string> listed;
};

class ProjectOrder : public ::testing::TestWithParam<OrderCase> {};

// The names are listed sorted by their case-folded form, then by the names
// themselves, whatever order the folders were made in.
TEST_P(ProjectOrder, ByNameIgnoringCase) {
    const test::TempFolder folder("order");
    Workspace ws;
    setUpFolders(ws, folder.path());
    for (const std::string& name : GetParam().created) fs::create_directory(ws.Projects_Dir / pathFromUtf8(name));
    std::ofstream(ws.Projects_Dir / "aaa.txt") << "a file is no project";
    EXPECT_EQ(listProjects(ws), GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectOrder,
    ::testing::Values(
        OrderCase{"MixedCase", {"Plant_B", "Zeta", "alpha", "Plant_A"}, {"alpha", "Plant_A", "Plant_B", "Zeta"}},
        OrderCase{"DigitsAndBlanks", {"b 2", "B1", "10", "2", "b 10"}, {"10", "2", "b 10", "b 2", "B1"}},
        // U+00C9 folds to U+00E9, after every ASCII letter; the Greek final
        // sigma folds like the other sigma.
        OrderCase{"BeyondAscii",
                  {"\xC3\xA9tage", "Zone", "\xC3\x89" "cole", "\xCF\x83" "b", "\xCE\xA3" "a", "ecole"},
                  {"ecole", "Zone", "\xC3\x89" "cole", "\xC3\xA9tage", "\xCE\xA3" "a", "\xCF\x83" "b"}},
        OrderCase{"Empty", {}, {}}
#ifndef _WIN32
        // Only a file system that tells case apart can hold both; upper case first then.
        , OrderCase{"EqualButForCase", {"plant_a", "Plant_B", "PLANT_A", "Plant_A"},
                    {"PLANT_A", "Plant_A", "plant_a", "Plant_B"}}
#endif
        ),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
