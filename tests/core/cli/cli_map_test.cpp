// raduvaviri-cli map end to end: the built program is run on small projects.
#include "tool_run.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

// Starts the built program as a separate process. The tests see no more of it than its exit code
// and what it wrote to standard output and standard error, so every expectation in these tests is
// on those three.
ToolRun runCli(const std::vector<std::string>& args) { return runTool(RADUVAVIRI_CLI, args); }

// Net_In 4 and Net_Out 3: small areas to print whole.
const std::string ParGen_Document = parGen(
    "<Hardware_Type>0</Hardware_Type><CAN_Type>0</CAN_Type><Net_Dev_Id>5</Net_Dev_Id><Net_In>4</Net_In>"
    "<Net_Out>3</Net_Out>");

// The documents are given in the order general parameters, receive frame, receive info, send
// frame, send info. An empty place in that list leaves the document out of the project.
struct MapCase {
    const char* name;
    Documents docs;
    int exitCode;
    std::string out;
    // GoogleTest finds this friend by argument-dependent lookup and prints the name where it would
    // otherwise dump the bytes of the whole case.
    friend void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }
};

class CliMap : public ::testing::TestWithParam<MapCase> {};

// The output is compared whole, so a change of wording, indentation or order in the map has to be
// carried into the table of cases below.
TEST_P(CliMap, PrintsBothAreasAndExitsByTheFindings) {
    const MapCase& c = GetParam();
    TempProject project(c.docs);
    const ToolRun run = runCli({"map", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    // Findings belong to the map and go to standard output; even the case with errors leaves
    // standard error empty.
    EXPECT_EQ(run.err, "");
}

// In CleanProject the receive row 1 writes positions 2 and 0 of three, which leaves 1 free; the
// disabled row names position 2 as well and causes no conflict. On the transmit side three bytes
// read position 3: it counts once as used and is no conflict, since sharing matters just where
// bytes are written. In WarningsAndErrors Byte2 lies beyond Dim 1, so position 1 stays free, and
// Byte1 at 4 is an error because Net_In 4 allows 0 to 3.
const MapCase mapCases[] = {
    {"EmptyProjectHasTheDefaultAreas",
     {},
     0,
     "Net_Out (receive rules, 455 bytes; used 0, free 455, conflicts 0)\n  free: 0-454\n"
     "Net_In (transmit rules, 455 bytes; used 0, free 455, conflicts 0)\n  free: 0-454\n"},
    {"CleanProject",
     {ParGen_Document, receiveFrame(R"x(<row COBID="1" Dim="2" Byte1="2" Byte2="0"/><row Enable="N" COBID="1" Dim="1" Byte1="2"/>)x"),
      {}, sendFrame(R"x(<row COBID="1" Dim="2" Byte1="3" Byte2="3"/><row COBID="2" Dim="1" Byte1="3"/>)x"), {}},
     0,
     "Net_Out (receive rules, 3 bytes; used 2, free 1, conflicts 0)\n"
     "  0: row 1 Byte2\n"
     "  2: row 1 Byte1\n"
     "  free: 1\n"
     "Net_In (transmit rules, 4 bytes; used 1, free 3, conflicts 0)\n"
     "  3: row 1 Byte1, row 1 Byte2, row 2 Byte1\n"
     "  free: 0-2\n"},
    {"WarningsAndErrors",
     {ParGen_Document, receiveFrame(R"x(<row COBID="1" Dim="1" Byte1="0"/><row COBID="2" Dim="1" Byte1="0" Byte2="1"/>)x"), {},
      sendFrame(R"x(<row COBID="9" Dim="1" Byte1="4"/><row COBID="9" Dim="1" Byte1="None"/>)x"), {}},
     1,
     "Net_Out (receive rules, 3 bytes; used 1, free 2, conflicts 1)\n"
     "  0: row 1 Byte1, row 2 Byte1  (conflict)\n"
     "  free: 1-2\n"
     "  warning: Warning row 1!! Byte1 writes the DeviceNet position 0, which row 2 writes too with its Byte1\n"
     "  warning: Warning row 2!! Byte1 writes the DeviceNet position 0, which row 1 writes too with its Byte1\n"
     "  warning: Warning row 2!! Byte2 is beyond the Dimension: its position is not used\n"
     "Net_In (transmit rules, 4 bytes; used 0, free 4, conflicts 0)\n"
     "  free: 0-3\n"
     "  error: Error row 1!! Byte1 must be between 0 and 3 or None\n"
     "  warning: Warning row 1!! The same CobID and identifier length as row 2: only one of the two rules takes effect\n"
     "  warning: Warning row 2!! The same CobID and identifier length as row 1: only one of the two rules takes effect\n"},
};

// The lambda makes the case name the last part of the test name, so the names must be unique in
// the table and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Cases, CliMap, ::testing::ValuesIn(mapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliMap, JsonHoldsTheSameMap) {
    TempProject project({ParGen_Document, receiveFrame(R"x(<row COBID="1" Dim="1" Byte1="1"/>)x"), {}, {}, {}});
    const ToolRun run = runCli({"map", "--json", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // Searching backwards from index 0 can match at index 0 alone, so this is a test for a prefix.
    // With position 1 used out of three, the free ranges are [0,0] and [2,2]: both ends of a range
    // are inclusive. The rest of the transmit part is left unchecked.
    EXPECT_EQ(run.out.rfind("{\"receive\":{\"area\":\"Net_Out\",\"size\":3,\"used\":1,\"free\":2,\"positions\":["
                            "{\"position\":1,\"conflict\":false,\"bytes\":[{\"row\":1,\"byte\":1}]}],"
                            "\"freeRanges\":[[0,0],[2,2]],\"findings\":[]},\"transmit\":{\"area\":\"Net_In\",\"size\":4",
                            0),
              0u)
        << run.out;
}

// The row element is left open, so the send document is not well formed. The map is then replaced
// by one line about that document.
TEST(CliMap, ADocumentThatCannotBeReadIsReportedAsCheckReportsIt) {
    TempProject project({ParGen_Document, {}, {}, "<Transmit_Frames><row COBID=\"1\"></Transmit_Frames>", {}});
    const ToolRun map = runCli({"map", pathText(project.dir())});
    const ToolRun check = runCli({"check", pathText(project.dir())});
    EXPECT_EQ(map.exitCode, 1);
    EXPECT_EQ(map.err, "");
    // An assertion that stops the test here keeps the comparison with the output of check below to
    // a single complete line.
    ASSERT_EQ(std::count(map.out.begin(), map.out.end(), '\n'), 1) << map.out;
    EXPECT_EQ(map.out.rfind("Send_Frame.xml: ", 0), 0u) << map.out;
    // The map output has to be the beginning of what check prints; check may print further lines
    // after it.
    EXPECT_EQ(check.out.substr(0, map.out.size()), map.out);
}

// The last case shows that --json is tied to the command: map accepts it and check refuses it.
TEST(CliMap, WrongArgumentsExitWithTwo) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"map"}, "map takes one PROJECT_DIR"},
        {{"map", ".", "."}, "map takes one PROJECT_DIR"},
        {{"map", "--xml", "."}, "unknown option \"--xml\""},
        {{"map", "/nonexistent/raduvaviri/project"}, "does not exist"},
        {{"check", "--json", "."}, "unknown option \"--json\""},
    };
    for (const auto& [args, part] : cases) {
        const ToolRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
        // A usage error leaves standard output empty, so a script reading the map or its JSON gets
        // no stray text.
        EXPECT_EQ(run.out, "");
    }
    const ToolRun help = runCli({"--help"});
    EXPECT_NE(help.out.find("map PROJECT_DIR [--json]"), std::string::npos) << help.out;
}

}  // namespace
