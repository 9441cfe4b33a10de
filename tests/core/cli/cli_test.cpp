// raduvaviri-cli end to end: the built program is run on small projects.
#include <cstdlib>

#include "../image/image_test_support.h"
#include "image/image_builder.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& s) {
#ifdef _WIN32
    return "\"" + s + "\"";
#else
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
#endif
}

// Runs the tool with the arguments; standard output and error go to files beside the project.
CliRun runCli(const std::vector<std::string>& args) {
    static const std::string session = std::to_string(std::random_device{}());
    static int counter = 0;
    const fs::path base =
        fs::temp_directory_path() / ("raduvaviri-cli-out-" + session + "-" + std::to_string(counter++));
    std::string command = quoted(RADUVAVIRI_CLI);
    for (const std::string& a : args) command += " " + quoted(a);
    command += " >" + quoted(pathText(base) + ".out") + " 2>" + quoted(pathText(base) + ".err");
#ifdef _WIN32
    // cmd /c drops the first and the last quote of a line that starts with one.
    command = "\"" + command + "\"";
#endif
    CliRun run;
    const int status = std::system(command.c_str());
#ifdef _WIN32
    run.exitCode = status;
#else
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    run.out = readText(pathText(base) + ".out");
    run.err = readText(pathText(base) + ".err");
#ifdef _WIN32
    // A Windows console program ends its text lines with CR LF.
    for (std::string* text : {&run.out, &run.err}) {
        std::string lines;
        for (std::size_t i = 0; i < text->size(); ++i) {
            if (!((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n')) lines += (*text)[i];
        }
        *text = lines;
    }
#endif
    std::error_code ec;
    fs::remove(pathText(base) + ".out", ec);
    fs::remove(pathText(base) + ".err", ec);
    return run;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---- Arguments ----

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string errPart;
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, WrongArgumentsExitWithTwo) {
    const UsageCase& c = GetParam();
    const CliRun run = runCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(contains(run.err, c.errPart)) << run.err;
    EXPECT_EQ(run.out, "");
}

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

TEST(CliUsage, HelpPrintsTheUsage) {
    for (const char* option : {"--help", "-h"}) {
        const CliRun run = runCli({option});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(contains(run.out, "Usage: raduvaviri-cli COMMAND")) << run.out;
        EXPECT_TRUE(contains(run.out, "dump [--json] FILE")) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// ---- build ----

TEST(CliBuild, WritesTheImagesUpdateDeviceWrites) {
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
    ASSERT_TRUE(builder->Build_Bank(documents, error) && builder->Build_Bank2(documents, error)) << error;
    EXPECT_TRUE(sameBytes(readText(bankPath(project.dir())), std::string(builder->bank().content())));
    EXPECT_TRUE(sameBytes(readText(bank2Path(project.dir())), std::string(builder->bank2().content())));
}

TEST(CliBuild, AStoppedBuildWritesNothing) {
    TempProject project;
    project.copyFixture("bank_example");
    fs::create_directory(project.dir() / "bin");
    writeText(bankPath(project.dir()), "earlier bank");
    writeText(bank2Path(project.dir()), "earlier bank2");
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

const std::string kGoodParGen =
    parGen("<Hardware_Type>0</Hardware_Type><Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type><TimeOut_Data>10</TimeOut_Data>"
           "<How_Send>0</How_Send><Delay_Send>1000</Delay_Send><Net_Dev_Id>5</Net_Dev_Id><Net_Baud>1</Net_Baud>"
           "<Net_In>16</Net_In><Net_Out>8</Net_Out>");
const std::string kBadParGen =
    parGen("<Hardware_Type>0</Hardware_Type><TimeOut_Data>10</TimeOut_Data><Net_Dev_Id>64</Net_Dev_Id>");
const std::string kBadReceive = receiveFrame(
    R"x(<row Enable="Y" COBID="1" Dim="1" Byte1="0"/><row Enable="Y" COBID="2048" Dim="1" Byte1="0"/>)x");
const std::string kBadSend = sendFrame(R"x(<row Enable="Y" COBID="1" Dim="9"/>)x");
const std::string kParGenLine = "ParGen.xml: Error DeviceNet!! ID Device must be between 0 and 63\n";
const std::string kReceiveLine = "Receive_Frame.xml: Error row 2!! CobID must be between 0 and 2047\n";
const std::string kSendLine = "Send_Frame.xml: Error row 1!! Dimension must be between 1 and 8\n";

struct CheckCase {
    const char* name;
    Documents docs;
    int exitCode;
    std::string out;
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class CliCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CliCheck, OneLinePerFailingDocument) {
    const CheckCase& c = GetParam();
    TempProject project(c.docs);
    const CliRun run = runCli({"check", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
}

const CheckCase checkCases[] = {
    {"EmptyProjectPasses", {}, 0, ""},
    {"GoodProjectPasses", {kGoodParGen, receiveFrame(R"x(<row COBID="1" Dim="1"/>)x"), {}, {}, {}}, 0, ""},
    {"GeneralParameters", {kBadParGen, {}, {}, {}, {}}, 1, kParGenLine},
    {"ReceiveTable", {kGoodParGen, kBadReceive, {}, {}, {}}, 1, kReceiveLine},
    {"TransmitTable", {kGoodParGen, {}, {}, kBadSend, {}}, 1, kSendLine},
    {"AllThreeInOrder", {kBadParGen, kBadReceive, {}, kBadSend, {}}, 1, kParGenLine + kReceiveLine + kSendLine},
    {"DisabledRuleIsExempt", {kGoodParGen, receiveFrame(R"x(<row Enable="N" COBID="x" Dim=""/>)x"), {}, {}, {}}, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, CliCheck, ::testing::ValuesIn(checkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CliCheck, ADocumentThatIsNotWellFormedFails) {
    TempProject project({kGoodParGen, {}, {}, "<Transmit_Frames><row COBID=\"1\"></Transmit_Frames>", {}});
    const CliRun run = runCli({"check", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.rfind("Send_Frame.xml: \"" + pathText(project.workspace().File_Send_Frame) +
                                "\" is not a well-formed XML document: ",
                            0),
              0u)
        << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

// ---- resave ----

TEST(CliResave, DocumentsInTheDialogsFormatStayByteForByte) {
    TempProject project;
    project.copyFixture("bank2_example");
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
    EXPECT_TRUE(contains(frame, R"x(COBID="1")x") && contains(frame, R"x(Byte1="4")x")) << frame;
    EXPECT_FALSE(contains(frame, R"x(COBID="3")x")) << frame;
    EXPECT_EQ(readText(project.workspace().File_Receive_Info),
              receiveInfo(infoRow("4")));
    EXPECT_FALSE(fs::exists(project.workspace().File_Send_Frame));
}

TEST(CliResave, AFailingDocumentIsNotWritten) {
    const std::string malformedSend = "<Transmit_Frames><row>";
    TempProject project({kBadParGen, kBadReceive, {}, malformedSend, {}});
    const CliRun run = runCli({"resave", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.rfind(kParGenLine + kReceiveLine + "Send_Frame.xml: \"", 0), 0u) << run.out;
    EXPECT_EQ(readText(project.workspace().File_ParGen), kBadParGen);
    EXPECT_EQ(readText(project.workspace().File_Receive_Frame), kBadReceive);
    EXPECT_FALSE(fs::exists(project.workspace().File_Receive_Info));
    EXPECT_EQ(readText(project.workspace().File_Send_Frame), malformedSend);
}

TEST(CliResave, AGoodDocumentIsSavedBesideAFailingOne) {
    TempProject project({kBadParGen, receiveFrame(R"x(<row COBID="1" Dim="1"/>)x"), {}, {}, {}});
    const CliRun run = runCli({"resave", pathText(project.dir())});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, kParGenLine + "Receive_Frame.xml: saved\n");
    EXPECT_EQ(readText(project.workspace().File_ParGen), kBadParGen);
    EXPECT_TRUE(fs::exists(project.workspace().File_Receive_Info));
}

// ---- dump ----

TEST(CliDump, DecodesBothImagesAsTextAndJson) {
    TempProject project;
    project.copyFixture("bank_example");
    ASSERT_EQ(runCli({"build", pathText(project.dir())}).exitCode, 0);

    const CliRun bank = runCli({"dump", pathText(bankPath(project.dir()))});
    EXPECT_EQ(bank.exitCode, 0) << bank.err;
    EXPECT_EQ(bank.out.rfind("bank.bin, 72 bytes\nReceive section: offset 12, 1 entries\n", 0), 0u) << bank.out;
    EXPECT_TRUE(contains(bank.out, "\ntransmit 0: COBID 513, Dim 1, positions 2 none")) << bank.out;

    const CliRun bank2 = runCli({"dump", pathText(bank2Path(project.dir())), "--json"});
    EXPECT_EQ(bank2.exitCode, 0) << bank2.err;
    EXPECT_EQ(bank2.out.rfind(R"x({"image":"bank2.bin","size":34816,)x", 0), 0u) << bank2.out;
    EXPECT_TRUE(contains(bank2.out, R"x("sum_matches":true)x")) << bank2.out;
}

TEST(CliDump, ADamagedBank2FailsAndSaysWhy) {
    TempProject project;
    ASSERT_EQ(runCli({"build", pathText(project.dir())}).exitCode, 0);
    std::string image = readText(bank2Path(project.dir()));
    image[32768 + 116] = 1;  // Net_In_Size
    writeText(bank2Path(project.dir()), image);
    const CliRun run = runCli({"dump", pathText(bank2Path(project.dir()))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.out, "General_Sum: 3565, computed 3566: does not match\n")) << run.out;
}

TEST(CliDump, AFileThatIsNeitherImageIsRefused) {
    TempProject project({kGoodParGen, {}, {}, {}, {}});
    const CliRun run = runCli({"dump", pathText(project.workspace().File_ParGen)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(contains(run.err, "ParGen.xml\" (" + std::to_string(kGoodParGen.size()) +
                                      " bytes) is neither a bank2.bin (34816 bytes) nor a bank.bin"))
        << run.err;
}

}  // namespace
