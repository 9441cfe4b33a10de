// The copies of imported CAN databases in a project's Databases folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "model/file_set.h"
#include "model/frame_table.h"
#include "model/project_databases.h"
#include "model/project_layout.h"
#include "texts/text_table.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

// The random number in the folder name keeps test runs that overlap out of each other's files.
// TearDown() deletes the folder with whatever a test left in it.
class ProjectDatabases : public ::testing::Test {
protected:
    void SetUp() override {
        project = fs::temp_directory_path() / ("raduvaviri-databases-" + std::to_string(std::random_device{}()));
        fs::create_directories(project);
    }
    void TearDown() override { fs::remove_all(project); }

    static void write(const fs::path& path, const std::string& bytes) {
        // Binary mode here and in read() keeps "\n" a single byte on Windows too, so contents are
        // compared byte for byte.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path project;
    TextTable texts;
};

}  // namespace

TEST_F(ProjectDatabases, ACopyIsCommittedWithTheTablePair) {
    const DatabaseCopy copy = prepareDatabaseCopy(project, "Engine.dbc", "BU_: A\n", texts);
    ASSERT_TRUE(copy.ok) << copy.error;
    // A copy can be ok and still have no entry, so both are asserted before copy.entry is
    // dereferenced.
    ASSERT_TRUE(copy.entry);
    EXPECT_TRUE(fs::is_directory(databasesFolder(project)));  // made before the commit
    EXPECT_EQ(copy.entry->target, databasesFolder(project) / "Engine.dbc");

    FrameTable table(FrameTableKind::Receive);
    table.row(1)[RuleField::CobID] = "0x100";
    const FrameTablePaths paths{project / ParGen_Document_Name, project / Receive_Frame_Document_Name,
                                project / Receive_Info_Document_Name};
    std::string error;
    // The span passes the one prepared entry, so the database file is stored by the same save as
    // the frame and info documents.
    ASSERT_TRUE(Save_Frame_Table(table, paths, std::span(&*copy.entry, 1), error)) << error;
    EXPECT_EQ(read(databasesFolder(project) / "Engine.dbc"), "BU_: A\n");
    EXPECT_NE(read(paths.frame).find("0x100"), std::string::npos);
    // A commit that succeeded leaves no journal behind in the Databases folder.
    EXPECT_FALSE(fs::exists(commitJournalPath(databasesFolder(project))));
}

TEST_F(ProjectDatabases, TheSameCopyIsNotWrittenAgainAndAnotherOfItsNameIsRefused) {
    fs::create_directories(databasesFolder(project));
    // The stored name differs from the requested one in letter case. Where the file system tells
    // case apart, opening "Engine.dbc" would find nothing, so the names themselves have to be
    // compared without case.
    write(databasesFolder(project) / "engine.DBC", "BU_: A\n");
    const DatabaseCopy same = prepareDatabaseCopy(project, "Engine.dbc", "BU_: A\n", texts);
    EXPECT_TRUE(same.ok);
    EXPECT_FALSE(same.entry);
    // Windows sees one name in any letter case: the other content is refused.
    const DatabaseCopy other = prepareDatabaseCopy(project, "Engine.dbc", "BU_: B\n", texts);
    EXPECT_FALSE(other.ok);
    // The message ends with the name as it stands on disk, "engine.DBC", not with the spelling
    // asked for.
    EXPECT_EQ(other.error, texts[875] + "engine.DBC");
    EXPECT_EQ(read(databasesFolder(project) / "engine.DBC"), "BU_: A\n");
}

TEST_F(ProjectDatabases, ANameThatIsNoDatabaseFileNameIsRefused) {
    for (const char* name : {"engine.txt", "engine", "../engine.dbc"}) {
        const DatabaseCopy copy = prepareDatabaseCopy(project, name, "BU_:\n", texts);
        EXPECT_FALSE(copy.ok) << name;
        // rfind(text, 0) == 0 means "starts with"; whatever follows the fixed text is left open.
        EXPECT_EQ(copy.error.rfind(texts[876], 0), 0u) << name;
    }
    // The names are refused before the Databases folder is made, so a refusal leaves no empty
    // folder.
    EXPECT_FALSE(fs::exists(databasesFolder(project)));
    EXPECT_TRUE(prepareDatabaseCopy(project, "ENGINE.DBC", "BU_:\n", texts).ok);
}
