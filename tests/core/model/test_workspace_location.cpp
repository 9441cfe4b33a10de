/*
 * Checks how the program decides where its files live and how it reports that choice. Each test
 * builds a throwaway folder tree and a made-up environment, passes both to the folder functions,
 * and compares the resulting paths, so the real user's variables play no part. The tests run from
 * the basic decisions (portable or not, which per-user folder) to an installed layout, where the
 * chosen folders are applied to a workspace and settings are really saved. The last ones look at
 * the running executable's own path and at the text that lists the folders in use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "model/workspace.h"
#include "model/workspace_location.h"
#include "tests/support/temp_folder.h"
#include "texts/utf8_path.h"
#include "update/updater_command_line.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

using test::TempFolder;

// A fixed environment: only the variables listed are set.
EnvironmentLookup environmentOf(std::map<std::string, std::string> variables) {
    // The map is captured by value, so the returned lookup stays valid after this function's
    // parameter is gone. A variable that is set but empty yields an empty path, while one that is
    // not listed yields nullopt; the EmptyXdgDataHome case depends on that difference.
    return [variables](const char* name) -> std::optional<fs::path> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return fs::path(found->second);
    };
}

struct PortableCase {
    const char* name;
    const char* file;  // put into the program folder; nullptr: nothing
    bool asFolder;
    bool portable;
};

class PortableProgramFolder : public ::testing::TestWithParam<PortableCase> {};

TEST_P(PortableProgramFolder, TheMarkerOrASettingsDocumentKeepsTheWorkspaceBesideTheProgram) {
    const PortableCase& c = GetParam();
    TempFolder dir("portable");
    if (c.file && c.asFolder) fs::create_directory(dir / c.file);
    // The file is written empty, so a portable result can rest only on its presence and name, not
    // on its content.
    if (c.file && !c.asFolder) dir.write(c.file, "");
    EXPECT_EQ(isPortableProgramFolder(dir.path()), c.portable);

    // Both HOME and APPDATA are given, so the same cases find a per-user folder on Windows and
    // elsewhere without asking the real account.
    const WorkspaceFolders folders = workspaceFolders(dir.path(), environmentOf({{"HOME", "/home/user"},
                                                                                {"APPDATA", "C:/Users/user/AppData"}}));
    EXPECT_EQ(folders.portable, c.portable);
    EXPECT_EQ(folders.programDir, dir.path());
    if (c.portable) {
        EXPECT_EQ(folders.workspaceDir, dir.path());
        EXPECT_TRUE(folders.shippedLanguageDir.empty());
    } else {
        // Only the difference from the program folder is checked here, because the per-user path
        // varies by platform; PerUserDataFolder checks the exact paths.
        EXPECT_NE(folders.workspaceDir, dir.path());
        EXPECT_FALSE(folders.shippedLanguageDir.empty());
    }
}

const PortableCase portableCases[] = {
    {"Marker", Portable_Marker, false, true},
    {"SettingsDocument", "Raduvaviri.xml", false, true},
    {"NothingInstalled", nullptr, false, false},
    {"OtherFilesOnly", "raduvaviri.log", false, false},
};

// The case name becomes part of the test name, for which GoogleTest needs unique names without
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, PortableProgramFolder, ::testing::ValuesIn(portableCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct UserFolderCase {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* expected;  // "" when the account's home folder decides
};

class PerUserDataFolder : public ::testing::TestWithParam<UserFolderCase> {};

TEST_P(PerUserDataFolder, FollowsThePlatformsDataFolder) {
    const UserFolderCase& c = GetParam();
    const fs::path folder = perUserDataFolder(environmentOf(c.environment));
    // Tests the first character: for "" it is the terminating null, which selects the else branch.
    if (*c.expected) {
        EXPECT_EQ(folder, fs::path(c.expected));
    } else {
        // The account's own home folder, from the user database.
        EXPECT_TRUE(folder.is_absolute()) << folder;
        // The home folder of the account running the tests cannot be known beforehand, so only the
        // fixed end of the path, share/Raduvaviri, is compared.
        EXPECT_EQ(folder.filename(), "Raduvaviri");
        EXPECT_EQ(folder.parent_path().filename(), "share");
    }
}

#ifdef _WIN32
// APPDATA wins when it is absolute. When it is missing or relative, as with "Roaming", the folder
// is built from USERPROFILE plus AppData\Roaming.
const UserFolderCase userFolderCases[] = {
    {"AppData", {{"APPDATA", "C:\\Users\\Ann\\AppData\\Roaming"}}, "C:\\Users\\Ann\\AppData\\Roaming\\Raduvaviri"},
    {"ProfileWithoutAppData", {{"USERPROFILE", "C:\\Users\\Ann"}}, "C:\\Users\\Ann\\AppData\\Roaming\\Raduvaviri"},
    {"RelativeAppDataIgnored",
     {{"APPDATA", "Roaming"}, {"USERPROFILE", "C:\\Users\\Ann"}},
     "C:\\Users\\Ann\\AppData\\Roaming\\Raduvaviri"},
};
#else
// XDG_DATA_HOME comes before HOME, and an empty value counts as unset: with HOME=/home/ann the
// result is then /home/ann/.local/share/Raduvaviri. With neither variable set, the user database
// has to supply the home folder.
const UserFolderCase userFolderCases[] = {
    {"XdgDataHome", {{"XDG_DATA_HOME", "/data/ann"}, {"HOME", "/home/ann"}}, "/data/ann/Raduvaviri"},
    {"Home", {{"HOME", "/home/ann"}}, "/home/ann/.local/share/Raduvaviri"},
    {"EmptyXdgDataHome", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ann"}}, "/home/ann/.local/share/Raduvaviri"},
    {"RootsHome", {{"HOME", "/root"}}, "/root/.local/share/Raduvaviri"},
    {"NoHome", {}, ""},
};
#endif

INSTANTIATE_TEST_SUITE_P(Cases, PerUserDataFolder, ::testing::ValuesIn(userFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// An installed program: the executables in libexec/raduvaviri, the shipped
// files in share/raduvaviri; the workspace in the user's data folder, made
// with its parents; the updaters still started from the program folder.
TEST(InstalledWorkspace, LivesInThePerUserFolderAndTheUpdatersBesideTheProgram) {
    TempFolder root("installed");
    const fs::path programDir = root / "usr/libexec/raduvaviri";
    // Only the program folder is made here. The home folder and usr/share do not exist yet, so the
    // paths expected below must be worked out without looking for them on disk.
    fs::create_directories(programDir);
    const WorkspaceFolders folders = workspaceFolders(programDir, environmentOf({{"HOME", pathText(root / "home")}}));
    const fs::path userFolder = root / "home/.local/share/Raduvaviri";
    EXPECT_EQ(folders.workspaceDir, userFolder);
    EXPECT_EQ(folders.shippedLanguageDir, root / "usr/share/raduvaviri/LANGUAGE");

    Workspace ws;
    // Must come before the path checks below: it creates the subfolders and gives the workspace
    // the folders that settingsPath, the updater paths and Save_Setting work from.
    setUpFolders(ws, folders);
    for (const char* sub : {"MASTER", "PROJECTS", "LANGUAGE"}) {
        EXPECT_TRUE(fs::is_directory(userFolder / sub)) << sub;
        EXPECT_FALSE(fs::exists(programDir / sub)) << sub;
    }
    EXPECT_EQ(settingsPath(ws), userFolder / "Raduvaviri.xml");
    EXPECT_EQ(serialUpdaterPath(ws), programDir / "Ser_43916_Update");
    EXPECT_EQ(tcpUpdaterPath(ws), programDir / "TCP_43916_Update");
    ws.Project_Dir = ws.Projects_Dir / "Plant_A";
    // The updater receives the workspace's MASTER.
    const std::string text = tcpParameterText(ws, "192.168.2.205", 0, false);
    EXPECT_NE(text.find(pathText(userFolder / "MASTER" / "sim43916K.sim")), std::string::npos) << text;

    std::string error;
    ASSERT_TRUE(Save_Setting(ws, error)) << error;
    EXPECT_TRUE(fs::is_regular_file(userFolder / "Raduvaviri.xml"));
    // Nothing may be written beside the program, not even by saving the settings, since an
    // installed program folder is usually not writable by the user. It also shows that the updater
    // paths above are formed without the updaters being there.
    EXPECT_TRUE(fs::is_empty(programDir));
}
#endif

TEST(ExecutableFolder, IsTheFolderOfTheRunningTest) {
    const fs::path folder = executableFolder();
#ifdef _WIN32
    EXPECT_TRUE(fs::is_regular_file(folder / "test_model.exe")) << folder;
#else
    EXPECT_TRUE(fs::is_regular_file(folder / "test_model")) << folder;
#endif
}

// The system's word wins over the name the program was started by.
TEST(ExecutablePath, IsTheRunningTestWhateverItWasCalled) {
    // The argument is a relative path to nothing real, so a result built from it would fail the
    // checks below. The stem is compared because it drops the .exe that Windows adds.
    const fs::path self = executablePath("some/other/name");
    EXPECT_TRUE(self.is_absolute()) << self;
    EXPECT_EQ(self.stem(), "test_model");
    EXPECT_EQ(self.parent_path(), executableFolder("some/other/name"));
    EXPECT_EQ(self, executablePath());
}

TEST(FoldersInUse, NameTheWorkspaceAndTheLanguagesOffered) {
    TempFolder root("folders");
    WorkspaceFolders folders;
    folders.programDir = root / "program";
    folders.workspaceDir = root / "user";
    folders.shippedLanguageDir = root / "shipped";
    folders.portable = false;
    // The two places differ in depth: the workspace keeps its languages in a LANGUAGE subfolder,
    // while shippedLanguageDir is itself the folder holding the .lng files.
    root.write("user/LANGUAGE/Deutsch.lng", "");
    root.write("shipped/English.lng", "");
    const std::string text = foldersInUseText(folders);
    EXPECT_NE(text.find(pathText(root / "user") + " (per-user data folder"), std::string::npos) << text;
    EXPECT_NE(text.find("shipped languages: " + pathText(root / "shipped")), std::string::npos) << text;
    // One list joins both folders, with the .lng extension removed: Deutsch comes from the
    // workspace and English from the shipped files.
    EXPECT_NE(text.find("Languages offered: Deutsch, English\n"), std::string::npos) << text;

    const std::string portable = foldersInUseText(portableFolders(root / "program"));
    EXPECT_NE(portable.find("(portable program folder"), std::string::npos) << portable;
    EXPECT_EQ(portable.find("shipped languages"), std::string::npos) << portable;
}

}  // namespace
