// bank.bin: whole images of small projects, and the values that stop the build.
#include "image_test_support.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

const char* const Worked_General = "05 00 00 03 E8 05 01 01 00 01 00 0A 00 10 00 08 00";

TEST(BankImage, WorkedExampleIsReproducedByteForByte) {
    TempProject project;
    project.copyFixture("bank_example");
    const BuildRun run = runBuildBank(project);
    ASSERT_TRUE(run.ok) << run.error;
    const std::string expected = bytesFromHex(
        "0C 00 00 00 22 00 00 00 37 00 00 00"
        "81 01 00 00 02 00 00 00 01 00 FF FF FF FF FF FF FF FF FF FF FF FF"
        "01 02 00 00 01 02 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF" +
        std::string(Worked_General));
    ASSERT_EQ(expected.size(), 72u);
    EXPECT_TRUE(sameBytes(run.bank(), expected));
}

// Whole images of small projects.
struct BankCase {
    const char* name;
    Documents docs;
    // Blanks in the hex text only group the bytes, so the cases can join header, entries and
    // general block as text.
    std::string expectedHex;
    friend void PrintTo(const BankCase& c, std::ostream* os) { *os << c.name; }
};

// Each case builds one project from its documents and compares the complete image, so a wrong
// offset, entry or length all fail the same test.
class BankImages : public ::testing::TestWithParam<BankCase> {};

TEST_P(BankImages, WholeImage) {
    const BankCase& c = GetParam();
    TempProject project(c.docs);
    const BuildRun run = runBuildBank(project);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_TRUE(sameBytes(run.bank(), bytesFromHex(c.expectedHex)));
}

const std::string ParGen_Document = parGen(
    "<Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type><TimeOut_Data>10</TimeOut_Data><How_Send>0</How_Send>"
    "<Delay_Send>1000</Delay_Send><Net_Dev_Id>5</Net_Dev_Id><Net_Baud>1</Net_Baud><Net_In>16</Net_In><Net_Out>8</Net_Out>");
const std::string Header_Only = "0C 00 00 00 0C 00 00 00 0C 00 00 00";
const std::string Rx_1 = "01 00 00 00 01 00 01 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF";  // COBID 1, Dim 1, position 1

const BankCase bankCases[] = {
    {"NoDocuments", {}, Header_Only},
    {"OnlyParGen", {ParGen_Document, {}, {}, {}, {}}, Header_Only + "05 00 00 03 E8 05 01 00 00 00 00 0A 00 10 00 08 00"},
    {"GeneralDefaultsAndByteOrder",
     {parGen("<Can_Baud>300</Can_Baud><CAN_Type>1</CAN_Type><How_Send>1</How_Send><Delay_Send>$1234</Delay_Send>"
             "<Net_Dev_Id>63</Net_Dev_Id><Net_Baud>2</Net_Baud>"),
      {}, {}, {}, {}},
     Header_Only + "2C 01 01 12 34 3F 02 00 00 00 00 00 00 C7 01 C7 01"},
    {"RuleDocumentWithoutInfoDocumentGivesNoSection",
     {{}, receiveFrame(R"x(<row COBID="1" Dim="1"/>)x"), {}, sendFrame(R"x(<row COBID="1" Dim="1"/>)x"), {}}, Header_Only},
    {"RowsBeyondTheShorterDocumentAreIgnored",
     {{}, receiveFrame(R"x(<row COBID="1" Dim="1"/><row COBID="1" Dim="1"/><row/>)x"), receiveInfo(infoRow("1") + infoRow("1")), {}, {}},
     "0C 00 00 00 38 00 00 00 38 00 00 00" + Rx_1 + Rx_1},
    {"DisabledRowLeavesNoGapAndKeepsInfoIndex",
     {{}, receiveFrame(R"x(<row Enable="N"/><row Enable="n" COBID="9" Dim="9"/><row COBID="1" Dim="1"/>)x"),
      receiveInfo(infoRow("7") + infoRow("8") + infoRow("1")), {}, {}},
     "0C 00 00 00 22 00 00 00 22 00 00 00" + Rx_1},
    {"DeleteIsReadWithoutRegardToCase",
     {{}, receiveFrame(R"x(<row COBID="1" Dim="1" Delete="y"/><row COBID="1" Dim="1" Delete="Yes"/><row COBID="1" Dim="1" Delete="Y"/>)x"),
      receiveInfo(infoRow("1") + infoRow("1") + infoRow("1")), {}, {}},
     "0C 00 00 00 4E 00 00 00 4E 00 00 00"
     "01 00 00 00 01 01 01 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF" + Rx_1 +
     "01 00 00 00 01 01 01 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
    {"IdentifierFormatAndOtherAttributesDoNotReachTheImage",
     {{}, {}, {},
      sendFrame(R"x(<row COBID="513" CAN_Type="2.0B (29 bits)" Dim="1" OnTimer="Y" Time="5" Byte1="9"/>)x"),
      sendInfo(infoRow("2", "$10", "-1"))},
     "0C 00 00 00 0C 00 00 00 21 00 00 00 01 02 00 00 01 02 00 10 00 FF FF FF FF FF FF FF FF FF FF FF FF"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BankImages, ::testing::ValuesIn(bankCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Values that stop the build, with the parts the message must name.
struct BankStopCase {
    const char* name;
    Documents docs;
    // Each part is searched for on its own, so their order in the message is not checked.
    std::vector<std::string> messageParts;
    friend void PrintTo(const BankStopCase& c, std::ostream* os) { *os << c.name; }
};

class BankStops : public ::testing::TestWithParam<BankStopCase> {};

TEST_P(BankStops, BuildStopsWithAMessage) {
    const BankStopCase& c = GetParam();
    TempProject project(c.docs);
    const BuildRun run = runBuildBank(project);
    EXPECT_FALSE(run.ok);
    // EXPECT rather than ASSERT, so one run reports every missing part together with the actual
    // message.
    for (const std::string& part : c.messageParts) EXPECT_NE(run.error.find(part), std::string::npos) << run.error;
}

// Cuts one element out of a document that otherwise builds, or puts the replacement in its place,
// so that a case has a single cause. The list holds the six keys bank.bin cannot do without;
// TimeOut_Data, Net_In and Net_Out may be absent. The element must be one of the six, since
// otherwise find returns npos and replace throws.
std::string parGenWithout(const std::string& element, const std::string& replacement = "") {
    std::string elements =
        "<Can_Baud>5</Can_Baud><CAN_Type>0</CAN_Type><How_Send>0</How_Send><Delay_Send>1000</Delay_Send>"
        "<Net_Dev_Id>5</Net_Dev_Id><Net_Baud>1</Net_Baud>";
    const std::string open = "<" + element + ">";
    const auto from = elements.find(open);
    // The 3 covers the characters "</" and ">" around the name: for Can_Baud the closing tag is 8
    // + 3 = 11 characters long.
    const auto to = elements.find("</" + element + ">") + element.size() + 3;
    elements.replace(from, to - from, replacement);
    return parGen(elements);
}

// This image reads its values strictly: a missing key, an empty text, a trailing blank as in "1 "
// or the word None stops the build, where bank2.bin falls back to a default. Rows in messages
// count from 1. The quote after the file name in some parts closes the quoted path in the message.
const BankStopCase bankStopCases[] = {
    {"CanBaudMissing", {parGenWithout("Can_Baud"), {}, {}, {}, {}}, {"ParGen.xml", "\"Can_Baud\" is missing"}},
    {"CanTypeNotANumber", {parGenWithout("CAN_Type", "<CAN_Type>abc</CAN_Type>"), {}, {}, {}, {}},
     {"ParGen.xml", "\"CAN_Type\" is not an integer: \"abc\""}},
    {"HowSendHoldsElements", {parGenWithout("How_Send", "<How_Send><x/></How_Send>"), {}, {}, {}, {}},
     {"ParGen.xml", "\"How_Send\" does not hold a single text"}},
    {"DelaySendEmpty", {parGenWithout("Delay_Send", "<Delay_Send/>"), {}, {}, {}, {}},
     {"\"Delay_Send\" is not an integer: \"\""}},
    {"NetDevIdMissing", {parGenWithout("Net_Dev_Id"), {}, {}, {}, {}}, {"\"Net_Dev_Id\" is missing"}},
    {"NetBaudTrailingBlank", {parGenWithout("Net_Baud", "<Net_Baud>1 </Net_Baud>"), {}, {}, {}, {}},
     {"\"Net_Baud\" is not an integer: \"1 \""}},
    {"CobIdMissing", {{}, receiveFrame(R"x(<row Dim="1"/>)x"), receiveInfo(infoRow("1")), {}, {}},
     {"Receive_Frame.xml\", row 1", "\"COBID\" is missing"}},
    {"DimNotANumber", {{}, {}, {}, sendFrame(R"x(<row COBID="1" Dim="1"/><row COBID="2" Dim="two"/>)x"), sendInfo(infoRow("1") + infoRow("1"))},
     {"Send_Frame.xml\", row 2", "\"Dim\" is not an integer: \"two\""}},
    {"PositionMissing", {{}, receiveFrame(R"x(<row COBID="1" Dim="1"/>)x"), receiveInfo(R"x(<row B1="1" B2="1" B3="1" B4="1" B6="1" B7="1" B8="1"/>)x"), {}, {}},
     {"Receive_Info.xml\", row 1", "\"B5\" is missing"}},
    {"PositionNone", {{}, receiveFrame(R"x(<row COBID="1" Dim="1"/>)x"), receiveInfo(infoRow("1", "None")), {}, {}},
     {"Receive_Info.xml\", row 1", "\"B2\" is not an integer: \"None\""}},
    {"InfoDocumentNotWellFormed", {{}, receiveFrame(R"x(<row COBID="1" Dim="1"/>)x"), "<Receive_Frames_Info><row B1=\"1\"/>", {}, {}},
     {"Receive_Info.xml", "not a well-formed XML document"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BankStops, ::testing::ValuesIn(bankStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows lack COBID, Dim and all positions, which would stop the build if they were read. An
// empty Enable counts as disabled just like "N", so only the 12-byte header remains.
TEST(BankImage, DisabledRowsNeedNoValues) {
    TempProject project({{}, receiveFrame(R"x(<row Enable="N"/><row Enable=""/>)x"), receiveInfo("<row/><row/>"), {}, {}});
    const BuildRun run = runBuildBank(project);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.builder->bank().length, 12);
}

}  // namespace
