// The compiled rules of bank2.bin (Read_Frame_Rules), one small project per case.
#include "image_test_support.h"

using namespace raduvaviri;
using namespace raduvaviri::test;

namespace {

// Bit 31 of Cob_Id marks a 29-bit identifier, so 1 | X stands for identifier 1 in the extended
// format.
constexpr std::uint32_t X = Frame_Record::Extended_Id;

// One project and the entries it must compile to. The expected list is in table order, receive
// rules before transmit rules, with no gaps for disabled rows.
struct RuleCase {
    const char* name;
    Documents docs;
    // Fields left out of an initialiser keep their Frame_Record defaults and are compared too. An
    // entry without .TimeOut_ms therefore also states that no timeout was compiled, as for
    // Delete="N" or a lower-case "y"; only "Y" brings in the ParGen timeout, and a numeric TimeOut
    // wins over both.
    std::vector<Frame_Record> expected;
    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

class FrameRules : public ::testing::TestWithParam<RuleCase> {};

// Compares the used part of the table and then the entry right after it, so a surplus entry is
// noticed as well. The index stays inside the table because the cases hold only a few rows.
TEST_P(FrameRules, CompiledEntries) {
    const RuleCase& c = GetParam();
    TempProject project(c.docs);
    const BuildRun run = runBuildBank2(project);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(entriesInUse(*run.builder), c.expected);
    // Entries beyond the compiled ones stay cleared.
    EXPECT_EQ(run.builder->compiledFrames()[c.expected.size()], Frame_Record{});
}

// Numbers are cut to their field: Dim 260 becomes 4 and Byte1 65537 becomes 1. An unreadable Dim
// gives 8, an unreadable COBID 0. Rule_Flags is 1 for a transmit rule, plus 2 for on change and 4
// for on timer, so "Y" for both gives 7. Positions come from one source only: if any of the eight
// Byte attributes is missing, all are taken from the info row with the same document index, so
// Byte1="9" gives way to 40. Positions beyond Dim stay unmapped.
const RuleCase ruleCases[] = {
    {"EnabledDisabledEnabled",
     {{}, receiveFrame(R"x(<row Enable="Y" COBID="1"/><row Enable="N" COBID="2"/><row Enable="Y" COBID="3"/>)x"), {}, {}, {}},
     {{.Cob_Id = 1, .Dim = 8}, {.Cob_Id = 3, .Dim = 8}}},
    {"EnableAbsentIsCompiledLowerCaseAndEmptyAreNot",
     {{}, receiveFrame(R"x(<row COBID="1"/><row Enable="y" COBID="2"/><row Enable="" COBID="3"/><row Enable=" Y" COBID="4"/>)x"), {}, {}, {}},
     {{.Cob_Id = 1, .Dim = 8}}},
    {"ExtendedTypeWithBlanksSetsBit31",
     {{}, receiveFrame(R"x(<row COBID="1" CAN_Type="  2.0B (29 bits) "/><row COBID="2" CAN_Type="2.0b (29 bits)"/>)x"), {}, {}, {}},
     {{.Cob_Id = 1 | X, .Dim = 8}, {.Cob_Id = 2, .Dim = 8}}},
    {"TypeAbsentFollowsParGenTypePresentButEmptyDoesNot",
     {parGen("<CAN_Type>1</CAN_Type>"), receiveFrame(R"x(<row COBID="1"/><row COBID="2" CAN_Type=""/>)x"), {}, {}, {}},
     {{.Cob_Id = 1 | X, .Dim = 8}, {.Cob_Id = 2, .Dim = 8}}},
    {"ParGenTypeOtherThanOneMeans11Bits",
     {parGen("<CAN_Type>2</CAN_Type>"), receiveFrame(R"x(<row COBID="1"/>)x"), {}, {}, {}},
     {{.Cob_Id = 1, .Dim = 8}}},
    {"NumbersKeepTheirLowBits",
     {{}, receiveFrame(R"x(<row COBID="0x7FF" Dim="260" Byte1="65537" Byte2="None" Byte3="$10" Byte4="-1" Byte5="9" Byte6="9" Byte7="9" Byte8="9"/><row COBID="-1" Dim="x"/>)x"), {}, {}, {}},
     {{.Cob_Id = 0x7FF, .Dim = 4, .Byte_Pos = positions({1, F, 16, 0xFFFF})}, {.Cob_Id = 0xFFFFFFFF, .Dim = 8}}},
    {"CobIdMissingOrNotANumberIsZero",
     {{}, receiveFrame(R"x(<row Dim="1"/><row COBID="12 " Dim="1"/>)x"), {}, {}, {}},
     {{.Dim = 1}, {.Dim = 1}}},
    {"BytesBeyondDimAreNotMapped",
     {{}, receiveFrame(R"x(<row COBID="1" Dim="3" Byte1="4" Byte2="5" Byte3="6" Byte4="7" Byte5="None" Byte6="None" Byte7="None" Byte8="None"/>)x"), {}, {}, {}},
     {{.Cob_Id = 1, .Dim = 3, .Byte_Pos = positions({4, 5, 6})}}},
    {"ReceiveTimeOut",
     {{}, receiveFrame(R"x(<row COBID="1" Delete="Y"/><row COBID="2" Delete="N"/><row COBID="3" Delete="Y" TimeOut="500"/><row COBID="4" TimeOut="500"/><row COBID="5" Delete="y"/>)x"), {}, {}, {}},
     {{.Cob_Id = 1, .TimeOut_ms = 10000, .Dim = 8},
      {.Cob_Id = 2, .Dim = 8},
      {.Cob_Id = 3, .TimeOut_ms = 500, .Dim = 8},
      {.Cob_Id = 4, .TimeOut_ms = 500, .Dim = 8},
      {.Cob_Id = 5, .Dim = 8}}},
    {"ReceiveTimeOutNotANumberFallsBackToParGen",
     {parGen("<TimeOut_Data>2</TimeOut_Data>"), receiveFrame(R"x(<row COBID="1" Delete="Y" TimeOut="soon"/><row COBID="2" Delete="N" TimeOut=""/>)x"), {}, {}, {}},
     {{.Cob_Id = 1, .TimeOut_ms = 2000, .Dim = 8}, {.Cob_Id = 2, .Dim = 8}}},
    {"TransmitModeFromParGenOnTimer",
     {parGen("<How_Send>1</How_Send><Delay_Send>250</Delay_Send>"), {}, {}, sendFrame(R"x(<row COBID="1"/>)x"), {}},
     {{.Cob_Id = 1, .Period_ms = 250, .Rule_Flags = 5, .Dim = 8}}},
    {"TransmitModeFromParGenOnChange",
     {parGen("<How_Send>0</How_Send>"), {}, {}, sendFrame(R"x(<row COBID="1"/>)x"), {}},
     {{.Cob_Id = 1, .Period_ms = 1000, .Rule_Flags = 3, .Dim = 8}}},
    {"TransmitModeOfTheRow",
     {parGen("<How_Send>0</How_Send><Delay_Send>40</Delay_Send>"), {}, {},
      sendFrame(R"x(<row COBID="1" OnChange="N" OnTimer="Y" Time="x"/><row COBID="2" OnChange="y" OnTimer="N" Time="7"/><row COBID="3" OnChange="Y" OnTimer="Y" Time="0"/>)x"), {}},
     {{.Cob_Id = 1, .Period_ms = 40, .Rule_Flags = 5, .Dim = 8},
      {.Cob_Id = 2, .Period_ms = 7, .Rule_Flags = 1, .Dim = 8},
      {.Cob_Id = 3, .Period_ms = 0, .Rule_Flags = 7, .Dim = 8}}},
    {"MissingByteWithoutInfoDocumentMapsNothing",
     {{}, receiveFrame(R"x(<row COBID="1" Dim="2" Byte2="5" Byte3="5" Byte4="5" Byte5="5" Byte6="5" Byte7="5" Byte8="5"/>)x"), {}, {}, {}},
     {{.Cob_Id = 1, .Dim = 2}}},
    {"MissingByteTakesAllPositionsFromTheInfoRow",
     {{}, receiveFrame(R"x(<row COBID="1" Dim="8"/><row COBID="2" Dim="2" Byte1="9"/>)x"),
      receiveInfo(infoRow("0", "1", "2", "3", "4", "5", "6", "7") + infoRow("40", "None", "42")), {}, {}},
     {{.Cob_Id = 1, .Dim = 8, .Byte_Pos = positions({0, 1, 2, 3, 4, 5, 6, 7})},
      {.Cob_Id = 2, .Dim = 2, .Byte_Pos = positions({40, F})}}},
    {"AFullRowUsesItsOwnPositionsAfterARowThatFellBack",
     {{}, receiveFrame(R"x(<row COBID="1" Dim="1"/><row COBID="2" Dim="8" Byte1="0" Byte2="1" Byte3="2" Byte4="3" Byte5="4" Byte6="5" Byte7="6" Byte8="7"/>)x"),
      receiveInfo(infoRow("9")), {}, {}},
     {{.Cob_Id = 1, .Dim = 1, .Byte_Pos = positions({9})},
      {.Cob_Id = 2, .Dim = 8, .Byte_Pos = positions({0, 1, 2, 3, 4, 5, 6, 7})}}},
    {"InfoRowsFollowDocumentRowsNotCompiledRows",
     {{}, receiveFrame(R"x(<row Enable="N" COBID="1"/><row COBID="2" Dim="1"/>)x"),
      receiveInfo(infoRow("11") + infoRow("22")), {}, {}},
     {{.Cob_Id = 2, .Dim = 1, .Byte_Pos = positions({22})}}},
    {"InfoDocumentShorterThanTheRules",
     {{}, receiveFrame(R"x(<row COBID="1" Dim="1"/><row COBID="2" Dim="1"/>)x"), receiveInfo(infoRow("5")), {}, {}},
     {{.Cob_Id = 1, .Dim = 1, .Byte_Pos = positions({5})}, {.Cob_Id = 2, .Dim = 1}}},
    {"InfoPositionsBeyondDimMayBeAbsent",
     {{}, receiveFrame(R"x(<row COBID="1" Dim="2"/>)x"), receiveInfo(R"x(<row B1="3" B2="4"/>)x"), {}, {}},
     {{.Cob_Id = 1, .Dim = 2, .Byte_Pos = positions({3, 4})}}},
    {"RowsAreTheElementsOfTheRoot",
     {{}, receiveFrame(R"x(stray<row COBID="1" Dim="1"/> text <![CDATA[x]]><row COBID="2" Dim="1"/>)x"),
      receiveInfo(R"x(<row B1="7"/>  <row B1="8"/>)x"), {}, {}},
     {{.Cob_Id = 1, .Dim = 1, .Byte_Pos = positions({7})}, {.Cob_Id = 2, .Dim = 1, .Byte_Pos = positions({8})}}},
    {"ReceiveRulesComeBeforeTransmitRules",
     {{}, receiveFrame(R"x(<row COBID="1" Dim="1" Byte1="0" Byte2="None" Byte3="None" Byte4="None" Byte5="None" Byte6="None" Byte7="None" Byte8="None"/>)x"), {},
      sendFrame(R"x(<row COBID="2" Dim="1" OnChange="Y" OnTimer="N" Time="5" Byte1="3" Byte2="None" Byte3="None" Byte4="None" Byte5="None" Byte6="None" Byte7="None" Byte8="None"/>)x"), {}},
     {{.Cob_Id = 1, .Dim = 1, .Byte_Pos = positions({0})},
      {.Cob_Id = 2, .Period_ms = 5, .Rule_Flags = 3, .Dim = 1, .Byte_Pos = positions({3})}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FrameRules, ::testing::ValuesIn(ruleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every attribute is written out, so the rows depend on neither ParGen.xml nor an info document.
// Identifiers run from 0 to count - 1 within each call, which lets a test tell the position of an
// entry from its Cob_Id.
std::string fullRows(int count, bool transmit) {
    std::string rows;
    for (int i = 0; i < count; ++i) {
        // OnChange "Y" with OnTimer "N" compiles to flags 3, which marks the transmit half of the
        // table in the limit test.
        rows += "<row Enable=\"Y\" COBID=\"" + std::to_string(i) + "\" CAN_Type=\"2.0A (11 bits)\" Dim=\"8\" " +
                (transmit ? "OnChange=\"Y\" OnTimer=\"N\" Time=\"100\" " : "Delete=\"N\" TimeOut=\"0\" ");
        // Byte1 to Byte8 must all be present, because a single missing one would send the row to
        // the info document.
        for (int k = 1; k <= 8; ++k) rows += "Byte" + std::to_string(k) + "=\"" + std::to_string(k) + "\" ";
        rows += "/>";
    }
    return rows;
}

// The largest project that fits: 512 receive and 512 transmit rows fill all 1024 entries, and the
// image keeps its usual length.
TEST(FrameRulesLimits, TwoFullTablesFillTheFrameTable) {
    TempProject project({{}, receiveFrame(fullRows(512, false)), {}, sendFrame(fullRows(512, true)), {}});
    const BuildRun run = runBuildBank2(project);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.builder->general().Record_Count, 1024u);
    EXPECT_EQ(run.builder->bank2().length, 34816);
    // The seam between the tables: entry 511 is the last receive rule and entry 512 the first
    // transmit rule. Entry 1023 again has identifier 511, because the transmit rows count from 0
    // anew.
    EXPECT_EQ(run.builder->compiledFrames()[511].Cob_Id, 511u);
    EXPECT_EQ(run.builder->compiledFrames()[512].Rule_Flags, 3);
    EXPECT_EQ(run.builder->compiledFrames()[1023].Cob_Id, 511u);
}

// Documents that stop the build, with the parts the message must name.
struct StopCase {
    const char* name;
    // An empty string here is an existing but empty file, which is not well-formed XML, whereas an
    // empty pair of braces means no file and stops nothing.
    Documents docs;
    std::vector<std::string> messageParts;
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class Bank2Stops : public ::testing::TestWithParam<StopCase> {};

// The counterpart of CompiledEntries for projects that must not build; the message has to lead the
// user to the document and, where one is at fault, to the row.
TEST_P(Bank2Stops, BuildStopsWithAMessage) {
    const StopCase& c = GetParam();
    TempProject project(c.docs);
    const BuildRun run = runBuildBank2(project);
    EXPECT_FALSE(run.ok);
    for (const std::string& part : c.messageParts) EXPECT_NE(run.error.find(part), std::string::npos) << run.error;
}

// In the first case row 2 has Dim 3, so B1 to B3 are needed and the missing B3 stops the build;
// the absent B5 to B8 lie beyond Dim and would not matter. The limit of 512 rows holds for one
// rule document: 513 transmit rows are refused although the whole table has 1024 entries.
const StopCase stopCases[] = {
    {"PositionMissingInAConsultedInfoRow",
     {{}, receiveFrame(R"x(<row COBID="1" Dim="8"/><row COBID="2" Dim="3"/>)x"),
      receiveInfo(infoRow("1") + R"x(<row B1="1" B2="2" B4="4"/>)x"), {}, {}},
     {"Receive_Info.xml\", row 2", "\"B3\" is missing"}},
    {"ParGenNotWellFormed", {"<GeneralParameter><Can_Baud>5</GeneralParameter>", {}, {}, {}, {}},
     {"ParGen.xml", "not a well-formed XML document", "mismatch"}},
    {"TransmitInfoNotWellFormed", {{}, {}, {}, sendFrame(R"x(<row COBID="1"/>)x"), "<Transmit_Frames_Info><row B1=\"1\"></Transmit_Frames_Info>"},
     {"Send_Info.xml", "not a well-formed XML document"}},
    {"EmptyRuleDocument", {{}, "", {}, {}, {}}, {"Receive_Frame.xml", "not a well-formed XML document"}},
    {"MoreThan512Rows", {{}, {}, {}, sendFrame(fullRows(513, true)), {}},
     {"Send_Frame.xml", "holds 513 rows", "at most 512"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Bank2Stops, ::testing::ValuesIn(stopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit of 512 applies to rule documents only. Info rows beyond the last rule are left unused
// in both images.
TEST(FrameRulesLimits, AnInfoDocumentMayHoldMoreRowsThanATable) {
    std::string rows;
    // B1 holds the row's own index, so the expected positions 0 and 1 prove that each rule took
    // the info row of its own number.
    for (int i = 0; i < 600; ++i) rows += infoRow(std::to_string(i));
    TempProject project({{}, receiveFrame(R"x(<row COBID="1" Dim="1"/><row COBID="2" Dim="1"/>)x"), receiveInfo(rows), {}, {}});
    const BuildRun run = runBuildBank2(project);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(entriesInUse(*run.builder), (std::vector<Frame_Record>{{.Cob_Id = 1, .Dim = 1, .Byte_Pos = positions({0})},
                                                                     {.Cob_Id = 2, .Dim = 1, .Byte_Pos = positions({1})}}));
    // The same project must pass the strict reader of bank.bin too. The two rule rows set the
    // length: 12 header bytes plus two receive entries of 22 bytes make 56.
    const BuildRun bank = runBuildBank(project);
    ASSERT_TRUE(bank.ok) << bank.error;
    EXPECT_EQ(bank.builder->bank().length, 12 + 2 * 22);
}

// The info document is cut off in the middle of a tag and would stop the build if it were parsed.
// As there is no Receive_Frame.xml to refer to it, the build succeeds with no records.
TEST(FrameRulesLimits, InfoDocumentWithoutItsRuleDocumentIsNotRead) {
    TempProject project({{}, {}, "<Receive_Frames_Info><row", {}, {}});
    const BuildRun run = runBuildBank2(project);
    EXPECT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.builder->general().Record_Count, 0u);
}

}  // namespace
