// The check "Update Device" and "raduvaviri-cli check" run before a build.
#include <gtest/gtest.h>

#include "image/project_check.h"
#include "image_test_support.h"
#include "texts/text_table.h"

namespace raduvaviri::test {
namespace {

// The other values stay fixed, so a test's outcome turns on Net_Out: 16 and 64 pass the general
// check, 600 does not.
std::string generalWithNetOut(int netOut) {
    return parGen("<Hardware_Type>0</Hardware_Type><Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type>"
                  "<TimeOut_Data>10</TimeOut_Data><How_Send>0</How_Send><Delay_Send>1000</Delay_Send>"
                  "<Net_Dev_Id>5</Net_Dev_Id><Net_Baud>1</Net_Baud><Net_In>64</Net_In><Net_Out>" +
                  std::to_string(netOut) + "</Net_Out>");
}

// A receive rule of eight bytes written to first .. first + 7.
std::string eightByteRule(int cobId, int first) {
    std::string row = "<row Enable=\"Y\" COBID=\"" + std::to_string(cobId) + "\" Dim=\"8\"";
    for (int b = 0; b < 8; ++b) row += " Byte" + std::to_string(b + 1) + "=\"" + std::to_string(first + b) + "\"";
    return row + "/>";
}

// What the check found, and whether running it left a bin folder behind.
struct Outcome {
    ProjectCheck check;
    bool imagesWritten = false;
};

Outcome checked(const Documents& docs) {
    TempProject project(docs);
    const TextTable texts;
    auto builder = std::make_unique<ImageBuilder>();
    Outcome outcome{checkProject(*builder, project.workspace(), texts)};
    // Looked up while the temporary project is still in scope. The check must report a build's
    // errors without writing its images.
    outcome.imagesWritten = fs::exists(project.dir() / "bin");
    return outcome;
}

TEST(ProjectCheck, RulesBeyondALoweredNumberByteOutStopIt) {
    // Written for 64 bytes of Net_Out, then Net_Out lowered to 16: positions 26 to 33 are beyond it.
    const Documents docs{generalWithNetOut(16), receiveFrame(eightByteRule(1, 0) + eightByteRule(2, 26)), {}, {}, {}};
    const Outcome outcome = checked(docs);
    // An ASSERT, as front() on an empty list would be undefined.
    ASSERT_FALSE(outcome.check.passed());
    const ProjectCheck::Failure& first = outcome.check.failures.front();
    EXPECT_EQ(first.part, CheckedPart::ReceiveRules);
    EXPECT_EQ(first.name, "Receive_Frame.xml");
    // Row 1 writes positions 0 to 7 and fits into 16 bytes, so row 2 is the one to be named.
    EXPECT_NE(first.message.find("row 2"), std::string::npos) << first.message;
    EXPECT_FALSE(outcome.imagesWritten);

    // The same rules pass where Net_Out holds them.
    EXPECT_TRUE(checked({generalWithNetOut(64), docs.receiveFrame, {}, {}, {}}).check.passed());
}

TEST(ProjectCheck, FailuresComeInTheOrderOfTheDocuments) {
    // Three documents are wrong at once: Net_Out is 600, the COB-ID 4000 where an 11-bit
    // identifier ends at 2047, and Dim 9 where a CAN frame holds 8 bytes.
    const Documents docs{generalWithNetOut(600), receiveFrame(R"x(<row Enable="Y" COBID="4000" Dim="1"/>)x"), {},
                         sendFrame(R"x(<row Enable="Y" COBID="1" Dim="9"/>)x"), {}};
    const ProjectCheck check = checked(docs).check;
    // Exactly three: the check goes on after the first failure and adds no Build failure to those
    // of the documents. The indexing below also relies on this size.
    ASSERT_EQ(check.failures.size(), 3u);
    EXPECT_EQ(check.failures[0].part, CheckedPart::General);
    EXPECT_EQ(check.failures[1].part, CheckedPart::ReceiveRules);
    EXPECT_EQ(check.failures[2].part, CheckedPart::TransmitRules);
    EXPECT_EQ(check.failures[2].name, "Send_Frame.xml");
}

TEST(ProjectCheck, ABuildThatStopsIsAFailureOfItsOwn) {
    // Every document passes its dialog's check, but frame and info disagree on a position.
    const Documents docs{{}, receiveFrame(R"x(<row Enable="Y" COBID="1" Dim="1" Byte1="0" Byte2="None" Byte3="None" )x"
                                          R"x(Byte4="None" Byte5="None" Byte6="None" Byte7="None" Byte8="None"/>)x"),
                         receiveInfo(infoRow("5")), {}, {}};
    // Byte1 is 0 in the frame row and B1 is 5 in the info row, a disagreement found by building,
    // not by looking at one document.
    const ProjectCheck check = checked(docs).check;
    ASSERT_EQ(check.failures.size(), 1u);
    EXPECT_EQ(check.failures[0].part, CheckedPart::Build);
    EXPECT_EQ(check.failures[0].message.rfind("The images were not built: ", 0), 0u) << check.failures[0].message;
}

TEST(ProjectCheck, WarningsOfBothTablesDoNotStopIt) {
    const Documents docs{generalWithNetOut(64),
                         // Two rules of one COB-ID, both writing positions 4 to 11.
                         receiveFrame(eightByteRule(7, 4) + eightByteRule(7, 4)), {},
                         sendFrame(R"x(<row Enable="Y" COBID="9" Dim="1" OnChange="Y" Byte1="0"/>)x"
                                   R"x(<row Enable="Y" COBID="9" Dim="1" OnChange="Y" Byte1="1"/>)x"),
                         {}};
    const ProjectCheck check = checked(docs).check;
    // The text after << is evaluated just when the expectation fails, so front() is not reached on
    // a passing check.
    EXPECT_TRUE(check.passed()) << check.failures.front().message;
    int receive = 0;
    int transmit = 0;
    // The warnings of both tables share one list, and kind tells them apart. The counts below are
    // lower bounds, so further warnings about the same rules do not break the test.
    for (const ProjectCheck::Warning& warning : check.warnings) {
        EXPECT_EQ(warning.message.rfind("Warning row ", 0), 0u) << warning.message;
        (warning.kind == FrameTableKind::Receive ? receive : transmit)++;
    }
    // The receive table: the COB-ID once, and each of the eight shared positions.
    EXPECT_GE(receive, 1 + 8);
    EXPECT_GE(transmit, 1);
}

TEST(ProjectCheck, AnEmptyProjectPassesWithoutWarnings) {
    // With no documents at all, not even a general one, the check still passes: an absent document
    // is no failure.
    const ProjectCheck check = checked({}).check;
    EXPECT_TRUE(check.passed());
    EXPECT_TRUE(check.warnings.empty());
}

}  // namespace
}  // namespace raduvaviri::test
