// raduvaviri-cli import-dbc end to end, on a public database (cantools' foobar.dbc).
#include "tool_run.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

ToolRun runCli(const std::vector<std::string>& args) { return runTool(RADUVAVIRI_CLI, args); }

// Foo (0x12330, 8 bytes), Fum (0x12331, 5), Bar (0x12332, 4) and CanFd (0x12333,
// 64) are extended and sent by FOO (Bar by BAR too); FOOBAR (780, 8) by FIE.
const std::string Foobar = std::string(RADUVAVIRI_DBC_DIR) + "/cantools-foobar.dbc";

// Net_Out sets the end of the positions that received bytes may take: 16 allows 0 to 15. With
// Hardware_Type 1 a table may mix 11-bit and 29-bit identifiers; with 0 they must have the length
// that CAN_Type gives.
std::string parGenWith(int hardwareType, int canType, int netOut) {
    return parGen("<Hardware_Type>" + std::to_string(hardwareType) + "</Hardware_Type><CAN_Type>" +
                  std::to_string(canType) + "</CAN_Type><Net_Out>" + std::to_string(netOut) +
                  "</Net_Out><Net_In>455</Net_In>");
}

// Read as binary, so line ends stay as they are and copies can be compared byte by byte. A file
// that cannot be opened reads as empty.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(CliImportDbc, WritesTheRulesAndTheDatabaseCopyTogether) {
    if (!fs::exists(Foobar)) GTEST_SKIP() << "no " << Foobar;
    // The row already there holds positions 0 and 1, so the import starts at 2: FOOBAR takes 2 to
    // 9 and Fum 10 to 14.
    TempProject project({parGenWith(1, 0, 455),
                         receiveFrame(R"x(<row COBID="0x10" Dim="2" Byte1="0" Byte2="1"/>)x"), {}, {}, {}});
    // One message is given by name and the other by identifier; 0x12331 is Fum.
    const ToolRun run = runCli({"import-dbc", pathText(project.dir()), Foobar, "--receive", "FOOBAR", "0x12331"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Receive_Frame.xml: row 2: FOOBAR (0x30C), 8 bytes from position 2\n"
              "Receive_Frame.xml: row 3: Fum (0x12331), 5 bytes from position 10\n");
    const std::string frame = fileText(project.workspace().File_Receive_Frame);
    // The identifier length comes from the message and not from the project's CAN_Type, which is 0
    // here: 0x30C gets 11 bits and 0x12331 gets 29.
    EXPECT_NE(frame.find(R"x(COBID="0x30C" CAN_Type="2.0A (11 bits)" Dim="8")x"), std::string::npos) << frame;
    EXPECT_NE(frame.find(R"x(COBID="0x12331" CAN_Type="2.0B (29 bits)" Dim="5")x"), std::string::npos) << frame;
    // Fum's five positions, one for each byte, are kept in the info file that goes with the frame
    // table.
    EXPECT_NE(fileText(project.workspace().File_Receive_Info).find(R"x(B1="10" B2="11" B3="12" B4="13" B5="14")x"),
              std::string::npos);
    EXPECT_EQ(fileText(project.dir() / "Databases" / "cantools-foobar.dbc"), fileText(Foobar));
    // A second import of the same database keeps its copy; Foo has the
    // database's default cycle time, 100 ms.
    const ToolRun again = runCli({"import-dbc", pathText(project.dir()), Foobar, "--transmit", "--at", "100", "Foo"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    // The transmit table had no rows yet, so this is row 1, and --at sets the first position.
    EXPECT_EQ(again.out, "Send_Frame.xml: row 1: Foo (0x12330), 8 bytes from position 100\n");
    EXPECT_NE(fileText(project.workspace().File_Send_Frame).find(R"x(OnChange="N" OnTimer="Y" Time="100")x"),
              std::string::npos);
}

TEST(CliImportDbc, TheConvertersNodeChoosesTheMessages) {
    if (!fs::exists(Foobar)) GTEST_SKIP() << "no " << Foobar;
    TempProject project({parGenWith(1, 0, 455), {}, {}, {}, {}});
    // FOO sends Foo, Fum, Bar and CanFd; CanFd no rule can hold.
    const ToolRun run = runCli({"import-dbc", pathText(project.dir()), Foobar, "--transmit", "--node", "FOO"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The messages are packed without gaps: 0 to 7, 8 to 12, then from 13. CanFd is passed over
    // when a node chooses the messages, while naming it refuses the whole import, as the
    // CanFdMessage case below shows.
    EXPECT_EQ(run.out,
              "Send_Frame.xml: row 1: Foo (0x12330), 8 bytes from position 0\n"
              "Send_Frame.xml: row 2: Fum (0x12331), 5 bytes from position 8\n"
              "Send_Frame.xml: row 3: Bar (0x12332), 4 bytes from position 13\n");
}

struct RefusalCase {
    const char* name;
    std::string parGen;
    // Rows that stand in the receive table before the import; empty for a table without rows.
    std::string receiveRows;
    std::vector<std::string> messages;
    // The whole error text, compared for equality.
    std::string err;
    // googletest finds this by argument-dependent lookup and prints the case's name in place of
    // the bytes of the struct.
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class CliImportDbcRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CliImportDbcRefusal, ExitsWithOneAndWritesNothing) {
    if (!fs::exists(Foobar)) GTEST_SKIP() << "no " << Foobar;
    const RefusalCase& c = GetParam();
    // Kept so that the file can be compared afterwards with exactly what was there before the run.
    const std::string frame = receiveFrame(c.receiveRows);
    TempProject project({c.parGen, frame, {}, {}, {}});
    std::vector<std::string> args{"import-dbc", pathText(project.dir()), Foobar, "--receive"};
    args.insert(args.end(), c.messages.begin(), c.messages.end());
    const ToolRun run = runCli(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    // An import is all or nothing: even where an earlier message would fit, as Foo does in two of
    // the cases, the table must stay the same to the byte.
    EXPECT_EQ(fileText(project.workspace().File_Receive_Frame), frame);
    EXPECT_FALSE(fs::exists(project.workspace().File_Receive_Info));
    EXPECT_FALSE(fs::exists(project.dir() / "Databases" / "cantools-foobar.dbc"));
}

// In NotEnoughFreePositions, Net_Out 16 leaves positions 0 to 15 and the row holds 8. Foo fits
// into 0 to 7, then only the seven positions 9 to 15 are left for FOOBAR's eight bytes. In
// IdentifierInTheTable, 780 is the decimal spelling of 0x30C.
const RefusalCase refusalCases[] = {
    {"CanFdMessage", parGenWith(1, 0, 455), "", {"Foo", "CanFd"},
     "Nothing was imported:\nMessage CanFd (0x12333): it is longer than 8 bytes (CAN FD)\n"},
    {"NotEnoughFreePositions", parGenWith(1, 0, 16), R"x(<row COBID="1" Dim="1" Byte1="8"/>)x", {"Foo", "FOOBAR"},
     "Nothing was imported:\nMessage FOOBAR (0x30C): its bytes do not fit into the free DeviceNet positions up to 15\n"},
    {"IdentifierInTheTable", parGenWith(1, 0, 455), R"x(<row COBID="780" CAN_Type="2.0A (11 bits)" Dim="1"/>)x",
     {"FOOBAR"}, "Nothing was imported:\nMessage FOOBAR (0x30C): its identifier is already in the table, row 1\n"},
    {"OtherIdentifierLengthWithHardwareType0", parGenWith(0, 0, 455), "", {"FOOBAR", "Bar"},
     "Nothing was imported:\nMessage Bar (0x12332): it has a 29-bit identifier, and the project's CAN_Type is "
     "11-bit\n"},
    {"UnknownMessage", parGenWith(1, 0, 455), "", {"Nothing"},
     "raduvaviri-cli: cantools-foobar.dbc has no message \"Nothing\"\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, CliImportDbcRefusal, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliImportDbc, AnUnreadableDatabaseIsTold) {
    TempProject project({parGenWith(1, 0, 455), {}, {}, {}, {}});
    const fs::path bad = project.dir() / "bad.dbc";
    writeText(bad, "VERSION \"\"\nBO_ 1 X: 8 Y\n SG_ oops\n");
    const ToolRun run = runCli({"import-dbc", pathText(project.dir()), pathText(bad), "--receive", "X"});
    EXPECT_EQ(run.exitCode, 1);
    // rfind with position 0 tests for a beginning, so the parser's wording after the column is
    // left open.
    EXPECT_EQ(run.err.rfind("The CAN database cannot be read: bad.dbc\nline 4, column 1: ", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(project.dir() / "Databases"));
}

TEST(CliImportDbc, WrongArgumentsExitWithTwo) {
    // These cases need the database as well: that NONE is no node of it shows only once it is
    // read.
    if (!fs::exists(Foobar)) GTEST_SKIP() << "no " << Foobar;
    TempProject project({parGenWith(1, 0, 455), {}, {}, {}, {}});
    const std::string dir = pathText(project.dir());
    // An unknown node counts as a wrong argument and gives 2, whereas an unknown message gives 1
    // in the refusal cases above.
    const std::vector<std::vector<std::string>> cases = {
        {"import-dbc", dir, Foobar, "Foo"},                                // neither table
        {"import-dbc", dir, Foobar, "--receive", "--transmit", "Foo"},     // both
        {"import-dbc", dir, Foobar, "--receive"},                          // no message, no node
        {"import-dbc", dir, Foobar, "--receive", "--at", "next", "Foo"},   // not a position
        {"import-dbc", dir, Foobar, "--receive", "--node", "NONE"},        // no such node
        {"build", dir, "--receive"},                                       // another command's option
    };
    for (const auto& args : cases) {
        const ToolRun run = runCli(args);
        EXPECT_EQ(run.exitCode, 2) << args.back() << ": " << run.err;
    }
    // Checked once after the loop, so it covers the runs together: none of them may have created
    // the table.
    EXPECT_FALSE(fs::exists(project.workspace().File_Receive_Frame));
}
