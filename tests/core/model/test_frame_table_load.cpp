#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/frame_table.h"
#include "model/workspace.h"
#include "test_frame_table_support.h"

namespace raduvaviri {
namespace {

using testing::TempFolderTest;

// Table context from ParGen.xml, for both kinds.
struct ContextCase {
    const char* name;
    const char* parGen;  // nullptr: no ParGen.xml
    // Both kinds are loaded from the same document but take different elements from it, so each
    // has its own expected context.
    FrameTableContext receive;
    FrameTableContext transmit;
};

class FrameTableContextLoad : public TempFolderTest, public ::testing::WithParamInterface<ContextCase> {};

// No frame.xml is written, since only the context matters here. The same table serves both loads,
// so the second one must also put back what the first had set: in AllElements the TimeOut of 2
// read for Receive has to be 0 again for Transmit.
TEST_P(FrameTableContextLoad, ReadsTheContextWithItsDefaults) {
    const ContextCase& c = GetParam();
    if (c.parGen) write("ParGen.xml", c.parGen);
    const FrameTablePaths paths{path("ParGen.xml"), path("frame.xml"), path("info.xml")};
    FrameTable table;
    Load_Frame_Table(table, FrameTableKind::Receive, paths);
    EXPECT_EQ(table.context, c.receive);
    Load_Frame_Table(table, FrameTableKind::Transmit, paths);
    EXPECT_EQ(table.context, c.transmit);
}

constexpr const char* All_Elements =
    "<GeneralParameter><Hardware_Type>0</Hardware_Type><CAN_Type>1</CAN_Type><TimeOut_Data>2</TimeOut_Data>"
    "<How_Send>1</How_Send><Delay_Send>250</Delay_Send><Net_In>100</Net_In><Net_Out>$20</Net_Out></GeneralParameter>";

INSTANTIATE_TEST_SUITE_P(
    ParGen, FrameTableContextLoad,
    ::testing::Values(
        // Hard_Type, CAN_Type, TimeOut, MAX_Byte, Send_Type, Send_Time
        ContextCase{"NoDocument", nullptr, {1, 0, 0, 455, 0, 1000}, {1, 0, 0, 455, 0, 1000}},
        ContextCase{"NoElements", "<GeneralParameter/>", {0, 0, 0, 455, 0, 1000}, {0, 0, 0, 455, 0, 1000}},
        ContextCase{"AllElements", All_Elements, {0, 1, 2, 32, 0, 1000}, {0, 1, 0, 100, 1, 250}},
        ContextCase{"NotNumbers",
                    "<GeneralParameter><Hardware_Type>x</Hardware_Type><CAN_Type/><TimeOut_Data>2 </TimeOut_Data>"
                    "<Net_In>many</Net_In><Net_Out><a/></Net_Out><Delay_Send>-</Delay_Send></GeneralParameter>",
                    {0, 0, 0, 455, 0, 1000}, {0, 0, 0, 455, 0, 1000}},
        // Any integer is kept, even outside the lists of the general parameters.
        ContextCase{"OtherValues",
                    "<GeneralParameter><Hardware_Type>7</Hardware_Type><CAN_Type>-3</CAN_Type><Net_Out>0</Net_Out>"
                    "</GeneralParameter>",
                    {7, -3, 0, 0, 0, 1000}, {7, -3, 0, 455, 0, 1000}}),
    [](const ::testing::TestParamInfo<ContextCase>& info) { return std::string(info.param.name); });

class FrameTableLoad : public TempFolderTest {
protected:
    FrameTablePaths paths() const { return {path("ParGen.xml"), path("frame.xml"), path("info.xml")}; }

    // Writes the given elements under the root. An empty string still creates the document, which
    // is not the same as having none: Hard_Type is then 0 instead of 1.
    void parGen(const std::string& elements) {
        write("ParGen.xml", "<GeneralParameter>" + elements + "</GeneralParameter><!--SW_VERSION = 2.002-->");
    }

    // Writes the rows and loads them, checking the status on the way. The root is called Frames
    // for both kinds, so the loads that succeed also show that the root name does not matter.
    // EXPECT is used because the ASSERT macros cannot appear in a function that returns a value.
    // Documents other than frame.xml have to be written before this call.
    FrameTable load(FrameTableKind kind, const std::string& frameRows, LoadResult::Status expected = LoadResult::Status::Ok) {
        write("frame.xml", "<Frames>" + frameRows + "</Frames><!--SW_VERSION = 2.002-->");
        FrameTable table;
        const LoadResult r = Load_Frame_Table(table, kind, paths());
        EXPECT_EQ(r.status, expected) << r.message;
        return table;
    }

    // Returns fields 1 to fieldCount(kind) in field order, so element 0 of the result is Enable.
    // Field 0 has no attribute and is left out.
    static std::vector<std::string> fields(const FrameRow& row, FrameTableKind kind) {
        return {row.fields.begin() + 1, row.fields.begin() + 1 + fieldCount(kind)};
    }
};

constexpr const char* Full_Receive_Row =
    "<row Enable=\"N\" COBID=\" 0x10\" CAN_Type=\"2.0B (29 bits)\" Dim=\"\" Delete=\"Y\" TimeOut=\"abc\" Byte1=\"1\" "
    "Byte2=\"None\" Byte3=\"\" Byte4=\" 4 \" Byte5=\"5\" Byte6=\"6\" Byte7=\"7\" Byte8=\"8\" Mnemonic=\"a &amp; b\"/>";

TEST_F(FrameTableLoad, MissingFrameDocumentLeavesEveryRowReset) {
    write("info.xml", "<Receive_Frames_Info><row B1=\"3\"/></Receive_Frames_Info>");
    // The table starts with the other kind and an old CobID, so the load has to change the kind
    // and clear all rows, not just skip the missing document.
    FrameTable table(FrameTableKind::Transmit);
    table.row(5)[RuleField::CobID] = "stale";
    const LoadResult r = Load_Frame_Table(table, FrameTableKind::Receive, paths());
    EXPECT_EQ(r.status, LoadResult::Status::Defaults);
    EXPECT_EQ(table.kind(), FrameTableKind::Receive);
    FrameRow reset;
    reset.reset();
    // The info document does exist, but its B1 of 3 must not reach row 1: without frame rows there
    // is nothing to complete.
    for (const FrameRow& row : table.rows()) ASSERT_EQ(row, reset);
    EXPECT_EQ(table.rows().size(), 512u);
    EXPECT_EQ(table.row(1)[RuleField::Enable], "Y");
}

TEST_F(FrameTableLoad, PresentAttributesAreTakenVerbatim) {
    const FrameTable table = load(FrameTableKind::Receive, Full_Receive_Row);
    EXPECT_EQ(fields(table.row(1), FrameTableKind::Receive),
              (std::vector<std::string>{"N", " 0x10", "2.0B (29 bits)", "", "Y", "abc", "1", "None", "", " 4 ", "5", "6",
                                        "7", "8", "a & b"}));
    FrameRow reset;
    reset.reset();
    EXPECT_EQ(table.row(2), reset);
}

// The attributes stand in nearly reversed order and still end up in field order. The unknown
// attribute Extra is ignored without affecting the status.
TEST_F(FrameTableLoad, AttributesAreFoundByNameInAnyOrder) {
    const FrameTable table = load(FrameTableKind::Transmit,
                                  "<row Mnemonic=\"m\" Time=\"5\" Byte8=\"8\" Byte7=\"7\" Byte6=\"6\" Byte5=\"5\" "
                                  "Byte4=\"4\" Byte3=\"3\" Byte2=\"2\" Byte1=\"1\" OnTimer=\"Y\" OnChange=\"N\" Dim=\"8\" "
                                  "CAN_Type=\"t\" COBID=\"9\" Enable=\"Y\" Extra=\"x\"/>");
    EXPECT_EQ(fields(table.row(1), FrameTableKind::Transmit),
              (std::vector<std::string>{"Y", "9", "t", "8", "N", "Y", "5", "1", "2", "3", "4", "5", "6", "7", "8", "m"}));
}

// Values derived for absent attributes.
struct DerivedCase {
    const char* name;
    FrameTableKind kind;
    const char* parGen;  // root children
    const char* row;     // one frame document row
    // Only the fields listed here are compared, each given by its number in the layout of the
    // case's kind.
    std::vector<std::pair<int, const char*>> expected;  // field, text
};

class FrameTableDerived : public FrameTableLoad, public ::testing::WithParamInterface<DerivedCase> {};

TEST_P(FrameTableDerived, AbsentAttributeTakesItsDerivedValue) {
    const DerivedCase& c = GetParam();
    // Written for each case, even with no elements, so the context always comes from a document
    // that exists.
    parGen(c.parGen);
    const FrameTable table = load(c.kind, c.row);
    for (const auto& [field, text] : c.expected) {
        EXPECT_EQ(table.row(1)[field], text) << "field " << attributeName(c.kind, field);
    }
}

using R = DerivedCase;
constexpr auto Rx = FrameTableKind::Receive;
constexpr auto Tx = FrameTableKind::Transmit;

// Type is 2.0A for CAN_Type 0 and 2.0B for the other values tried, 1 and 5. TimeOut is
// TimeOut_Data times 1000 if Delete is exactly "Y", otherwise 0; 3000000 gives 3000000000, which
// exceeds a signed 32-bit integer. How_Send 0 sets OnChange, 1 sets OnTimer, and 2 sets neither.
// Time follows the row's final OnTimer, whether stored or derived: a stored "Y" gives 250 even
// with How_Send 0, while a stored " Y" gives an empty Time even with How_Send 1. Without
// Delay_Send the time is 1000.
INSTANTIATE_TEST_SUITE_P(
    Attributes, FrameTableDerived,
    ::testing::Values(
        R{"EmptyRowReceive", Rx, "", "<row/>",
          {{1, "Y"}, {2, ""}, {3, "2.0A (11 bits)"}, {4, ""}, {5, "N"}, {6, "0"}, {7, ""}, {14, ""}, {15, ""}}},
        R{"Type29Bits", Rx, "<CAN_Type>1</CAN_Type>", "<row/>", {{3, "2.0B (29 bits)"}}},
        R{"TypeOtherNonZero", Tx, "<CAN_Type>5</CAN_Type>", "<row/>", {{3, "2.0B (29 bits)"}}},
        R{"TimeOutFromDeleteY", Rx, "<TimeOut_Data>2</TimeOut_Data>", "<row Delete=\"Y\"/>", {{6, "2000"}}},
        R{"TimeOutDeleteN", Rx, "<TimeOut_Data>2</TimeOut_Data>", "<row Delete=\"N\"/>", {{6, "0"}}},
        R{"TimeOutDeleteAbsent", Rx, "<TimeOut_Data>2</TimeOut_Data>", "<row/>", {{5, "N"}, {6, "0"}}},
        R{"TimeOutDeleteNotExactlyY", Rx, "<TimeOut_Data>2</TimeOut_Data>", "<row Delete=\"y\"/>", {{6, "0"}}},
        R{"TimeOutLargeNoWrap", Rx, "<TimeOut_Data>3000000</TimeOut_Data>", "<row Delete=\"Y\"/>",
          {{6, "3000000000"}}},
        R{"TimeOutPresent", Rx, "<TimeOut_Data>2</TimeOut_Data>", "<row Delete=\"Y\" TimeOut=\"\"/>", {{6, ""}}},
        R{"OnTimerSending", Tx, "<How_Send>1</How_Send><Delay_Send>250</Delay_Send>", "<row/>",
          {{5, "N"}, {6, "Y"}, {7, "250"}}},
        R{"OnChangeSending", Tx, "<How_Send>0</How_Send><Delay_Send>250</Delay_Send>", "<row/>",
          {{5, "Y"}, {6, "N"}, {7, ""}}},
        R{"OtherSendType", Tx, "<How_Send>2</How_Send>", "<row/>", {{5, "N"}, {6, "N"}, {7, ""}}},
        R{"TimeFromStoredOnTimer", Tx, "<How_Send>0</How_Send><Delay_Send>250</Delay_Send>", "<row OnTimer=\"Y\"/>",
          {{5, "Y"}, {6, "Y"}, {7, "250"}}},
        R{"TimeStoredOnTimerNotExactlyY", Tx, "<How_Send>1</How_Send>", "<row OnTimer=\" Y\"/>", {{7, ""}}},
        R{"TimeNoParGen", Tx, "", "<row OnTimer=\"Y\"/>", {{7, "1000"}}},
        R{"EmptyRowTransmit", Tx, "", "<row/>", {{1, "Y"}, {2, ""}, {4, ""}, {8, ""}, {15, ""}, {16, ""}}}),
    [](const ::testing::TestParamInfo<DerivedCase>& info) { return std::string(info.param.name); });

// Shows that Type depends on CAN_Type and not on Hard_Type: without ParGen.xml Hard_Type is 1, but
// CAN_Type is 0 and selects the 11 bit text.
TEST_F(FrameTableLoad, TypeFollowsCanTypeWhenParGenIsMissing) {
    const FrameTable table = load(Rx, "<row/>");
    EXPECT_EQ(table.context.Hard_Type, 1);
    EXPECT_EQ(table.row(1)[ReceiveField::Type], "2.0A (11 bits)");
}

// Info rows carry no CobID and are matched by position, the first info row with the first frame
// row. As soon as one of a row's eight byte attributes is absent, all eight are replaced, so the
// stored 99 and 98 of row 1 are lost. Accepted values keep their spelling: " 7" and "0x10" are
// neither trimmed nor converted. "$FFFF" equals 65535 and therefore becomes empty, just like the
// decimal form.
TEST_F(FrameTableLoad, IncompleteBytesAreTakenFromTheInfoDocument) {
    write("info.xml",
          "<Receive_Frames_Info>"
          "<row B1=\"65535\" B2=\"12\" B3=\" 7\" B4=\"abc\" B6=\"$FFFF\" B7=\"0x10\" B8=\"\"/>"
          "<row B1=\"1\" B2=\"2\" B3=\"3\" B4=\"4\" B5=\"5\" B6=\"6\" B7=\"7\" B8=\"8\"/>"
          "</Receive_Frames_Info>");
    const FrameTable table = load(Rx,
                                  // Byte1 present but Byte2 absent: the info document replaces both.
                                  "<row COBID=\"1\" Byte1=\"99\" Byte3=\"98\"/>"
                                  "<row COBID=\"2\"/>"
                                  // Beyond the info rows: as the frame document left it.
                                  "<row COBID=\"3\" Byte1=\"42\"/>");
    auto bytes = [&](int r) {
        std::vector<std::string> out;
        for (int k = 1; k <= 8; ++k) out.push_back(table.row(r)[byteField(Rx, k)]);
        return out;
    };
    // 65535 (in any notation), text that is no number and an absent attribute give no position.
    EXPECT_EQ(bytes(1), (std::vector<std::string>{"", "12", " 7", "", "", "", "0x10", ""}));
    EXPECT_EQ(bytes(2), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(bytes(3), (std::vector<std::string>{"42", "", "", "", "", "", "", ""}));
    EXPECT_EQ(table.row(4)[RuleField::CobID], "");
}

TEST_F(FrameTableLoad, CompleteBytesIgnoreTheInfoDocument) {
    write("info.xml", "<Receive_Frames_Info><row B1=\"100\"/></Receive_Frames_Info>");
    const FrameTable table = load(Rx, Full_Receive_Row);
    EXPECT_EQ(table.row(1)[ReceiveField::Byte1], "1");

    // Not even a broken info document is read then.
    write("info.xml", "<Receive_Frames_Info>");
    FrameTable again;
    EXPECT_EQ(Load_Frame_Table(again, Rx, paths()).status, LoadResult::Status::Ok);
}

// The row is incomplete, so the info document is wanted, but its absence is no error: load()
// expects Ok, Byte1 keeps its stored value and the absent bytes stay empty.
TEST_F(FrameTableLoad, MissingInfoDocumentLeavesTheBytesAsLoaded) {
    const FrameTable table = load(Tx, "<row Byte1=\"5\"/>");
    EXPECT_EQ(table.row(1)[TransmitField::Byte1], "5");
    EXPECT_EQ(table.row(1)[byteField(Tx, 2)], "");
}

// Were the line breaks or the comment counted as rows, the second rule would land further down and
// the row list would end before it.
TEST_F(FrameTableLoad, WhitespaceAndCommentsBetweenRowsCarryNoMeaning) {
    const FrameTable table = load(Rx, "\n  <row COBID=\"1\"/>\n  <!-- note -->\n  <row COBID=\"2\"/>\n");
    EXPECT_EQ(table.row(1)[RuleField::CobID], "1");
    EXPECT_EQ(table.row(2)[RuleField::CobID], "2");
    EXPECT_EQ(table.rowListLength(), 2);
}

// Rows 513 to 600 are dropped without an error, since load() expects Ok. The fixed table size must
// bound the loop over the document's rows.
TEST_F(FrameTableLoad, OnlyTheFirst512RowsAreTaken) {
    std::string rows;
    for (int i = 1; i <= 600; ++i) rows += "<row COBID=\"" + std::to_string(i) + "\"/>";
    const FrameTable table = load(Rx, rows);
    EXPECT_EQ(table.row(512)[RuleField::CobID], "512");
    EXPECT_EQ(table.rowListLength(), 512);
}

// The row element is never closed, so parsing fails at the closing root tag. Nothing of the
// document is used, not even the row before the error, and the message names the file.
TEST_F(FrameTableLoad, NotWellFormedFrameDocumentIsReportedAndTheTableStaysReset) {
    write("frame.xml", "<Receive_Frames><row COBID=\"1\"></Receive_Frames>");
    FrameTable table;
    const LoadResult r = Load_Frame_Table(table, Rx, paths());
    EXPECT_EQ(r.status, LoadResult::Status::Malformed);
    EXPECT_FALSE(r.usable());
    EXPECT_NE(r.message.find("frame.xml"), std::string::npos) << r.message;
    EXPECT_EQ(table.row(1)[RuleField::CobID], "");
}

// A broken ParGen.xml does not stop the load. The context falls back to its defaults and the frame
// rows are still read, but the status must stay Malformed and not be overwritten by the later
// success.
TEST_F(FrameTableLoad, NotWellFormedParGenIsReportedAndTakenAsMissing) {
    write("ParGen.xml", "<GeneralParameter><Hardware_Type>0</GeneralParameter>");
    const FrameTable table = load(Rx, "<row COBID=\"1\"/>", LoadResult::Status::Malformed);
    EXPECT_EQ(table.context, FrameTableContext{});
    EXPECT_EQ(table.row(1)[RuleField::CobID], "1");
}

// The row has no byte attributes, so the info document has to be read and its error surfaces. What
// the frame document supplied is kept in the table.
TEST_F(FrameTableLoad, NotWellFormedInfoDocumentIsReportedWhenItIsNeeded) {
    write("info.xml", "<Transmit_Frames_Info><row B1=\"1\"</Transmit_Frames_Info>");
    FrameTable table;
    write("frame.xml", "<Transmit_Frames><row COBID=\"1\"/></Transmit_Frames>");
    const LoadResult r = Load_Frame_Table(table, Tx, paths());
    EXPECT_EQ(r.status, LoadResult::Status::Malformed);
    EXPECT_NE(r.message.find("info.xml"), std::string::npos) << r.message;
    EXPECT_EQ(table.row(1)[RuleField::CobID], "1");
}

// The six texts are all different, so any mix-up between members shows. Both kinds share the
// ParGen document, and the Send members serve Transmit.
TEST_F(FrameTableLoad, WorkspaceGivesEachKindItsDocuments) {
    Workspace ws;
    ws.File_ParGen = "p";
    ws.File_Receive_Frame = "rf";
    ws.File_Receive_Info = "ri";
    ws.File_Send_Frame = "sf";
    ws.File_Send_Info = "si";
    const FrameTablePaths rx = frameTablePaths(ws, Rx);
    const FrameTablePaths tx = frameTablePaths(ws, Tx);
    EXPECT_EQ(rx.parGen, "p");
    EXPECT_EQ(rx.frame, "rf");
    EXPECT_EQ(rx.info, "ri");
    EXPECT_EQ(tx.parGen, "p");
    EXPECT_EQ(tx.frame, "sf");
    EXPECT_EQ(tx.info, "si");
}

}  // namespace
}  // namespace raduvaviri
