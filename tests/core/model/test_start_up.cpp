/*
 * Runs a whole program start in a prepared folder: the settings name a project and a language, and
 * the project folder and the language file are each present or not. startUp then has to make the
 * workspace folders, load the texts and open the project as far as the case allows. What cannot be
 * followed falls back quietly: no project is open, or the language is English with the built-in
 * texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/product.h"
#include "model/start_up.h"
#include "test_frame_table_support.h"
#include "texts/text_table.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

struct StartCase {
    const char* label;
    std::string lastProject;   // in the settings
    bool projectFolderExists;  // PROJECTS/Plant_A
    bool languageFileExists;   // LANGUAGE/Italiano.lng
    bool projectOpen;
    std::string language;
};

class StartUp : public raduvaviri::testing::TempFolderTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartUp, OpensWhatTheSettingsNameWhenItStillMayBe) {
    const StartCase& c = GetParam();
    write("Raduvaviri.xml", "<Conf_Settings><lastproj><projectname>" + c.lastProject +
                                "</projectname></lastproj><lastlang><language>Italiano</language></lastlang>"
                                "</Conf_Settings>");
    fs::create_directories(dir_ / "PROJECTS" / "Plant_A");
    // Making the folder and then removing it leaves PROJECTS itself in place, so that only the
    // project is missing.
    if (!c.projectFolderExists) fs::remove(dir_ / "PROJECTS" / "Plant_A");
    fs::create_directories(dir_ / "LANGUAGE");
    if (c.languageFileExists) write("LANGUAGE/Italiano.lng", "STR0 =Benvenuto\n");

    Workspace ws;
    TextTable texts;
    // Taken before startUp, which may replace the text; without a language file this one has to
    // remain.
    const std::string builtIn = texts.text(0);
    startUp(ws, texts, dir_);

    EXPECT_TRUE(fs::is_directory(dir_ / "MASTER"));
    EXPECT_EQ(ws.Window_Title, Window_Title_Text);
    // The stored name survives even when no project opens, as in ProjectFolderGone, whereas the
    // language is changed when its file is missing.
    EXPECT_EQ(ws.projectname, c.lastProject);
    EXPECT_EQ(ws.language, c.language);
    EXPECT_EQ(texts.text(0), c.languageFileExists ? std::string("Benvenuto") : builtIn);
    EXPECT_EQ(ws.projectOpen(), c.projectOpen);
    if (c.projectOpen) {
        EXPECT_EQ(ws.Project_Dir, dir_ / "PROJECTS" / "Plant_A");
        EXPECT_EQ(ws.File_ParGen, dir_ / "PROJECTS" / "Plant_A" / "ParGen.xml");
    } else {
        EXPECT_TRUE(ws.File_ParGen.empty());
        EXPECT_TRUE(ws.File_Send_Frame.empty());
    }
}

// "../PROJECTS/Plant_A" leads to a folder that does exist, so it is the form of the name that
// keeps it from opening.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUp,
    ::testing::Values(StartCase{"ProjectAndLanguage", "Plant_A", true, true, true, "Italiano"},
                      StartCase{"ProjectFolderGone", "Plant_A", false, true, false, "Italiano"},
                      StartCase{"NameLeavingProjects", "../PROJECTS/Plant_A", true, true, false, "Italiano"},
                      StartCase{"LanguageFileMissing", "Plant_A", true, false, true, "English"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.label); });

}  // namespace
