/*
 * Checks how settings travel between a Workspace and Raduvaviri.xml, and how the remembered
 * project is opened again. Each test has its own temporary program folder; setUpFolders() runs
 * before settings are read or saved, since it ties the Workspace to that folder. The reading tests
 * write a whole document and load it into the shared ws, so a case in a loop starts from the
 * values of the one before. The saving tests compare exact text and look at what is left in the
 * folder. The last tests reopen the project named in the settings and check that the name itself
 * stays untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "model/workspace.h"
#include "model/xml_document.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

using TempDir = raduvaviri::test::TempFolder;

// The stream is closed on return, so the text is on disk before readSettings() opens the file.
void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

using raduvaviri::test::readText;

// Builds a document whose project and language are fixed while the other two groups vary.
// lastipadd is the inside of its group, but lastinternet is the complete group with its tags, so
// passing "" leaves that group out altogether.
std::string settingsWith(const std::string& lastipadd, const std::string& lastinternet) {
    return "<Conf_Settings><lastproj><projectname>Plant_A</projectname></lastproj><lastipadd>" + lastipadd +
           "</lastipadd><lastlang><language>Italiano</language></lastlang>" + lastinternet + "</Conf_Settings>";
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { setUpFolders(ws, dir.path()); }
    // Loads into the same ws each time. A test that calls this repeatedly therefore also shows
    // that a later document overrides an earlier one.
    void read(const std::string& document) {
        writeText(dir.path() / "Raduvaviri.xml", document);
        readSettings(ws);
    }
    TempDir dir;
    Workspace ws;
};

}  // namespace

TEST_F(SettingsTest, FoldersAreCreatedBesideTheProgram) {
    EXPECT_TRUE(fs::is_directory(dir.path() / "MASTER"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "PROJECTS"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "LANGUAGE"));
    EXPECT_EQ(ws.Projects_Dir, dir.path() / "PROJECTS");
}

TEST_F(SettingsTest, NoSettingsFileGivesTheDefaults) {
    // SetUp() has made the folders but no settings file, so this is the first start of the
    // program.
    readSettings(ws);
    EXPECT_EQ(ws.projectname, "");
    EXPECT_TRUE(ws.Project_Dir.empty());
    EXPECT_EQ(ws.ipaddress, "192.168.2.205");
    EXPECT_EQ(ws.language, "English");
    EXPECT_EQ(ws.updateoption, 0);
    // With no file, readback stays at the false of a new Workspace. A document that merely lacks
    // the element turns it on instead, as the tests below show.
    EXPECT_FALSE(ws.readback);
    EXPECT_FALSE(ws.enable_internet || ws.enable_update || ws.enable_jump_field_tables || ws.Double_Click_Auto_Size);
}

TEST_F(SettingsTest, ValuesAreReadByName) {
    // The elements stand in another order than the one used for saving, so a reader that went by
    // position would mix them up.
    read(settingsWith("<readback>0</readback><updateoption>2</updateoption><ipaddress>10.1.2.3</ipaddress>",
                      "<lastinternet><Double_Click_Auto_Size>1</Double_Click_Auto_Size><enable_internet>1"
                      "</enable_internet><enable_update>0</enable_update><enable_jump_field_tables>1"
                      "</enable_jump_field_tables></lastinternet>"));
    EXPECT_EQ(ws.projectname, "Plant_A");
    EXPECT_EQ(ws.ipaddress, "10.1.2.3");
    EXPECT_EQ(ws.updateoption, 2);
    EXPECT_FALSE(ws.readback);
    EXPECT_EQ(ws.language, "Italiano");
    EXPECT_TRUE(ws.enable_internet);
    EXPECT_FALSE(ws.enable_update);
    EXPECT_TRUE(ws.enable_jump_field_tables);
    EXPECT_TRUE(ws.Double_Click_Auto_Size);
}

// The text is judged as a number: "0" and "$0" are zero and switch it off. What is no number, such
// as "abc", an empty element or a missing one, counts as on, and so does any other number, such as
// -3.
TEST_F(SettingsTest, ReadBackIsOnUnlessTheTextIsZero) {
    const struct {
        const char* element;
        bool expected;
    } cases[] = {
        {"", true},  // no readback element
        {"<readback>abc</readback>", true},
        {"<readback>0</readback>", false},
        {"<readback>1</readback>", true},
        {"<readback>-3</readback>", true},
        {"<readback>$0</readback>", false},
        {"<readback></readback>", true},
    };
    for (const auto& c : cases) {
        read(settingsWith(std::string("<ipaddress>1.2.3.4</ipaddress>") + c.element, ""));
        EXPECT_EQ(ws.readback, c.expected) << c.element;
    }
}

// Unlike readback, these switches compare the text itself: "01" and " 1" equal one as numbers but
// leave the switch off.
TEST_F(SettingsTest, SwitchesAreOnOnlyForTheExactTextOne) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"1", true}, {"true", false}, {" 1", false}, {"1 ", false}, {"01", false}, {"", false}};
    for (const auto& c : cases) {
        read(settingsWith("", std::string("<lastinternet><enable_internet>") + c.text +
                                  "</enable_internet></lastinternet>"));
        EXPECT_EQ(ws.enable_internet, c.expected) << '"' << c.text << '"';
    }
}

TEST_F(SettingsTest, MissingGroupsTakeTheirDefaultsAlone) {
    // The address is kept as written; 300 is out of range for an IPv4 part, yet reading doesn't
    // check it.
    read(settingsWith("<ipaddress>10.0.0.300</ipaddress>", ""));
    EXPECT_EQ(ws.ipaddress, "10.0.0.300");
    EXPECT_EQ(ws.updateoption, 0);
    EXPECT_TRUE(ws.readback);
    EXPECT_EQ(ws.language, "Italiano");
    EXPECT_FALSE(ws.enable_internet || ws.enable_update || ws.enable_jump_field_tables || ws.Double_Click_Auto_Size);
}

TEST_F(SettingsTest, UpdateOptionThatIsNotANumberIsZero) {
    read(settingsWith("<updateoption>two</updateoption>", ""));
    EXPECT_EQ(ws.updateoption, 0);
    // A number is taken over without a range check, so code that uses updateoption can meet values
    // such as 7.
    read(settingsWith("<updateoption>7</updateoption>", ""));
    EXPECT_EQ(ws.updateoption, 7);
}

TEST_F(SettingsTest, DocumentThatIsNotWellFormedIsTreatedAsMissing) {
    // Both values differ from those of a new Workspace, so the checks at the end can tell "kept"
    // from "reset".
    ws.updateoption = 2;
    ws.readback = true;
    // The root is never closed. The lastproj group inside is complete, yet "X" must not be taken:
    // a broken document is dropped whole, and project, address and language fall back to their
    // defaults.
    read("<Conf_Settings><lastproj><projectname>X</projectname></lastproj>");
    EXPECT_EQ(ws.projectname, "");
    EXPECT_EQ(ws.ipaddress, "192.168.2.205");
    EXPECT_EQ(ws.language, "English");
    EXPECT_EQ(ws.updateoption, 2);  // kept
    EXPECT_TRUE(ws.readback);       // kept
}

TEST_F(SettingsTest, DeclarationOrCommentBeforeTheRootIsPassedOver) {
    read("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- edited by hand -->\n" +
         settingsWith("<ipaddress>10.9.8.7</ipaddress>", ""));
    EXPECT_EQ(ws.projectname, "Plant_A");
    EXPECT_EQ(ws.ipaddress, "10.9.8.7");
}

TEST_F(SettingsTest, SavedDocumentHasEveryValueInOrder) {
    // These values are chosen to be easily damaged: markup characters that need escaping, leading
    // zeros in the address that must not be normalised, and a negative option.
    ws.projectname = "Plant <A> & B";
    ws.ipaddress = "192.168.002.205";
    ws.updateoption = -1;
    ws.readback = true;
    ws.language = "English";
    ws.enable_update = true;
    ws.Double_Click_Auto_Size = true;
    std::string error;
    ASSERT_TRUE(Save_Setting(ws, error)) << error;
    // The exact text fixes order and form: switches are "1" or "0", and nothing is left out when
    // empty. All five project slots are written for an empty list, and an editor without a place
    // gets an empty element beside its map flag.
    EXPECT_EQ(readText(dir.path() / "Raduvaviri.xml"),
              "<Conf_Settings><lastproj><projectname>Plant &lt;A&gt; &amp; B</projectname></lastproj>"
              "<lastipadd><ipaddress>192.168.002.205</ipaddress><updateoption>-1</updateoption>"
              "<readback>1</readback></lastipadd><lastlang><language>English</language></lastlang>"
              "<lastinternet><enable_internet>0</enable_internet><enable_update>1</enable_update>"
              "<enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>1"
              "</Double_Click_Auto_Size></lastinternet>"
              "<recentproj><project1></project1><project2></project2><project3></project3><project4></project4>"
              "<project5></project5></recentproj><lastport><serialport></serialport></lastport><lastwindows>"
              "<receive_editor></receive_editor><receive_map>0</receive_map><transmit_editor></transmit_editor>"
              "<transmit_map>0</transmit_map></lastwindows></Conf_Settings>");

    // A second Workspace makes sure the values come from the file and not from ws.
    Workspace back;
    setUpFolders(back, dir.path());
    readSettings(back);
    EXPECT_EQ(back.projectname, ws.projectname);
    EXPECT_EQ(back.ipaddress, ws.ipaddress);
    EXPECT_EQ(back.updateoption, -1);
    EXPECT_TRUE(back.readback);
    EXPECT_TRUE(back.enable_update);
    EXPECT_TRUE(back.Double_Click_Auto_Size);
    // Read back and saved again, the document keeps its bytes.
    EXPECT_EQ(settingsDocumentText(back), readText(dir.path() / "Raduvaviri.xml"));
}

TEST_F(SettingsTest, SaveFailureGivesTheReasonAndKeepsTheOldFile) {
    // A folder in the way of the settings file cannot be replaced.
    fs::create_directory(dir.path() / "Raduvaviri.xml");
    std::string error;
    EXPECT_FALSE(Save_Setting(ws, error));
    // The reason must name the file, so that a user can tell what couldn't be written.
    EXPECT_NE(error.find("Raduvaviri.xml"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(dir.path() / "Raduvaviri.xml"));
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    // The four are MASTER, PROJECTS, LANGUAGE and the folder named Raduvaviri.xml; a fifth would
    // be a leftover temporary file.
    EXPECT_EQ(entries, 4);
}

TEST_F(SettingsTest, LastProjectIsReopenedOnlyWhenItsFolderExists) {
    ws.projectname = "Plant_A";
    // PROJECTS has no "Plant_A" yet, so nothing opens, but the name stays in the settings and
    // works again once the folder is back.
    reopenLastProject(ws);
    EXPECT_TRUE(ws.Project_Dir.empty());
    EXPECT_EQ(ws.projectname, "Plant_A");

    fs::create_directories(ws.Projects_Dir / "Plant_A");
    reopenLastProject(ws);
    EXPECT_EQ(ws.Project_Dir, ws.Projects_Dir / "Plant_A");
    // Reopening is checked for Project_Dir; Set_Files() then derives the five document paths from
    // that folder, so it has to come after.
    Set_Files(ws);
    EXPECT_EQ(ws.File_ParGen, ws.Projects_Dir / "Plant_A" / "ParGen.xml");
    EXPECT_EQ(ws.File_Receive_Frame, ws.Projects_Dir / "Plant_A" / "Receive_Frame.xml");
    EXPECT_EQ(ws.File_Receive_Info, ws.Projects_Dir / "Plant_A" / "Receive_Info.xml");
    EXPECT_EQ(ws.File_Send_Frame, ws.Projects_Dir / "Plant_A" / "Send_Frame.xml");
    EXPECT_EQ(ws.File_Send_Info, ws.Projects_Dir / "Plant_A" / "Send_Info.xml");
}

// A name from the settings file that would leave PROJECTS counts as no project,
// even when the folder it points at exists; the setting itself is kept.
TEST_F(SettingsTest, UnsafeLastProjectNameOpensNoProject) {
    // Each case pairs a stored name with the folder it would lead to if simply joined to PROJECTS.
    struct Case {
        const char* name;
        fs::path existing;  // the folder the name reaches, made to exist
        bool opens;
    };
    // Copied because the table below joins several paths to it.
    const fs::path projects = ws.Projects_Dir;
    const Case cases[] = {
        {"/etc", "/etc", false},
        {"..", dir.path(), false},
        {"../x", dir.path() / "x", false},
        {"a/b", projects / "a" / "b", false},
        {"a\\b", projects / "a\\b", false},
        {"C:\\x", projects / "C:\\x", false},
        {"Plant_B", projects / "Plant_B", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target has to exist, or the missing folder alone would explain a refusal. For "/etc"
        // on Linux nothing is made, as it is already there.
        fs::create_directories(c.existing);
        ws.projectname = c.name;
        // An old folder is planted so that a refused name has to clear it; otherwise the project
        // opened before would still count as open.
        ws.Project_Dir = "stale";
        reopenLastProject(ws);
        EXPECT_EQ(ws.projectOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(ws.Project_Dir, c.existing);
        }
        EXPECT_EQ(ws.projectname, c.name);
        // A refused name is still written out as it was read, so saving the settings doesn't erase
        // it.
        EXPECT_NE(settingsDocumentText(ws).find(std::string("<projectname>") + c.name + "</projectname>"),
                  std::string::npos);
    }
}
