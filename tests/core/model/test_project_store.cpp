/*
 * Runs the project store on real folders: new names are checked, projects are created, listed and
 * opened, and the Workspace is inspected afterwards. SetUp() makes the program's folders in a
 * temporary directory and ties ws to them; add() then plants folders or files in PROJECTS before
 * the store is called. The creation cases run checkNewProjectName() first and createProject()
 * second, because a project once created would change the answer of the check. A refusal has to
 * give its status and message and leave the open project in ws as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "model/project_store.h"
#include "texts/utf8_path.h"
#include "test_frame_table_support.h"
#include "texts/text_table.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

class ProjectStoreTest : public raduvaviri::testing::TempFolderTest {
protected:
    void SetUp() override {
        // The base class goes first: setUpFolders() needs the temporary folder that dir_ names.
        TempFolderTest::SetUp();
        setUpFolders(ws, dir_);
    }
    // An entry of PROJECTS: "name/" a folder, "name" a file.
    void add(const std::string& entry) {
        if (entry.ends_with('/')) {
            // The closing "/" is only a marker and is cut off, so "Plant_A/" makes the folder
            // "Plant_A". The text is taken as UTF-8, which the non-ASCII cases rely on.
            fs::create_directory(ws.Projects_Dir / pathFromUtf8(entry.substr(0, entry.size() - 1)));
        } else {
            std::ofstream(ws.Projects_Dir / pathFromUtf8(entry)) << "x";
        }
    }
    Workspace ws;
    TextTable texts;
};

struct CreateCase {
    const char* label;
    std::vector<std::string> existing;
    std::string name;
    ProjectCreation status;
    int message;  // text table index; -1 when created
};

// WithParamInterface adds the parameter to the existing fixture, so the TEST_F tests below can
// share the same set-up without one.
class CreateProject : public ProjectStoreTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateProject, RefusesOrCreatesAndOpens) {
    const CreateCase& c = GetParam();
    for (const std::string& entry : c.existing) add(entry);
    // This copy is what ws is compared with after a refusal.
    const Workspace before = ws;

    // The check alone gives the same answer and creates nothing.
    const auto entries = [this] {
        // A directory is walked in no fixed order; the set makes the two snapshots comparable. It
        // holds paths only, so a changed file content would not show.
        std::set<fs::path> paths;
        for (const auto& e : fs::recursive_directory_iterator(ws.Projects_Dir)) paths.insert(e.path());
        return paths;
    };
    const std::set<fs::path> entriesBefore = entries();
    const CreateProjectResult checked = checkNewProjectName(ws, texts, c.name);
    EXPECT_EQ(checked.status, c.status);
    EXPECT_EQ(checked.message, c.message < 0 ? std::string() : texts.text(c.message));
    EXPECT_EQ(entries(), entriesBefore);

    // ws and the disk are still as the check saw them, so both calls must come to the same status.
    const CreateProjectResult result = createProject(ws, texts, c.name);

    EXPECT_EQ(result.status, c.status);
    if (c.status == ProjectCreation::Created) {
        EXPECT_TRUE(result.created());
        EXPECT_TRUE(result.message.empty());
        const fs::path folder = ws.Projects_Dir / pathFromUtf8(c.name);
        EXPECT_TRUE(fs::is_directory(folder / "bin"));
        EXPECT_EQ(ws.projectname, c.name);
        EXPECT_EQ(ws.Project_Dir, folder);
        EXPECT_EQ(ws.File_ParGen, folder / "ParGen.xml");
        EXPECT_EQ(ws.File_Send_Info, folder / "Send_Info.xml");
    } else {
        EXPECT_FALSE(result.created());
        EXPECT_EQ(result.message, texts.text(c.message));
        // A refused name must not half-open a project: name, folder and document path all stay
        // those of the earlier state.
        EXPECT_EQ(ws.projectname, before.projectname);
        EXPECT_EQ(ws.Project_Dir, before.Project_Dir);
        EXPECT_EQ(ws.File_ParGen, before.File_ParGen);
    }
}

// The order of the tests on a name shows in "Plant_A." beside a folder "Plant_A": it gives
// UnsafeName, so safety is judged before the existing entries. Existing names are matched by case
// folding: "PLANT_a" meets "Plant_A" and gives FolderExists, while "notes" meets a plain file
// "Notes" and gives NameTaken.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateProject,
    ::testing::Values(
        CreateCase{"NewName", {"Plant_A/"}, "Plant_B", ProjectCreation::Created, -1},
        CreateCase{"NonAsciiName", {}, "Fr\xC3\xA4se Nord", ProjectCreation::Created, -1},
        CreateCase{"Empty", {}, "", ProjectCreation::EmptyName, 107},
        CreateCase{"Unsafe", {}, "a/b", ProjectCreation::UnsafeName, 105},
        CreateCase{"UnsafeBeatsExisting", {"Plant_A/"}, "Plant_A.", ProjectCreation::UnsafeName, 105},
        CreateCase{"FolderInOtherCase", {"Plant_A/"}, "PLANT_a", ProjectCreation::FolderExists, 106},
        CreateCase{"GreekFinalSigma", {"\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82/"}, "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3",
                   ProjectCreation::FolderExists, 106},
        CreateCase{"FileOfThatName", {"Notes"}, "notes", ProjectCreation::NameTaken, 105},
        CreateCase{"OnlySimilar", {"Plant_A/"}, "Plant_A2", ProjectCreation::Created, -1}),
    [](const ::testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.label); });

TEST_F(ProjectStoreTest, MissingProjectsFolderCannotHoldTheProject) {
    // The name is a good one, so the failure can come only from the folder that is gone. Text 105
    // also serves UnsafeName and NameTaken; the status tells them apart.
    fs::remove_all(ws.Projects_Dir);
    const CreateProjectResult result = createProject(ws, texts, "Plant_A");
    EXPECT_EQ(result.status, ProjectCreation::CannotCreate);
    EXPECT_EQ(result.message, texts.text(105));
    EXPECT_FALSE(ws.projectOpen());
}

#ifndef _WIN32
// Linux stores any bytes as a name; such a folder could not be opened again by its text.
TEST_F(ProjectStoreTest, FoldersWhoseNameIsNotUtf8AreNotListed) {
    add("Plant_A/");
    fs::create_directory(ws.Projects_Dir / "bad\xFFname");
    EXPECT_EQ(listProjects(ws), std::vector<std::string>{"Plant_A"});
}
#endif

// None of these folders is made on disk, so the answer comes from comparing paths. An empty
// Project_Dir and one outside PROJECTS both give the empty name.
TEST_F(ProjectStoreTest, OpenProjectFolderNameLiesInsideProjects) {
    struct Case {
        fs::path projectDir;
        std::string expected;
    };
    const Case cases[] = {
        {fs::path(), ""},
        {ws.Projects_Dir / "Plant_A", "Plant_A"},
        {ws.Projects_Dir / pathFromUtf8("Fr\xC3\xA4se"), "Fr\xC3\xA4se"},
        {ws.Program_Dir / "elsewhere", ""},
    };
    for (const Case& c : cases) {
        ws.Project_Dir = c.projectDir;
        EXPECT_EQ(openProjectFolderName(ws), c.expected) << c.projectDir;
    }
}

TEST_F(ProjectStoreTest, OpenProjectSetsOrClearsTheDocuments) {
    // "Plant_A" has not been created here: openProject() sets the paths without asking for the
    // folder to exist.
    openProject(ws, "Plant_A");
    EXPECT_EQ(ws.projectname, "Plant_A");
    EXPECT_EQ(ws.Project_Dir, ws.Projects_Dir / "Plant_A");
    EXPECT_EQ(ws.File_Receive_Frame, ws.Projects_Dir / "Plant_A" / "Receive_Frame.xml");

    // The empty name closes the project, and the document paths must go with it, or a later save
    // could still reach the old project's files.
    openProject(ws, "");
    EXPECT_EQ(ws.projectname, "");
    EXPECT_FALSE(ws.projectOpen());
    EXPECT_TRUE(ws.File_Receive_Frame.empty());
}

}  // namespace
