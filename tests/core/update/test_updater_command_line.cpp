/*
 * Checks how an update selection, a port or address and the workspace folders become the parameter
 * text handed to an updater program. The first tests compare finished texts for both transports in
 * both styles, while the workspace overloads run only in the style of the platform being built.
 * The folder tests then split built texts again and compare the result with what
 * fitsInParameterText and folderUnfitForUpdater say. The last test covers the way back from a
 * saved address to four boxes.
 */
#include <gtest/gtest.h>

#include "model/workspace.h"
#include "texts/utf8_path.h"
#include "update/command_line_arguments.h"
#include "update/updater_command_line.h"

using namespace raduvaviri;

namespace {

// One row gives the selected item, whether read-back is ticked, and the token run expected after
// the prefix, including its closing blank.
struct TokenCase {
    int item;
    bool readBack;
    const char* tokens;
};

// Tokens go by position: firmware write, firmware read-back, configuration write, configuration
// read-back, with NO for a step left out. Item 0 chooses both writes, 1 the firmware, 2 the
// configuration. Read-back fills a place only behind a chosen write, so item 2 with read-back
// gives NO NO PW PR. The closing blank lets the next argument follow directly.
const TokenCase Token_Cases[] = {
    {0, true, "FW FR PW PR "},  {0, false, "FW NO PW NO "}, {1, true, "FW FR NO NO "},
    {1, false, "FW NO NO NO "}, {2, true, "NO NO PW PR "},  {2, false, "NO NO PW NO "},
    // None selected (a saved option outside 0 to 2): no tokens at all.
    {-1, true, ""},             {-1, false, ""},            {3, true, ""},
};

TEST(UpdateOptions, AppendsTheTokensOfTheTable) {
    for (const auto& c : Token_Cases) {
        SCOPED_TRACE("item " + std::to_string(c.item) + (c.readBack ? " read back" : ""));
        // The "X " in front must survive, which shows that the tokens are appended to the text
        // passed in.
        EXPECT_EQ(Update_Options("X ", c.item, c.readBack), std::string("X ") + c.tokens);
    }
}

// The serial text names the bin folder, not a file, so a separator stands right before the closing
// quote.
TEST(UpdaterParameterText, SerialWindowsExample) {
    EXPECT_EQ(serialParameterText("COM3", 0, true, "C:\\Conf\\MASTER", "C:\\Conf\\PROJECTS\\Plant_A", Windows_Updater_Style),
              "\\\\.\\COM3 FW FR PW PR \"C:\\Conf\\MASTER\\sim43916.sim\" \"C:\\Conf\\PROJECTS\\Plant_A\\bin\\\"");
}

// The TCP text differs from the serial one in three ways: port 2007 follows the address, the
// firmware file is sim43916K.sim, and the last argument is the full path of bank2.bin.
TEST(UpdaterParameterText, TcpWindowsExample) {
    EXPECT_EQ(tcpParameterText("192.168.2.205", 1, false, "C:\\Conf\\MASTER", "C:\\Conf\\PROJECTS\\Plant_A",
                               Windows_Updater_Style),
              "192.168.2.205 2007 FW NO NO NO \"C:\\Conf\\MASTER\\sim43916K.sim\" "
              "\"C:\\Conf\\PROJECTS\\Plant_A\\bin\\bank2.bin\"");
}

TEST(UpdaterParameterText, SerialLinuxExample) {
    EXPECT_EQ(serialParameterText("ttyUSB0", 0, true, "/opt/conf/MASTER", "/opt/conf/PROJECTS/Plant_A", Linux_Updater_Style),
              "/dev/ttyUSB0 FW FR PW PR \"/opt/conf/MASTER/sim43916.sim\" \"/opt/conf/PROJECTS/Plant_A/bin/\"");
}

TEST(UpdaterParameterText, TcpLinuxExample) {
    EXPECT_EQ(tcpParameterText("192.168.2.205", 1, false, "/opt/conf/MASTER", "/opt/conf/PROJECTS/Plant_A",
                               Linux_Updater_Style),
              "192.168.2.205 2007 FW NO NO NO \"/opt/conf/MASTER/sim43916K.sim\" \"/opt/conf/PROJECTS/Plant_A/bin/bank2.bin\"");
}

TEST(UpdaterParameterText, NoPortLeavesThePrefixBeforeTheBlank) {
    // Five characters cover the four of the device prefix and the blank, so nothing may slip in
    // between when the port is empty.
    EXPECT_EQ(serialParameterText("", 2, false, "C:\\Conf\\MASTER", "C:\\P", Windows_Updater_Style).substr(0, 5),
              "\\\\.\\ ");
    EXPECT_EQ(serialParameterText("", 2, false, "/c/MASTER", "/c/P", Linux_Updater_Style).substr(0, 6), "/dev/ ");
}

TEST(UpdaterParameterText, NoOperationGivesNoTokens) {
    // The token run vanishes together with its blanks: a single blank separates the port from the
    // first quoted path.
    EXPECT_EQ(serialParameterText("COM1", -1, true, "C:\\M", "C:\\P", Windows_Updater_Style),
              "\\\\.\\COM1 \"C:\\M\\sim43916.sim\" \"C:\\P\\bin\\\"");
    EXPECT_EQ(tcpParameterText("10.1.2.3", -1, true, "/m", "/p", Linux_Updater_Style),
              "10.1.2.3 2007 \"/m/sim43916K.sim\" \"/p/bin/bank2.bin\"");
}

TEST(UpdaterParameterText, AddressAsTyped) {
    // Leading zeros and all: the updater gets the boxes' texts.
    const std::string address = joinIpAddress("192", "168", "002", "205");
    EXPECT_EQ(address, "192.168.002.205");
    // 21 characters are the 15 of the address, a blank, the four of the port number and the
    // closing blank.
    EXPECT_EQ(tcpParameterText(address, 2, true, "/m", "/p", Linux_Updater_Style).substr(0, 21), "192.168.002.205 2007 ");
}

TEST(UpdaterParameterText, FromTheWorkspaceInTheNativeStyle) {
    Workspace ws;
#ifdef _WIN32
    // Folders joined with "\" whatever separators the program folder came with.
    ws.Program_Dir = "C:/Conf";
    // The members are set one by one because the parameter text takes its folders from them.
    ws.Master_Dir = ws.Program_Dir / "MASTER";
    ws.Projects_Dir = ws.Program_Dir / "PROJECTS";
    ws.Project_Dir = ws.Projects_Dir / "Plant_A";
    EXPECT_EQ(serialParameterText(ws, "COM3", 0, true),
              "\\\\.\\COM3 FW FR PW PR \"C:\\Conf\\MASTER\\sim43916.sim\" \"C:\\Conf\\PROJECTS\\Plant_A\\bin\\\"");
    EXPECT_EQ(tcpParameterText(ws, "192.168.2.205", 1, false),
              "192.168.2.205 2007 FW NO NO NO \"C:\\Conf\\MASTER\\sim43916K.sim\" "
              "\"C:\\Conf\\PROJECTS\\Plant_A\\bin\\bank2.bin\"");
    // make_preferred turns the remaining "/" of "C:/Conf" into "\" so that the comparison does not
    // depend on how the path was joined.
    EXPECT_EQ(pathText(serialUpdaterPath(ws).make_preferred()), "C:\\Conf\\Ser_43916_Update.exe");
    EXPECT_EQ(pathText(tcpUpdaterPath(ws).make_preferred()), "C:\\Conf\\TCP_43916_Update.exe");
#else
    ws.Program_Dir = "/opt/conf";
    ws.Master_Dir = ws.Program_Dir / "MASTER";
    ws.Projects_Dir = ws.Program_Dir / "PROJECTS";
    ws.Project_Dir = ws.Projects_Dir / "Plant_A";
    EXPECT_EQ(serialParameterText(ws, "ttyS1", 1, true),
              "/dev/ttyS1 FW FR NO NO \"/opt/conf/MASTER/sim43916.sim\" \"/opt/conf/PROJECTS/Plant_A/bin/\"");
    EXPECT_EQ(tcpParameterText(ws, "127.0.0.1", 0, false),
              "127.0.0.1 2007 FW NO PW NO \"/opt/conf/MASTER/sim43916K.sim\" \"/opt/conf/PROJECTS/Plant_A/bin/bank2.bin\"");
    EXPECT_EQ(serialUpdaterPath(ws), std::filesystem::path("/opt/conf/Ser_43916_Update"));
    EXPECT_EQ(tcpUpdaterPath(ws), std::filesystem::path("/opt/conf/TCP_43916_Update"));
#endif
}

// A folder is accepted exactly when the updater, splitting the parameter text
// into arguments, gets the folder back whole.
TEST(UpdaterParameterText, FolderFitsWhenTheSplitGivesItBack) {
    // Blanks, tabs, apostrophes and backslashes are tried beside double quotes in several places,
    // also doubled and behind a backslash.
    const char* folders[] = {
        "/opt/conf",   "/opt/my conf",    "/opt/it's",      "/opt/a\\b",      "/opt/a\\",
        "/opt/tab\tx", "/opt/q\"uote",   "/opt/\"",       "/opt/two\"\"s",  "/opt/x\\\"y",
        "\"/opt",      "/opt/\" FW NO",
    };
    for (const std::string folder : folders) {
        SCOPED_TRACE(folder);
        const std::string master = folder + "/MASTER";
        const std::string project = folder + "/PROJECTS/P";
        const std::vector<std::string> serial =
            splitCommandLine(serialParameterText("ttyS0", 0, true, master, project, Linux_Updater_Style));
        const std::vector<std::string> tcp =
            splitCommandLine(tcpParameterText("10.0.0.1", 2, false, master, project, Linux_Updater_Style));
        // Serial gives seven arguments (device, four tokens, two paths), TCP eight because of the
        // port. The sizes are compared first, so that a text split into too few pieces is never
        // indexed past its end.
        const bool intact = serial.size() == 7 && serial[5] == master + "/sim43916.sim" && serial[6] == project + "/bin/" &&
                            tcp.size() == 8 && tcp[6] == master + "/sim43916K.sim" &&
                            tcp[7] == project + "/bin/bank2.bin";
        // Equality checks both directions: a folder that breaks the split must be rejected, and
        // one that comes back whole must not be.
        EXPECT_EQ(fitsInParameterText(master) && fitsInParameterText(project), intact);
    }
}

TEST(UpdaterParameterText, UnfitFolderOfTheWorkspaceIsNamed) {
    struct Case {
        const char* programDir;
        const char* project;
        std::optional<std::string> unfit;  // relative to the program folder
    };
    const Case cases[] = {
        {"conf", "Plant_A", std::nullopt},
        {"co\"nf", "Plant_A", "MASTER"},
        {"conf", "Pl\"ant", "PROJECTS/Pl\"ant"},
        {"\"conf\"", "Plant_A", "MASTER"},  // the first of the two is named
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.programDir) + " " + c.project);
        Workspace ws;
        ws.Program_Dir = std::filesystem::path("/opt") / c.programDir;
        ws.Master_Dir = ws.Program_Dir / "MASTER";
        ws.Projects_Dir = ws.Program_Dir / "PROJECTS";
        ws.Project_Dir = ws.Projects_Dir / c.project;
        const std::optional<std::string> unfit = folderUnfitForUpdater(ws);
        // This has to stop the test on a mismatch, since c.unfit is dereferenced below whenever a
        // folder was named.
        ASSERT_EQ(unfit.has_value(), c.unfit.has_value());
        if (unfit) {
            EXPECT_EQ(*unfit, pathText((ws.Program_Dir / *c.unfit).make_preferred()));
        }
    }
}

TEST(SplitIpAddress, FillsTheBoxesOnlyFromFourBytes) {
    struct Case {
        const char* saved;
        std::optional<std::array<std::string, 4>> boxes;
    };
    using Boxes = std::array<std::string, 4>;
    // Blanks around a part are dropped but leading zeros stay, so "002" is kept as typed. A part
    // above 255, an empty part, a sign or a wrong number of parts leaves the boxes unfilled.
    const Case cases[] = {
        {"192.168.2.205", Boxes{"192", "168", "2", "205"}},
        {" 10 . 0 .1. 7 ", Boxes{"10", "0", "1", "7"}},
        {"192.168.002.205", Boxes{"192", "168", "002", "205"}},
        {"10.0.0.300", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},  // the fourth part is "4.5"
        {"1.2..4", std::nullopt},
        {"a.b.c.d", std::nullopt},
        {"-1.2.3.4", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        EXPECT_EQ(splitIpAddress(c.saved), c.boxes);
    }
}

}  // namespace
