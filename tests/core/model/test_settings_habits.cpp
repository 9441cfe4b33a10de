// The settings a newer program keeps beside the first version's nine: the
// recent projects, the last serial port and the rule editors' places.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/recent_projects.h"
#include "model/workspace.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using namespace raduvaviri;

namespace {

using raduvaviri::test::readText;

// The first version's nine values, as a document of that version holds them.
const std::string First_Version_Values =
    "<lastproj><projectname>Plant_A</projectname></lastproj>"
    "<lastipadd><ipaddress>10.1.2.3</ipaddress><updateoption>2</updateoption><readback>0</readback></lastipadd>"
    "<lastlang><language>Italiano</language></lastlang>"
    "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
    "<enable_jump_field_tables>1</enable_jump_field_tables><Double_Click_Auto_Size>0</Double_Click_Auto_Size>"
    "</lastinternet>";

// ws is the side that gets saved; documents are loaded into a separate Workspace by read(), so a
// value can't seem to be read when it was merely left in ws.
class SettingsHabits : public ::testing::Test {
protected:
    void SetUp() override { setUpFolders(ws, dir.path()); }
    // Puts the document in place of the settings file and loads it into a fresh Workspace.
    // setUpFolders() comes before readSettings(), as it ties the new Workspace to the folder that
    // holds the file.
    Workspace read(const std::string& document) {
        std::ofstream(dir.path() / "Raduvaviri.xml", std::ios::binary) << document;
        Workspace back;
        setUpFolders(back, dir.path());
        readSettings(back);
        return back;
    }
    // These are the values of First_Version_Values, several of them unlike the defaults, so a
    // group that was skipped would be noticed.
    void expectFirstVersionValues(const Workspace& back) {
        EXPECT_EQ(back.projectname, "Plant_A");
        EXPECT_EQ(back.ipaddress, "10.1.2.3");
        EXPECT_EQ(back.updateoption, 2);
        EXPECT_FALSE(back.readback);
        EXPECT_EQ(back.language, "Italiano");
        EXPECT_TRUE(back.enable_internet);
        EXPECT_FALSE(back.enable_update);
        EXPECT_TRUE(back.enable_jump_field_tables);
        EXPECT_FALSE(back.Double_Click_Auto_Size);
    }
    raduvaviri::test::TempFolder dir;
    Workspace ws;
};

TEST_F(SettingsHabits, NewValuesMakeTheRoundTrip) {
    ws.recentProjects = {"Plant_A", "Plant B", "Zeta"};
    ws.serialport = "/dev/ttyUSB1";
    // A place is left, top, width and height, followed by whether the map is open. The negative
    // left edge and the two different map flags show that signs survive and that the editors don't
    // share their values.
    ws.receiveEditorPlace = {{-40, 25, 1100, 700}, true};
    ws.transmitEditorPlace = {{300, 200, 900, 640}, false};
    std::string error;
    ASSERT_TRUE(Save_Setting(ws, error)) << error;
    // The saved bytes pass through read(), which writes them back unchanged and loads them into an
    // empty Workspace.
    const Workspace back = read(readText(dir.path() / "Raduvaviri.xml"));
    EXPECT_EQ(back.recentProjects, ws.recentProjects);
    EXPECT_EQ(back.serialport, ws.serialport);
    EXPECT_EQ(back.receiveEditorPlace, ws.receiveEditorPlace);
    EXPECT_EQ(back.transmitEditorPlace, ws.transmitEditorPlace);
}

TEST_F(SettingsHabits, AnOlderReaderFindsTheFirstVersionsDocumentInsideTheNewOne) {
    ws.projectname = "Plant_A";
    ws.ipaddress = "10.1.2.3";
    ws.updateoption = 2;
    ws.language = "Italiano";
    // The fields not set here, readback, enable_update and Double_Click_Auto_Size, keep their
    // initial false and come out as the "0" in First_Version_Values.
    ws.enable_internet = ws.enable_jump_field_tables = true;
    ws.recentProjects = {"Plant_A"};
    ws.serialport = "COM3";
    ws.receiveEditorPlace = {{1, 2, 3, 4}, true};
    const std::string saved = settingsDocumentText(ws);
    // The first version's groups come first and whole; the groups after them
    // hold names an older reader never looks up.
    EXPECT_EQ(saved.rfind("<Conf_Settings>" + First_Version_Values + "<recentproj>", 0), 0u) << saved;
    // Cutting off the compared beginning leaves the newer groups, whose order is then pinned:
    // recentproj, lastport, lastwindows.
    const std::string after = saved.substr(("<Conf_Settings>" + First_Version_Values).size());
    EXPECT_NE(after.find("</recentproj><lastport>"), std::string::npos) << after;
    EXPECT_NE(after.find("</lastport><lastwindows>"), std::string::npos) << after;
    EXPECT_TRUE(after.ends_with("</lastwindows></Conf_Settings>")) << after;
}

// Values are found by group and element name, not by position: lastwindows stands before the old
// groups here and must be read all the same, while futuregroup is passed over.
TEST_F(SettingsHabits, ElementsAnOlderProgramDoesNotKnowChangeNoOtherValue) {
    // New elements everywhere: in new groups, inside old groups, before them.
    const Workspace back = read("<Conf_Settings><lastwindows><receive_editor>1,2,300,400</receive_editor>"
                                "</lastwindows>" + First_Version_Values +
                                "<recentproj><project1>Zeta</project1></recentproj><lastport><serialport>COM4"
                                "</serialport></lastport><futuregroup><x>1</x></futuregroup></Conf_Settings>");
    expectFirstVersionValues(back);
    EXPECT_EQ(back.recentProjects, std::vector<std::string>{"Zeta"});
    EXPECT_EQ(back.serialport, "COM4");
    EXPECT_EQ(back.receiveEditorPlace.window, (WindowPlace{1, 2, 300, 400}));
}

TEST_F(SettingsHabits, AFirstVersionDocumentLoadsAsBeforeWithTheNewValuesEmpty) {
    ws.recentProjects = {"Left over"};
    const Workspace back = read("<Conf_Settings>" + First_Version_Values + "</Conf_Settings>");
    expectFirstVersionValues(back);
    EXPECT_TRUE(back.recentProjects.empty());
    EXPECT_EQ(back.serialport, "");
    // Without a stored place, kept() is false, which tells "nothing remembered" from a real window
    // position.
    EXPECT_FALSE(back.receiveEditorPlace.window.kept());
    EXPECT_FALSE(back.receiveEditorPlace.mapOpen);
    EXPECT_FALSE(back.transmitEditorPlace.window.kept());
}

// Follow the slots: project1 gives "A"; project2 ".." and project4 "sub/dir" are unsafe; project3
// "a" repeats "A" in another letter case; project5 gives "B". project6 lies beyond the five slots,
// and a refused slot isn't refilled from it or from a second element of the same name.
TEST_F(SettingsHabits, RecentProjectsReadAreSafeUniqueAndAtMostFive) {
    const Workspace back = read(
        "<Conf_Settings><recentproj><project1>A</project1><project2>..</project2><project3>a</project3>"
        "<project4>sub/dir</project4><project5>B</project5><project6>C</project6><project1>D</project1>"
        "<project4>CON</project4></recentproj></Conf_Settings>");
    // Only the first element of each name is read: project1 "A", project5 "B".
    EXPECT_EQ(back.recentProjects, (std::vector<std::string>{"A", "B"}));
}

struct PlaceCase {
    const char* text;
    // The place expected after reading; {} stands for a text that is refused as a whole.
    WindowPlace place;
};

// A refused text leaves no partial place: "10,20,800" doesn't keep its first three numbers, and
// "10,20,800,600,5" isn't cut to four. Left and top may be negative, but a width of 0 or a height
// of -1 refuses the place. Blanks before a number do no harm.
TEST_F(SettingsHabits, APlaceIsFourIntegersWithASize) {
    const PlaceCase cases[] = {
        {"10,20,800,600", {10, 20, 800, 600}},
        {"-1280,-5,640,480", {-1280, -5, 640, 480}},  // a screen left of and above the primary one
        {" 10, 20, 800, 600", {10, 20, 800, 600}},
        {"10,20,0,600", {}},
        {"10,20,800,-1", {}},
        {"10,20,800", {}},
        {"10,20,800,600,5", {}},
        {"10;20;800;600", {}},
        {"a,b,c,d", {}},
        {"", {}},
    };
    for (const PlaceCase& c : cases) {
        // Names the text in any failure, since all cases share the same EXPECT line.
        SCOPED_TRACE(c.text);
        const Workspace back = read(std::string("<Conf_Settings><lastwindows><transmit_editor>") + c.text +
                                    "</transmit_editor></lastwindows></Conf_Settings>");
        EXPECT_EQ(back.transmitEditorPlace.window, c.place);
    }
}

TEST(RecentProjects, TheLastOpenedComesFirstOnceAndTheOldestLeaves) {
    std::vector<std::string> recent;
    // Each name goes to the front, so after "F" the list would hold six; the limit of five drops
    // "A", the one noted longest ago.
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) noteRecentProject(recent, name);
    EXPECT_EQ(recent, (std::vector<std::string>{"F", "E", "D", "C", "B"}));
    // Opened again, in another letter case: one folder on Windows, one entry.
    noteRecentProject(recent, "c");
    EXPECT_EQ(recent, (std::vector<std::string>{"c", "F", "E", "D", "B"}));
    // An empty or unsafe name is ignored rather than stored, so the list keeps both its length and
    // its front entry.
    noteRecentProject(recent, "");
    noteRecentProject(recent, "../elsewhere");
    EXPECT_EQ(recent.size(), Max_Recent_Projects);
    EXPECT_EQ(recent.front(), "c");
    // Forgetting also ignores letter case: "f" removes "F", and the others keep their order.
    forgetRecentProject(recent, "f");
    EXPECT_EQ(recent, (std::vector<std::string>{"c", "E", "D", "B"}));
}

}  // namespace
