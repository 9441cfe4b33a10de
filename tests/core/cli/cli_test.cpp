// raduvaviri-cli end to end: the built program is run on small projects.
#include <cstdlib>

#include "tool_run.h"
#include "image/image_builder.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

using CliRun = ToolRun;

// Every command in these tests goes through this call, including those that merely prepare an
// image for dump.
CliRun runCli(const std::vector<std::string>& args) { return runTool(RADUVAVIRI_CLI, args); }

// Used for messages that hold parts the tests do not fix, such as the wording of the system or of
// the XML parser.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---- Arguments ----

struct UsageCase {
    // The name becomes part of the test name, so it has to be a plain identifier that no other
    // case of the table uses.
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    // A part of the expected message, not the whole of it: the tool may print more around it.
    std::string errPart;
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

// Standard output must stay empty, so that a wrong call cannot be taken for a result.
TEST_P(CliUsage, WrongArgumentsExitWithTwo) {
    const UsageCase& c = GetParam();
    const CliRun run = runCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(contains(run.err, c.errPart)) << run.err;
    EXPECT_EQ(run.out, "");
}

// The status 2 is kept for a call that could not be started as asked, which includes a folder or
// file that does not exist. A document or image that fails gives 1 in the tests further down. The
// dot stands for an existing folder, so CheckWithTwoFolders fails on the count of arguments and
// not on a missing path.
const UsageCase usageCases[] = {
    {"NoArguments", {}, 2, "no command given"},
    {"UnknownCommand", {"compile", "."}, 2, "unknown command \"compile\""},
    {"BuildWithoutFolder", {"build"}, 2, "build takes one PROJECT_DIR"},
    {"CheckWithTwoFolders", {"check", ".", "."}, 2, "check takes one PROJECT_DIR"},
    {"MissingProjectFolder", {"build", "/nonexistent/raduvaviri/project"}, 2,
     "the project folder \"/nonexistent/raduvaviri/project\" does not exist"},
    {"MissingFolderForResave", {"resave", "/nonexistent/raduvaviri/project"}, 2, "does not exist"},
    {"DumpWithoutFile", {"dump", "--json"}, 2, "dump takes one FILE"},
    {"DumpUnknownOption", {"dump", "--xml", "bank.bin"}, 2, "unknown option \"--xml\""},
    {"DumpMissingFile", {"dump", "/nonexistent/raduvaviri/bank.bin"}, 2, "is not a file"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliUsage, ::testing::ValuesIn(usageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Asked-for help is a result: it goes to standard output with status 0, unlike the message for a
// wrong call.
TEST(CliUsage, HelpPrintsTheUsage) {
    for (const char* option : {"--help", "-h"}) {
        const CliRun run = runCli({option});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(contains(run.out, "Usage: raduvaviri-cli COMMAND")) << run.out;
        EXPECT_TRUE(contains(run.out, "dump [--json] FILE")) << run.out;
        EXPECT_TRUE(contains(run.out, "After \"--\" no argument is an option")) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// ---- build ----

TEST(CliBuild, WritesTheImagesUpdateDeviceWrites) {
    // The same images are built a second time inside the test process, through ImageBuilder, and
    // compared with the files the tool wrote. A difference in how the command line uses the
    // builder shows up as differing bytes.
    TempProject project;
    project.copyFixture("bank2_example");
    const CliRun run = runCli({"build", pathText(project.dir())});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, pathText(bankPath(project.dir())) + ": 72 bytes\n" + pathText(bank2Path(project.dir())) +
                           ": 34816 bytes\n");
    EXPECT_EQ(run.err, "");

    auto builder = std::make_unique<ImageBuilder>();
    std::string error;
    ProjectDocuments documents(project.workspace());
    // The second build runs only if the first succeeded, so the error text belongs to the build
    // that failed. The test stops here, since the contents below would mean nothing after a
    // failure.
    ASSERT_TRUE(builder->Build_Bank(documents, error) && builder->Build_Bank2(documents, error)) << error;
    EXPECT_TRUE(sameBytes(readText(bankPath(project.dir())), std::string(builder->bank().content())));
    EXPECT_TRUE(sameBytes(readText(bank2Path(project.dir())), std::string(builder->bank2().content())));
}

// Both image files are given recognisable text beforehand. Reading that text back afterwards
// proves that neither was replaced or cut short, not even the one that might have been finished
// before the error.
TEST(CliBuild, AStoppedBuildWritesNothing) {
    TempProject project;
    project.copyFixture("bank_example");
    // The bin folder has to be made by hand here, because no build has run in this project yet.
    fs::create_directory(project.dir() / "bin");
    writeText(bankPath(project.dir()), "earlier bank");
    writeText(bank2Path(project.dir()), "earlier bank2");
    // The row gives B1 and leaves out B2, which is the attribute the expected message names.
    writeText(project.workspace().File_Send_Info, sendInfo(R"x(<row B1="2"/>)x"));

    const CliRun run = runCli({"build", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "The images were not built: \"" + pathText(project.workspace().File_Send_Info) +
                           "\", row 1: the attribute \"B2\" is missing\n");
    EXPECT_EQ(readText(bankPath(project.dir())), "earlier bank");
    EXPECT_EQ(readText(bank2Path(project.dir())), "earlier bank2");
}

// ---- check ----

const std::string Good_ParGen =
    parGen("<Hardware_Type>0</Hardware_Type><Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type><TimeOut_Data>10</TimeOut_Data>"
           "<How_Send>0</How_Send><Delay_Send>1000</Delay_Send><Net_Dev_Id>5</Net_Dev_Id><Net_Baud>1</Net_Baud>"
           "<Net_In>16</Net_In><Net_Out>8</Net_Out>");
// Fails the dialog's check, yet holds every value a build needs.
const std::string Bad_ParGen =
    parGen("<Hardware_Type>0</Hardware_Type><Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type><TimeOut_Data>10</TimeOut_Data>"
           "<How_Send>0</How_Send><Delay_Send>1000</Delay_Send><Net_Dev_Id>64</Net_Dev_Id><Net_Baud>1</Net_Baud>");
// The first row is valid and the second is one past the limit of 2047, so the expected line must
// name row 2. That shows the row number is counted from one and is not simply the first row.
const std::string Bad_Receive = receiveFrame(
    R"x(<row Enable="Y" COBID="1" Dim="1" Byte1="0"/><row Enable="Y" COBID="2048" Dim="1" Byte1="0"/>)x");
// A dimension of 9 is one past the largest allowed value, 8.
const std::string Bad_Send = sendFrame(R"x(<row Enable="Y" COBID="1" Dim="9"/>)x");
// Bad_ParGen sets Net_Dev_Id to 64, one past the upper limit of 63. These expected lines end with
// a line break so that they can be joined for several documents.
const std::string ParGen_Line = "ParGen.xml: Error DeviceNet!! ID Device must be between 0 and 63\n";
const std::string Receive_Line = "Receive_Frame.xml: Error row 2!! CobID must be between 0 and 2047\n";
const std::string Send_Line = "Send_Frame.xml: Error row 1!! Dimension must be between 1 and 8\n";

// The documents are listed as ParGen, receive frame, receive info, send frame, send info; an empty
// entry means the project has no such document.
struct CheckCase {
    const char* name;
    Documents docs;
    int exitCode;
    std::string out;
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class CliCheck : public ::testing::TestWithParam<CheckCase> {};

// Failing documents are the normal result of check, so they are listed on standard output and
// standard error stays empty. The exact comparison also catches an extra build line.
TEST_P(CliCheck, OneLinePerFailingDocument) {
    const CheckCase& c = GetParam();
    TempProject project(c.docs);
    const CliRun run = runCli({"check", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
}

// AllThreeInOrder fixes both that check goes on after a failure and that the order is general
// parameters, receive, transmit. In DisabledRuleIsExempt the CobID is no number and the dimension
// is blank, yet the rule passes because it is disabled.
const CheckCase checkCases[] = {
    {"EmptyProjectPasses", {}, 0, ""},
    {"GoodProjectPasses", {Good_ParGen, receiveFrame(R"x(<row COBID="1" Dim="1"/>)x"), {}, {}, {}}, 0, ""},
    {"GeneralParameters", {Bad_ParGen, {}, {}, {}, {}}, 1, ParGen_Line},
    {"ReceiveTable", {Good_ParGen, Bad_Receive, {}, {}, {}}, 1, Receive_Line},
    {"TransmitTable", {Good_ParGen, {}, {}, Bad_Send, {}}, 1, Send_Line},
    {"AllThreeInOrder", {Bad_ParGen, Bad_Receive, {}, Bad_Send, {}}, 1, ParGen_Line + Receive_Line + Send_Line},
    {"DisabledRuleIsExempt", {Good_ParGen, receiveFrame(R"x(<row Enable="N" COBID="x" Dim=""/>)x"), {}, {}, {}}, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliCheck, ::testing::ValuesIn(checkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The closing tag does not match the open row element. The parser's own explanation after the
// colon is left out of the comparison, and the count of line breaks makes sure that it takes one
// line.
TEST(CliCheck, ADocumentThatIsNotWellFormedFails) {
    TempProject project({Good_ParGen, {}, {}, "<Transmit_Frames><row COBID=\"1\"></Transmit_Frames>", {}});
    const CliRun run = runCli({"check", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.rfind("Send_Frame.xml: \"" + pathText(project.workspace().File_Send_Frame) +
                                "\" is not a well-formed XML document: ",
                            0),
              0u)
        << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

// A receive rule holding all eight Byte attributes, so that loading its table
// never reads the info document.
std::string fullRow(const std::string& byte1, const std::string& byte2, const std::string& cobId = "1") {
    // Dim is fixed at 2, so Byte1 and Byte2 are the bytes in use and a case varies just those two.
    // Two rows in one document need different CobIDs, or they would be two rules for the same
    // frame; that is what the third parameter is for.
    return R"x(<row Enable="Y" COBID=")x" + cobId + R"x(" Dim="2" Byte1=")x" + byte1 + R"x(" Byte2=")x" + byte2 +
           R"x(" Byte3="None" Byte4="None" Byte5="None" Byte6="None" Byte7="None" Byte8="None"/>)x";
}

// Row i gets the CobID i + 1, so 513 rows hold 1 to 513: all different and below the limit of
// 2047. A document made this way fails for its number of rows and not for its values. All eight
// Byte attributes are present here too.
std::string transmitRows(int count) {
    std::string rows;
    for (int i = 0; i < count; ++i) {
        rows += R"x(<row Enable="Y" COBID=")x" + std::to_string(i + 1) +
                R"x(" Dim="1" OnChange="Y" OnTimer="N" Time="100" Byte1="0" Byte2="None" Byte3="None" Byte4="None" Byte5="None" Byte6="None" Byte7="None" Byte8="None"/>)x";
    }
    return rows;
}

// A folder at the path of the document exists but cannot be read or replaced as a file, which
// gives a failure without depending on file permissions.
void sendInfoIsAFolder(const Workspace& ws) { fs::create_directory(ws.File_Send_Info); }

// prepare may be null; otherwise it runs on the project after its documents are written and before
// the first command. reasonParts is looked at only when the expected status is not 0.
struct CheckBuildCase {
    const char* name;
    Documents docs;
    void (*prepare)(const Workspace&);
    int exitCode;
    std::vector<std::string> reasonParts;
    friend void PrintTo(const CheckBuildCase& c, std::ostream* os) { *os << c.name; }
};

class CliCheckSaysWhatBuildSays : public ::testing::TestWithParam<CheckBuildCase> {};

// Each case runs check and then build on the same project and demands the same status, and for a
// failure the same text. This holds check to its purpose: a project it passes can be built.
TEST_P(CliCheckSaysWhatBuildSays, SameExitStatusAndReason) {
    const CheckBuildCase& c = GetParam();
    TempProject project(c.docs);
    if (c.prepare) c.prepare(project.workspace());
    const CliRun check = runCli({"check", pathText(project.dir())});
    // This has to be tested between the two commands, because a successful build creates the bin
    // folder.
    EXPECT_FALSE(fs::exists(project.dir() / "bin")) << "check wrote images";
    const CliRun build = runCli({"build", pathText(project.dir())});
    EXPECT_EQ(build.exitCode, c.exitCode) << build.err;
    EXPECT_EQ(check.exitCode, c.exitCode) << check.out;
    EXPECT_EQ(check.err, "");
    if (c.exitCode == 0) {
        EXPECT_EQ(check.out, "");
        return;
    }
    // The expected text is taken from build itself, so a reworded message needs no change here as
    // long as both commands use it.
    EXPECT_EQ(check.out, "build: " + build.err);
    for (const std::string& part : c.reasonParts) EXPECT_TRUE(contains(build.err, part)) << build.err;
}

// The frame document and the info document must give the same position for each byte. With Byte2
// at 7 against B2 at 0 the build stops, while None and 65535 both mean that no position is set and
// therefore agree. A number is compared by value: a blank before the 7 and the hexadecimal $7 both
// equal 7. A missing info document is no error, and 513 rows fail because a table holds at most
// 512.
const CheckBuildCase checkBuildCases[] = {
    {"InfoNotWellFormed", {{}, receiveFrame(fullRow("0", "1")), "<Receive_Frames_Info><row", {}, {}}, nullptr, 1,
     {"The images were not built: ", "Receive_Info.xml\" is not a well-formed XML document"}},
    {"InfoIsAFolder", {{}, {}, {}, sendFrame(transmitRows(1)), {}}, sendInfoIsAFolder, 1,
     {"The images were not built: ", "Send_Info.xml"}},
    {"InfoMissing", {{}, receiveFrame(fullRow("0", "1")), {}, sendFrame(transmitRows(1)), {}}, nullptr, 0, {}},
    {"RuleDocumentOf513Rows", {{}, {}, {}, sendFrame(transmitRows(513)), {}}, nullptr, 1,
     {"Send_Frame.xml\" holds 513 rows", "at most 512"}},
    {"MismatchNumberAgainstNumber", {{}, receiveFrame(fullRow("0", "7")), receiveInfo(infoRow("0", "0")), {}, {}},
     nullptr, 1, {"Receive_Frame.xml\", row 1, Byte2 is 7 but \"", "Receive_Info.xml\" gives B2 = 0: "}},
    {"MismatchNumberAgainst65535",
     {{}, receiveFrame(fullRow("0", "1") + fullRow("3", "None", "2")), receiveInfo(infoRow("0", "1") + infoRow("65535")),
      {}, {}},
     nullptr, 1, {"row 2, Byte1 is 3 but", "gives B1 = none (\"65535\")"}},
    {"MismatchNoneAgainstNumber", {{}, receiveFrame(fullRow("None", "None")), receiveInfo(infoRow("3")), {}, {}}, nullptr,
     1, {"row 1, Byte1 is none but", "gives B1 = 3: "}},
    {"MismatchEmptyAgainstNumber", {{}, receiveFrame(fullRow("", "None")), receiveInfo(infoRow("3")), {}, {}}, nullptr, 1,
     {"row 1, Byte1 is none (\"\") but", "gives B1 = 3: "}},
    {"NoneAgrees65535", {{}, receiveFrame(fullRow("None", "None")), receiveInfo(infoRow("65535")), {}, {}}, nullptr, 0,
     {}},
    {"BlankBeforeANumberAgrees", {{}, receiveFrame(fullRow(" 7", "None")), receiveInfo(infoRow("7")), {}, {}}, nullptr,
     0, {}},
    {"HexadecimalAgrees", {{}, receiveFrame(fullRow("$7", "None")), receiveInfo(infoRow("7")), {}, {}}, nullptr, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliCheckSaysWhatBuildSays, ::testing::ValuesIn(checkBuildCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliCheck, AReasonTheTableAlreadyGaveIsNotRepeated) {
    // The row lacks Byte attributes, so loading its table reads the info document too.
    TempProject project({{}, receiveFrame(R"x(<row COBID="1" Dim="1"/>)x"), {}, {}, {}});
    // The folder in place of the info document makes both the loading of the table and the later
    // build fail for the same reason.
    fs::create_directory(project.workspace().File_Receive_Info);
    const CliRun check = runCli({"check", pathText(project.dir())});
    const CliRun build = runCli({"build", pathText(project.dir())});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(build.exitCode, 1);
    const std::string prefix = "The images were not built: ";
    ASSERT_EQ(build.err.rfind(prefix, 0), 0u) << build.err;
    // The prefix of build is cut off and the document name put in its place. Since the whole
    // output is compared, a second line starting with "build: " would fail the test.
    EXPECT_EQ(check.out, "Receive_Frame.xml: " + build.err.substr(prefix.size()));
}

// Bad_ParGen fails the check of its own values but can still be read for a build, so the build
// goes on to the mismatch of 7 against 0. Each problem gives one line, two in all.
TEST(CliCheck, DocumentLinesComeBeforeTheBuildLine) {
    TempProject project({Bad_ParGen, receiveFrame(fullRow("0", "7")), receiveInfo(infoRow("0", "0")), {}, {}});
    const CliRun run = runCli({"check", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.rfind(ParGen_Line + "build: The images were not built: \"", 0), 0u) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
}

// ---- resave ----

#ifndef _WIN32
// The images are the program's output: a received project's links (bin at
// "..", an image at a file of the user's) stop the build, which writes nothing.
TEST(CliBuild, ImagesAreNeverWrittenThroughALink) {
    // The first round links the whole folder and the other two link a single image, so that both
    // the folder and each file are covered.
    for (const char* linked : {"bin", "bin/bank.bin", "bin/bank2.bin"}) {
        SCOPED_TRACE(linked);
        TempProject project;
        project.copyFixture("bank2_example");
        TempFolder home("home");
        writeText(home.path() / "victim", "the user's");
        // A real bin folder is made in every round, since the link to a single image has to lie in
        // it. When the folder itself is to be the link, it is removed again first.
        fs::create_directories(project.dir() / "bin");
        if (std::string(linked) == "bin") {
            fs::remove_all(project.dir() / "bin");
            fs::create_directory_symlink(home.path(), project.dir() / "bin");
        } else {
            fs::create_symlink(home.path() / "victim", project.dir() / linked);
        }
        const CliRun run = runCli({"build", pathText(project.dir())});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(contains(run.err, "The images were not written: \"" + pathText(project.dir() / linked) +
                                          "\" is a symbolic link"))
            << run.err;
        EXPECT_EQ(readText(home.path() / "victim"), "the user's");
        // The untouched text of the victim is not enough: with bin linked to this folder, a build
        // could leave new images beside it. The listing must therefore hold the one name and no
        // other.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(home.path())) names.push_back(pathText(e.path().filename()));
        EXPECT_EQ(names, std::vector<std::string>{"victim"});
    }
}
#endif

// ---- Files of the user's beside the program's ----

// Names that merely look like leftovers are the user's: build and resave leave them.
TEST(CliLeftovers, LookAlikesOfTheUsersSurviveBuildAndResave) {
    // The files must survive with their contents, and the command must still succeed in their
    // presence. The suffixes resemble the .tmp-1-2 and .bak-1-2 names that appear in the journal
    // further down.
    for (const char* command : {"build", "resave"}) {
        SCOPED_TRACE(command);
        TempProject project;
        project.copyFixture("bank2_example");
        fs::create_directories(project.dir() / "bin");
        const std::vector<fs::path> users{project.dir() / "budget.xls.bak-2023-12",
                                          project.dir() / "ParGen.xml.bak-2024-06",
                                          project.dir() / "notes.txt.tmp-1-2",
                                          project.dir() / "bin" / "bank2.bin.bak-2024-01"};
        // The files are written before the command runs, one of them in the bin folder where build
        // puts its images.
        for (const fs::path& file : users) writeText(file, "the user's");
        const CliRun run = runCli({command, pathText(project.dir())});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        for (const fs::path& file : users) {
            EXPECT_TRUE(fs::exists(file) && readText(file) == "the user's") << pathText(file);
        }
    }
}

// ---- A journal from elsewhere ----

// A mailed project folder (or its bin folder) may hold a journal that names
// files outside it: every command that opens the project leaves it alone,
// names it, and the files outside stay.
TEST(CliJournal, OneNamingFilesOutsideIsLeftAloneAndNamed) {
    // The journal is recognised wherever the command meets it, so each command is run with it in
    // the project folder and again in the bin folder.
    for (const char* command : {"check", "map", "resave", "build"}) {
        for (const char* folder : {"", "bin"}) {
            SCOPED_TRACE(std::string(command) + " " + folder);
            TempProject project;
            project.copyFixture("bank2_example");
            TempFolder home("home");
            writeText(home.path() / "victim", "");
            const fs::path journalFolder = project.dir() / folder;
            fs::create_directories(journalFolder);
            const std::string victim = pathText(home.path() / "victim");
            // The entry names its target by a full path outside the project, while its temporary
            // and backup names are bare. The full path is what makes the journal one to leave
            // alone.
            writeText(journalFolder / ".raduvaviri-commit",
                      "raduvaviri-commit 1\nphase rollback\nentry 0 0 cbf29ce484222325 " + victim +
                          " victim.tmp-1-2 victim.bak-1-2\nend 1\n");
            const CliRun run = runCli({command, pathText(project.dir())});
            // The message is looked for as a part because the command may print other things to
            // standard error. It has to name the journal by its full path, so that the user can
            // find the file.
            EXPECT_TRUE(contains(run.err, "raduvaviri-cli: \"" + pathText(journalFolder / ".raduvaviri-commit") +
                                              "\", left by a save that did not finish, is left alone: it names a "
                                              "file outside its own folder\n"))
                << run.err;
            // Both files have to remain: the victim because it lies outside the project, and the
            // journal because the tool may not finish or discard it.
            EXPECT_TRUE(fs::exists(home.path() / "victim"));
            EXPECT_TRUE(fs::exists(journalFolder / ".raduvaviri-commit"));
        }
    }
}

TEST(CliResave, DocumentsInTheDialogsFormatStayByteForByte) {
    TempProject project;
    project.copyFixture("bank2_example");
    // The three texts are read and joined before the command and again in the same order
    // afterwards, so one comparison covers them all. The fixture is already in the format the tool
    // writes, so saving must change nothing.
    const std::string before = readText(project.workspace().File_ParGen) +
                               readText(project.workspace().File_Receive_Frame) +
                               readText(project.workspace().File_Send_Info);
    const CliRun run = runCli({"resave", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "ParGen.xml: saved\nReceive_Frame.xml: saved\nSend_Frame.xml: saved\n");
    EXPECT_EQ(readText(project.workspace().File_ParGen) + readText(project.workspace().File_Receive_Frame) +
                  readText(project.workspace().File_Send_Info),
              before);
}

// The general parameters are given in the wrong order and incomplete, and the receive table has a
// row with a blank CobID between two others. Saving has to put the first into its full fixed form
// and cut the second at the blank row.
TEST(CliResave, SavesAsTheDialogsOkDoes) {
    TempProject project({parGen("<Net_In>16</Net_In><Hardware_Type>0</Hardware_Type>"),
                         receiveFrame(R"x(<row COBID="1" Dim="1" Delete="N"/><row COBID=" "/><row COBID="3"/>)x"),
                         receiveInfo(infoRow("4") + infoRow("5") + infoRow("6")), {}, {}});
    const CliRun run = runCli({"resave", pathText(project.dir())});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "ParGen.xml: saved\nReceive_Frame.xml: saved\n");
    // ParGen.xml: all 23 elements in their fixed order.
    EXPECT_EQ(readText(project.workspace().File_ParGen).rfind(
                  "<GeneralParameter><Hardware_Type>0</Hardware_Type><Can_Baud>8</Can_Baud><CAN_Type>0</CAN_Type>", 0),
              0u)
        << readText(project.workspace().File_ParGen);
    // The rule list ends at the empty CobID; the byte mapping came from the info document.
    const std::string frame = readText(project.workspace().File_Receive_Frame);
    // The first row has no Byte1 of its own and takes the 4 from the first row of the info
    // document. The row with CobID 3 comes after the blank one and is dropped, although it had a
    // matching info row.
    EXPECT_TRUE(contains(frame, R"x(COBID="1")x") && contains(frame, R"x(Byte1="4")x")) << frame;
    EXPECT_FALSE(contains(frame, R"x(COBID="3")x")) << frame;
    // The info document is written from the shortened table, so its rows for 5 and 6 go as well
    // and the two documents keep the same number of rows.
    EXPECT_EQ(readText(project.workspace().File_Receive_Info),
              receiveInfo(infoRow("4")));
    // The project had no transmit document, and resave does not create one.
    EXPECT_FALSE(fs::exists(project.workspace().File_Send_Frame));
}

// Three documents fail in two ways, two by their values and one by its form, and all three are
// reported. Each file must keep its old text, and no info document may appear for the receive
// table that failed.
TEST(CliResave, AFailingDocumentIsNotWritten) {
    const std::string malformedSend = "<Transmit_Frames><row>";
    TempProject project({Bad_ParGen, Bad_Receive, {}, malformedSend, {}});
    const CliRun run = runCli({"resave", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.rfind(ParGen_Line + Receive_Line + "Send_Frame.xml: \"", 0), 0u) << run.out;
    EXPECT_EQ(readText(project.workspace().File_ParGen), Bad_ParGen);
    EXPECT_EQ(readText(project.workspace().File_Receive_Frame), Bad_Receive);
    EXPECT_FALSE(fs::exists(project.workspace().File_Receive_Info));
    EXPECT_EQ(readText(project.workspace().File_Send_Frame), malformedSend);
}

// A failure found while checking holds back just the document concerned. The receive table is
// saved together with its info document, which did not exist before, while the status is still 1.
TEST(CliResave, AGoodDocumentIsSavedBesideAFailingOne) {
    TempProject project({Bad_ParGen, receiveFrame(R"x(<row COBID="1" Dim="1"/>)x"), {}, {}, {}});
    const CliRun run = runCli({"resave", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, ParGen_Line + "Receive_Frame.xml: saved\n");
    EXPECT_EQ(readText(project.workspace().File_ParGen), Bad_ParGen);
    EXPECT_TRUE(fs::exists(project.workspace().File_Receive_Info));
}

// A table has 512 places, so saving the 513 rows would lose one. The document is refused as a
// whole, and its info document must stay as it was too.
TEST(CliResave, ADocumentOfMoreRowsThanATableIsRefused) {
    const std::string frame = sendFrame(transmitRows(513));
    const std::string info = sendInfo(infoRow("0"));
    TempProject project({{}, {}, {}, frame, info});
    const CliRun run = runCli({"resave", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "Send_Frame.xml: the document holds 513 rows and a table holds 512; saving it would drop the "
                       "rows beyond them\n");
    // Comparing inside EXPECT_TRUE keeps a failure from printing two documents of 513 rows.
    EXPECT_TRUE(readText(project.workspace().File_Send_Frame) == frame) << "Send_Frame.xml was rewritten";
    EXPECT_EQ(readText(project.workspace().File_Send_Info), info);
    // The project started with two files, so a count of two shows that no temporary or backup file
    // was left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(project.dir()), fs::directory_iterator()), 2);
}

// All documents pass their checks here, and the failure comes while the files are being replaced.
// From that point the save is all or nothing, unlike the case where one document fails its check
// and the others are still saved.
TEST(CliResave, AFailedReplacementLeavesEveryDocumentAsItWas) {
    // Nothing reads Send_Info.xml before the save, so only replacing it fails.
    const std::string receive = receiveFrame(fullRow("0", "1"));
    const std::string info = receiveInfo(infoRow("0", "1"));
    TempProject project({Good_ParGen, receive, info, sendFrame(transmitRows(1)), {}});
    fs::create_directory(project.workspace().File_Send_Info);
    const CliRun run = runCli({"resave", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 1);
    // No document may be reported as saved, since those already replaced had to be put back.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err, "Send_Info.xml")) << run.err;
    EXPECT_EQ(readText(project.workspace().File_ParGen), Good_ParGen);
    EXPECT_EQ(readText(project.workspace().File_Receive_Frame), receive);
    // The info document is compared as well: a frame document put back without it would leave a
    // pair that may disagree.
    EXPECT_EQ(readText(project.workspace().File_Receive_Info), info);
    EXPECT_EQ(readText(project.workspace().File_Send_Frame), sendFrame(transmitRows(1)));
}

// The two documents disagree at first, with 7 against 0 for the second byte. On saving the frame
// document wins and its 7 goes into the info document, so resave is the way to repair a project
// that check refuses for this reason.
TEST(CliResave, WritesTheInfoDocumentFromTheFrameDocument) {
    TempProject project({{}, receiveFrame(fullRow("0", "7")), receiveInfo(infoRow("0", "0")), {}, {}});
    // Makes sure that the project really starts out failing; otherwise the passing check at the
    // end would prove nothing.
    ASSERT_EQ(runCli({"check", pathText(project.dir())}).exitCode, 1);
    const CliRun run = runCli({"resave", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "Receive_Frame.xml: saved\n");
    EXPECT_EQ(readText(project.workspace().File_Receive_Info), receiveInfo(infoRow("0", "7")));
    const CliRun check = runCli({"check", pathText(project.dir())});
    EXPECT_EQ(check.exitCode, 0) << check.out;
}

// ---- "--" ends the options ----

// Runs the tool in a folder holding a project "-h" whose ParGen.xml fails its
// check, an empty project "--help" and a bank.bin named "-image.bin".
class CliOptionsEnd : public ::testing::Test {
protected:
    // The image is built in a project of its own and copied under its odd name. The change of the
    // current folder comes last, and the old folder is noted just before it.
    void SetUp() override {
        fs::create_directory(folder_.dir() / "-h");
        writeText(folder_.dir() / "-h" / "ParGen.xml", Bad_ParGen);
        fs::create_directory(folder_.dir() / "--help");
        TempProject image;
        image.copyFixture("bank_example");
        // An ASSERT in SetUp keeps the test body from running without an image to dump.
        ASSERT_EQ(runCli({"build", pathText(image.dir())}).exitCode, 0);
        fs::copy_file(bankPath(image.dir()), folder_.dir() / "-image.bin");
        previous_ = fs::current_path();
        // The started tool inherits this folder, so the tests can pass bare names such as -h,
        // which a full path would hide.
        fs::current_path(folder_.dir());
    }
    // The current folder has to be left before folder_ is destroyed, since Windows does not remove
    // a folder that a process is working in.
    void TearDown() override { fs::current_path(previous_); }

    TempProject folder_;
    fs::path previous_;
};

// After the double dash -h and --help are folder names for all three commands. The failing
// ParGen.xml in the first gives a line that proves the folder was really opened, and the image in
// the second proves that it was built.
TEST_F(CliOptionsEnd, AFolderNamedLikeAnOptionIsAProject) {
    const CliRun check = runCli({"check", "--", "-h"});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, ParGen_Line);
    const CliRun build = runCli({"build", "--", "--help"});
    EXPECT_EQ(build.exitCode, 0) << build.err;
    EXPECT_TRUE(fs::exists(folder_.dir() / "--help" / "bin" / "bank.bin"));
    const CliRun resave = runCli({"resave", "--", "-h"});
    EXPECT_EQ(resave.exitCode, 1);
    EXPECT_EQ(resave.out, ParGen_Line);
}

struct OptionsEndCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string outPart;
    std::string errPart;
    friend void PrintTo(const OptionsEndCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from the GoogleTest base class, so the parameter is added through
// WithParamInterface. TestWithParam would bring in that base class a second time.
class CliOptionsEndCases : public CliOptionsEnd, public ::testing::WithParamInterface<OptionsEndCase> {};

// Output and status are checked together, since help requested before the double dash and a name
// after it differ in both.
TEST_P(CliOptionsEndCases, Arguments) {
    const OptionsEndCase& c = GetParam();
    const CliRun run = runCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_TRUE(contains(run.out, c.outPart)) << run.out;
    EXPECT_TRUE(contains(run.err, c.errPart)) << run.err;
}

// The double dash divides the arguments: -h before it shows the usage with status 0 even if more
// follows, while after it -h and --help count as two folders and are one too many. The same holds
// for --json, which before the dash is an option of dump and after it is the name of a file that
// does not exist. An unknown option gets a hint to use the dash.
const OptionsEndCase optionsEndCases[] = {
    {"HelpBeforeTheEndShowsTheUsage", {"check", "-h"}, 0, "Usage: raduvaviri-cli", ""},
    {"HelpAnywhereBeforeTheEnd", {"check", "-h", "--", "--help"}, 0, "Usage: raduvaviri-cli", ""},
    {"NothingAfterTheEndIsAnOption", {"check", "--", "-h", "--help"}, 2, "", "check takes one PROJECT_DIR"},
    {"AMissingFolderAfterTheEnd", {"check", "--", "-q"}, 2, "", "the project folder \"-q\" does not exist"},
    {"DumpAFileNamedLikeAnOption", {"dump", "--json", "--", "-image.bin"}, 0, R"x({"image":"bank.bin")x", ""},
    {"JsonAfterTheEndIsAFile", {"dump", "--", "--json"}, 2, "", "\"--json\" is not a file"},
    {"AnUnknownOptionPointsToTheEnd", {"check", "-x"}, 2, "", "unknown option \"-x\" (put -- before a name"},
    {"JsonIsAnOptionOfDumpOnly", {"build", "--json", "--", "--help"}, 2, "", "unknown option \"--json\""},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliOptionsEndCases, ::testing::ValuesIn(optionsEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- dump ----

TEST(CliDump, DecodesBothImagesAsTextAndJson) {
    TempProject project;
    project.copyFixture("bank_example");
    // The images to decode are made by the tool itself, so the test covers the way from a project
    // to its readable form.
    ASSERT_EQ(runCli({"build", pathText(project.dir())}).exitCode, 0);

    const CliRun bank = runCli({"dump", pathText(bankPath(project.dir()))});
    EXPECT_EQ(bank.exitCode, 0) << bank.err;
    EXPECT_EQ(bank.out.rfind("bank.bin, 72 bytes\nReceive section: offset 12, 1 entries\n", 0), 0u) << bank.out;
    EXPECT_TRUE(contains(bank.out, "\ntransmit 0: COBID 513, Dim 1, positions 2 none")) << bank.out;

    // Here the option comes after the file name, so options are accepted on either side of it as
    // long as no double dash comes first.
    const CliRun bank2 = runCli({"dump", pathText(bank2Path(project.dir())), "--json"});
    EXPECT_EQ(bank2.exitCode, 0) << bank2.err;
    EXPECT_EQ(bank2.out.rfind(R"x({"image":"bank2.bin","size":34816,)x", 0), 0u) << bank2.out;
    // An undamaged image must report that its stored sum agrees with the computed one; the next
    // test covers the opposite.
    EXPECT_TRUE(contains(bank2.out, R"x("sum_matches":true)x")) << bank2.out;
}

// The image is damaged in one byte without touching the sum stored in it. The size stays right, so
// the file is still taken for a bank2.bin and decoded, and the fault shows in the sum alone.
TEST(CliDump, ADamagedBank2FailsAndSaysWhy) {
    TempProject project;
    ASSERT_EQ(runCli({"build", pathText(project.dir())}).exitCode, 0);
    std::string image = readText(bank2Path(project.dir()));
    // The offset is 32884, inside the 34816 bytes of the image. Setting the byte to 1 raises the
    // computed sum by one, from the stored 3565 to 3566.
    image[32768 + 116] = 1;  // Net_In_Size
    writeText(bank2Path(project.dir()), image);
    const CliRun run = runCli({"dump", pathText(bank2Path(project.dir()))});
    // The decoded text is still printed to standard output; the status is what tells a script that
    // the image is damaged.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.out, "General_Sum: 3565, computed 3566: does not match\n")) << run.out;
}

// The file exists and can be read, so this is status 1 and not the 2 given for a missing file. The
// message states the actual size beside the expected one, and the test takes that size from the
// text it wrote.
TEST(CliDump, AFileThatIsNeitherImageIsRefused) {
    TempProject project({Good_ParGen, {}, {}, {}, {}});
    const CliRun run = runCli({"dump", pathText(project.workspace().File_ParGen)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err, "ParGen.xml\" (" + std::to_string(Good_ParGen.size()) +
                                      " bytes) is neither a bank2.bin (34816 bytes) nor a bank.bin"))
        << run.err;
}

}  // namespace
