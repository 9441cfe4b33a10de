/*
 * Builds small rule tables in memory and checks what FrameAnalysis and the two report functions
 * make of them. The usual path is a list of Rule entries, turned by tableOf into a FrameTable,
 * passed with a TextTable to FrameAnalysis, and then queried by row and field, by position, or as
 * a whole report. Errors are also compared with Controllo_dati, so that the analysis and the plain
 * check name the same first problem in the same words. Rows and bytes count from 1, positions in
 * the data area from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/frame_analysis.h"
#include "model/frame_map_report.h"
#include "texts/text_table.h"

namespace raduvaviri {
namespace {

constexpr auto Rx = FrameTableKind::Receive;
constexpr auto Tx = FrameTableKind::Transmit;

// One rule in short: Enable, CobID, Dimension and the eight byte fields.
struct Rule {
    std::string enable = "Y";
    std::string cobId;
    std::string dimension = "8";
    std::vector<std::string> bytes;
    // Stands last so that an initializer can stop before it and still get an 11-bit rule.
    std::string type = "2.0A (11 bits)";
};

// Fills rows from 1 upward, so the n-th rule of the list is row n in the findings. The default
// MAX_Byte of 16 makes 0 to 15 the valid positions. Fields that a rule does not name keep what a
// new table holds.
FrameTable tableOf(FrameTableKind kind, const std::vector<Rule>& rules, std::int32_t hardType = 0,
                   std::int32_t maxByte = 16) {
    FrameTable table(kind);
    table.context.Hard_Type = hardType;
    table.context.MAX_Byte = maxByte;
    int r = 1;
    for (const Rule& rule : rules) {
        FrameRow& row = table.row(r);
        row[RuleField::Enable] = rule.enable;
        row[RuleField::CobID] = rule.cobId;
        row[RuleField::Type] = rule.type;
        row[RuleField::Dimension] = rule.dimension;
        // With Hard_Type 1 the check also judges the time-out, so without a number here the
        // receive rules would fail on a field the test is not about.
        if (kind == Rx) row[ReceiveField::TimeOut] = "0";
        // Writes just the bytes listed: {"0", "1"} sets Byte1 and Byte2. A list must not be longer
        // than the eight byte fields.
        for (std::size_t k = 0; k < rule.bytes.size(); ++k) row[byteField(kind, static_cast<int>(k) + 1)] = rule.bytes[k];
        ++r;
    }
    return table;
}

struct Expected {
    int row;
    int field;
    FindingKind kind;
    // Stays 0 for check failures, which concern one row alone.
    int otherRow = 0;
    friend bool operator==(const Expected&, const Expected&) = default;
    // GoogleTest finds this by argument-dependent lookup and prints readable cells instead of raw
    // bytes when a comparison fails.
    friend void PrintTo(const Expected& e, std::ostream* os) {
        *os << "row " << e.row << " field " << e.field << " kind " << int(e.kind) << " other " << e.otherRow;
    }
};

struct WarningCase {
    const char* name;
    FrameTableKind kind;
    std::vector<Rule> rules;
    std::int32_t hardType;
    std::vector<Expected> findings;
    friend void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }
};

// The byte fields are numbered consecutively, so RxB1 + 2 is Byte3. Both constants must stand
// above warningCases, because variables in one source file are initialized from top to bottom.
const int RxB1 = byteField(Rx, 1);
const int TxB1 = byteField(Tx, 1);

// The expected findings are in reading order, by row and then by field. CobIDs compare by value,
// so "256" and "0x100" collide. The case with two identifier lengths needs Hard_Type 1, because
// with 0 the Type field is ignored and both rules would have the same length. In the last case the
// refused Dimension 9 keeps row 2 out of the position map, so position 0 has no conflict, while
// row 3 with its refused CobID 2048 still conflicts with row 4 over position 1.
const WarningCase warningCases[] = {
    {"CleanProject", Rx, {{"Y", "1", "2", {"0", "1"}}, {"Y", "2", "2", {"2", "None"}}, {"y", "3", "1", {"3"}}}, 0, {}},
    {"SameCobIdTwice",
     Rx,
     {{"Y", "256", "1", {"0"}}, {"Y", "2", "1", {"1"}}, {"Y", "0x100", "1", {"2"}}},
     0,
     {{1, RuleField::CobID, FindingKind::DuplicateCobId, 3}, {3, RuleField::CobID, FindingKind::DuplicateCobId, 1}}},
    {"SameCobIdThreeTimesNamesTheFirstOther",
     Tx,
     {{"Y", "7", "1", {"0"}}, {"Y", "7", "1", {"1"}}, {"Y", "7", "1", {"2"}}},
     0,
     {{1, RuleField::CobID, FindingKind::DuplicateCobId, 2},
      {2, RuleField::CobID, FindingKind::DuplicateCobId, 1},
      {3, RuleField::CobID, FindingKind::DuplicateCobId, 1}}},
    {"SameCobIdOtherIdentifierLength",
     Rx,
     {{"Y", "5", "1", {"0"}, "2.0A (11 bits)"}, {"Y", "5", "1", {"1"}, "2.0B (29 bits)"}},
     1,
     {}},
    {"TwoRulesWriteOnePosition",
     Rx,
     {{"Y", "1", "2", {"4", "5"}}, {"Y", "2", "2", {"6", "4"}}},
     0,
     {{1, RxB1, FindingKind::PositionConflict, 2}, {2, RxB1 + 1, FindingKind::PositionConflict, 1}}},
    {"TwoBytesOfOneRuleWriteOnePosition",
     Rx,
     {{"Y", "1", "3", {"9", "None", " 9"}}},
     0,
     {{1, RxB1, FindingKind::PositionConflict, 1}, {1, RxB1 + 2, FindingKind::PositionConflict, 1}}},
    {"TransmitFramesMayReadOnePosition", Tx, {{"Y", "1", "2", {"4", "5"}}, {"Y", "2", "2", {"5", "4"}}}, 0, {}},
    {"ByteBeyondTheDimension",
     Tx,
     {{"Y", "1", "2", {"0", "1", "2", "None", "", "x"}}},
     0,
     {{1, TxB1 + 2, FindingKind::ByteBeyondLength}, {1, TxB1 + 5, FindingKind::ByteBeyondLength}}},
    {"DisabledRulesAreIgnored",
     Rx,
     {{"Y", "1", "1", {"0"}}, {"N", "1", "1", {"0", "3"}}, {"", "1", "1", {"0"}}},
     0,
     {}},
    {"RowsAfterTheFirstEmptyCobIdAreIgnored",
     Rx,
     {{"Y", "1", "1", {"0"}}, {"Y", "", "1", {"0"}}, {"Y", "1", "1", {"0"}}},
     0,
     {}},
    {"ARuleTheCheckRefusesTakesNoPartInConflicts",
     Rx,
     {{"Y", "1", "1", {"0"}}, {"Y", "1", "9", {"0"}}, {"Y", "2048", "1", {"1"}}, {"Y", "4", "1", {"1"}}},
     0,
     {{1, RuleField::CobID, FindingKind::DuplicateCobId, 2},
      {2, RuleField::CobID, FindingKind::DuplicateCobId, 1},
      {2, RuleField::Dimension, FindingKind::CheckFailure},
      {3, RuleField::CobID, FindingKind::CheckFailure},
      {3, RxB1, FindingKind::PositionConflict, 4},
      {4, RxB1, FindingKind::PositionConflict, 3}}},
};

// Takes one WarningCase per test, so that a failure names its case and the others still run.
class FrameAnalysisWarnings : public ::testing::TestWithParam<WarningCase> {};

TEST_P(FrameAnalysisWarnings, FindsEachKindOfProblem) {
    const WarningCase& c = GetParam();
    const TextTable texts;
    // The table is a temporary that is gone after this statement, so the later queries must be
    // answered from what the analysis took over during construction.
    const FrameAnalysis analysis(tableOf(c.kind, c.rules, c.hardType), texts);
    std::vector<Expected> found;
    for (const Finding& f : analysis.findings()) {
        // The other row has no meaning for a check failure, so it is set to 0 to match the default
        // in Expected.
        found.push_back({f.row, f.field, f.kind, f.kind == FindingKind::CheckFailure ? 0 : f.otherRow});
        // Compares addresses, not contents: the lookup by cell must lead to the very element of
        // the findings list. Two findings on one cell would fail here for one of them.
        EXPECT_EQ(analysis.cellFinding(f.row, f.field), &f);
        // The level follows from the kind: what the check refuses is an error, while duplicates,
        // conflicts and bytes beyond the Dimension are warnings.
        EXPECT_EQ(f.level, f.kind == FindingKind::CheckFailure ? FindingLevel::Error : FindingLevel::Warning);
    }
    EXPECT_EQ(found, c.findings);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, FrameAnalysisWarnings, ::testing::ValuesIn(warningCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameAnalysis, WarningMessagesJoinTheirTexts) {
    const TextTable texts;
    const FrameAnalysis rx(tableOf(Rx, {{"Y", "1", "2", {"3", "4"}}, {"Y", "1", "1", {"4", "", "3"}}}), texts);
    // Two duplicate CobIDs, two conflicts on position 4 and one byte beyond the Dimension make
    // five. The test stops here on another count, because the lines below dereference lookups that
    // would then be null.
    ASSERT_EQ(rx.findings().size(), 5u);
    EXPECT_EQ(rx.message(*rx.cellFinding(1, RuleField::CobID)),
              "Warning row 1!! The same CobID and identifier length as row 2: only one of the two rules takes effect");
    EXPECT_EQ(rx.message(*rx.cellFinding(1, RxB1 + 1)),
              "Warning row 1!! Byte2 writes the DeviceNet position 4, which row 2 writes too with its Byte1");
    EXPECT_EQ(rx.message(*rx.cellFinding(2, RxB1 + 2)), "Warning row 2!! Byte3 is beyond the Dimension: its position is not used");
    // Beyond the Dimension the byte maps nothing, so it collides with nothing.
    EXPECT_EQ(rx.cellFinding(1, RxB1), nullptr);
    // Row 2 names position 3 in its Byte3, but its Dimension is 1, so row 1 Byte1 is the one user
    // left.
    EXPECT_EQ(rx.positionUses(3).size(), 1u);
}

TEST(FrameAnalysis, ErrorsAreEveryFieldTheCheckRefusesWithItsMessage) {
    const TextTable texts;
    // Hard_Type 1: the time is checked too. Row 2 fails four fields; the check stops at the first.
    FrameTable table = tableOf(Rx, {{"Y", "1", "2", {"0", "1"}}, {"Y", "4096", "2", {"16", "x"}}, {"Y", "3", "0", {"99"}}},
                               1);
    // Replaces the "0" that tableOf wrote, giving row 2 its fourth bad field besides the CobID,
    // Byte1 and Byte2.
    table.row(2)[ReceiveField::TimeOut] = "-1";
    const FrameAnalysis analysis(table, texts);
    const CheckResult first = Controllo_dati(table, texts);
    ASSERT_FALSE(first.ok);
    ASSERT_FALSE(analysis.findings().empty());
    // Row 1 is clean and no warning comes before the errors, so the front of the list is the first
    // error.
    const Finding& f = analysis.findings().front();
    EXPECT_EQ(std::make_pair(f.row, f.field), std::make_pair(first.row, first.ruleField));
    EXPECT_EQ(analysis.message(f), first.message);

    std::vector<std::pair<int, std::string>> errors;
    for (const Finding& e : analysis.findings()) errors.emplace_back(e.field, analysis.message(e));
    const std::vector<std::pair<int, std::string>> expected{
        {RuleField::CobID, "Error row 2!! CobID must be between 0 and 2047"},
        {ReceiveField::TimeOut, "Error row 2!! TimeOut must be between 0 and 100000000 milliseconds"},
        {RxB1, "Error row 2!! Byte1 must be between 0 and 15 or None"},
        {RxB1 + 1, "Error row 2!! Byte2 must be between 0 and 15 or None"},
        // A failing Dimension leaves the bytes unjudged.
        {RuleField::Dimension, "Error row 3!! Dimension must be between 1 and 8"},
    };
    EXPECT_EQ(errors, expected);
    // Four from row 2 and one from row 3, whose Byte1 "99" is not counted because its Dimension 0
    // is refused.
    EXPECT_EQ(analysis.errorCount(), 5);
    EXPECT_EQ(analysis.warningCount(), 0);
    EXPECT_EQ(analysis.rowLevel(1), FindingLevel::None);
    EXPECT_EQ(analysis.rowLevel(2), FindingLevel::Error);
}

// Row 3 has Byte2 "16", one past the last position 15, so each combination has at least one error.
// The disabled row 2 needs its CobID "x" although it is not checked: an empty one would end the
// row list before row 3.
TEST(FrameAnalysis, FirstErrorIsWhatTheCheckReportsForEachTableKindAndHardType) {
    const TextTable texts;
    for (const FrameTableKind kind : {Rx, Tx}) {
        for (const std::int32_t hardType : {0, 1, 2}) {
            FrameTable table = tableOf(kind, {{"Y", "1", "2", {"0", "1"}}, {"N", "x", "", {}}, {"Y", "2", "2", {"1", "16"}}},
                                       hardType);
            if (kind == Tx) {
                // Gives the transmit table an earlier error that counts with Hard_Type 1 alone.
                // There the first error is the Time of row 1; with 0 and 2 it is Byte2 of row 3.
                table.row(1)[TransmitField::OnTimer] = "Y";
                table.row(1)[TransmitField::Time] = "100000001";
            }
            const CheckResult check = Controllo_dati(table, texts);
            const FrameAnalysis analysis(table, texts);
            ASSERT_FALSE(check.ok);
            ASSERT_GE(analysis.errorCount(), 1);
            // Searches by level instead of taking the front, because in the receive table rows 1
            // and 3 both write position 1 and the warning on row 1 comes before the error on row
            // 3. The count asserted above keeps the iterator from being the end.
            const Finding& f = *std::find_if(analysis.findings().begin(), analysis.findings().end(),
                                             [](const Finding& e) { return e.level == FindingLevel::Error; });
            EXPECT_EQ(f.row, check.row) << int(kind) << " " << hardType;
            EXPECT_EQ(f.field, check.ruleField) << int(kind) << " " << hardType;
            EXPECT_EQ(analysis.message(f), check.message);
        }
    }
}

TEST(FrameAnalysis, MapsEveryEnabledByteToItsPosition) {
    const TextTable texts;
    const FrameAnalysis rx(
        tableOf(Rx, {{"Y", "1", "3", {"2", "None", "0x0F"}}, {"N", "2", "1", {"3"}}, {"Y", "3", "2", {"2", "15"}}}),
        texts);
    EXPECT_EQ(rx.areaSize(), 16);
    // Counts positions, not bytes: four bytes are mapped, but they share the positions 2 and 15.
    // That leaves 16 - 2 = 14 free.
    EXPECT_EQ(rx.usedPositions(), 2);
    EXPECT_EQ(rx.freePositions(), 14);
    EXPECT_EQ(rx.conflictPositions(), 2);
    const std::vector<ByteUse> at2(rx.positionUses(2).begin(), rx.positionUses(2).end());
    // Each use is a row and a byte number, ordered by row.
    EXPECT_EQ(at2, (std::vector<ByteUse>{{1, 1}, {3, 1}}));
    const std::vector<ByteUse> at15(rx.positionUses(15).begin(), rx.positionUses(15).end());
    EXPECT_EQ(at15, (std::vector<ByteUse>{{1, 3}, {3, 2}}));
    EXPECT_TRUE(rx.positionUses(3).empty());  // a disabled rule maps nothing
    EXPECT_TRUE(rx.positionConflict(2));
    // The entry at index k belongs to byte k + 1. It is -1 for "None" and for bytes beyond the
    // Dimension, and "0x0F" gives 15.
    EXPECT_EQ(rx.rowPositions(1), (std::array<int, 8>{2, -1, 15, -1, -1, -1, -1, -1}));
    EXPECT_EQ(freeRangesText(rx), "0-1, 3-14");

    // Transmit frames reading one position share it without a conflict.
    const FrameAnalysis tx(tableOf(Tx, {{"Y", "1", "1", {"2"}}, {"Y", "2", "1", {"2"}}}), texts);
    EXPECT_EQ(tx.positionUses(2).size(), 2u);
    EXPECT_FALSE(tx.positionConflict(2));
    EXPECT_EQ(tx.conflictPositions(), 0);
}

TEST(FrameAnalysis, TheAreaIsMaxByteLong) {
    const TextTable texts;
    // Covers zero, a negative length, the smallest area, a common length and one far above the
    // upper limit.
    for (const std::int32_t maxByte : {0, -5, 1, 455, 100000000}) {
        const FrameAnalysis a(tableOf(Rx, {{"Y", "1", "1", {"0"}}}, 0, maxByte), texts);
        // Negative lengths count as 0 and large ones stop at 65535, so 100000000 gives 65535
        // positions.
        EXPECT_EQ(a.areaSize(), std::clamp(maxByte, 0, 65535)) << maxByte;
        EXPECT_EQ(a.usedPositions(), maxByte > 0 ? 1 : 0) << maxByte;
        // Position 0 is beyond an empty area: the check refuses it.
        EXPECT_EQ(a.errorCount(), maxByte > 0 ? 0 : 1) << maxByte;
    }
}

// The row list ends before row 2, so its length is 1. A later row counts as not saved when a field
// other than Enable holds something: row 2 has a Dimension and row 4 a CobID, while row 3 has just
// Enable and row 5 nothing.
TEST(FrameAnalysis, RowsAfterTheFirstEmptyCobIdThatHoldSomethingAreNotSaved) {
    const TextTable texts;
    FrameTable table = tableOf(Rx, {{"Y", "1", "1", {"0"}}});
    table.row(2)[RuleField::Dimension] = "1";  // the empty CobID row holds a Dimension
    table.row(3)[RuleField::Enable] = "N";     // Enable alone is nothing
    table.row(4)[RuleField::CobID] = "7";
    table.row(4)[RuleField::Enable] = "N";
    const FrameAnalysis a(table, texts);
    EXPECT_EQ(a.rowListLength(), 1);
    EXPECT_FALSE(a.rowNotSaved(1));
    EXPECT_TRUE(a.rowNotSaved(2));
    EXPECT_FALSE(a.rowNotSaved(3));
    EXPECT_TRUE(a.rowNotSaved(4));
    EXPECT_FALSE(a.rowNotSaved(5));
}

// The search starts strictly after the given cell, so passing in the last result moves on by one.
// The cell (0, 0) lies before the table and gives the first finding; after the last one the search
// starts again at the top. Row 2 is clean and is skipped.
TEST(FrameAnalysis, NextFindingGoesOnInReadingOrderAndWraps) {
    const TextTable texts;
    const FrameAnalysis a(tableOf(Rx, {{"Y", "x", "9", {}}, {"Y", "2", "1", {}}, {"Y", "3", "1", {"99"}}}), texts);
    using Cell = std::pair<int, int>;
    EXPECT_EQ(a.nextFinding(0, 0), (Cell{1, RuleField::CobID}));
    EXPECT_EQ(a.nextFinding(1, RuleField::CobID), (Cell{1, RuleField::Dimension}));
    EXPECT_EQ(a.nextFinding(1, RuleField::Dimension), (Cell{3, RxB1}));
    EXPECT_EQ(a.nextFinding(3, RxB1), (Cell{1, RuleField::CobID}));
    // Without findings there is nothing to wrap to, so the result is empty.
    EXPECT_FALSE(FrameAnalysis(tableOf(Rx, {}), texts).nextFinding(1, 1).has_value());
}

TEST(FrameMapReport, TextListsPositionsFreeRangesAndFindings) {
    const TextTable texts;
    const FrameAnalysis rx(tableOf(Rx, {{"Y", "1", "2", {"0", "1"}}, {"Y", "2", "1", {"1"}}}, 0, 4), texts);
    const FrameAnalysis tx(tableOf(Tx, {{"Y", "1", "1", {"3", "2"}}}, 0, 4), texts);
    // Both areas have 4 positions. Used positions get a line each and free ones are joined into
    // ranges; the second transmit byte is beyond Dimension 1, so position 2 stays free.
    EXPECT_EQ(mapReportText(rx, tx),
              "Net_Out (receive rules, 4 bytes; used 2, free 2, conflicts 1)\n"
              "  0: row 1 Byte1\n"
              "  1: row 1 Byte2, row 2 Byte1  (conflict)\n"
              "  free: 2-3\n"
              "  warning: Warning row 1!! Byte2 writes the DeviceNet position 1, which row 2 writes too with its Byte1\n"
              "  warning: Warning row 2!! Byte1 writes the DeviceNet position 1, which row 1 writes too with its Byte2\n"
              "Net_In (transmit rules, 4 bytes; used 1, free 3, conflicts 0)\n"
              "  3: row 1 Byte1\n"
              "  free: 0-2\n"
              "  warning: Warning row 1!! Byte2 is beyond the Dimension: its position is not used\n");
    // Carries the same facts as the text, with rows, bytes and positions as numbers and each free
    // range as a pair of first and last position. The output ends with a line break.
    EXPECT_EQ(mapReportJson(rx, tx),
              "{\"receive\":{\"area\":\"Net_Out\",\"size\":4,\"used\":2,\"free\":2,\"positions\":["
              "{\"position\":0,\"conflict\":false,\"bytes\":[{\"row\":1,\"byte\":1}]},"
              "{\"position\":1,\"conflict\":true,\"bytes\":[{\"row\":1,\"byte\":2},{\"row\":2,\"byte\":1}]}],"
              "\"freeRanges\":[[2,3]],\"findings\":["
              "{\"level\":\"warning\",\"kind\":\"position-conflict\",\"row\":1,\"field\":\"Byte2\",\"message\":"
              "\"Warning row 1!! Byte2 writes the DeviceNet position 1, which row 2 writes too with its Byte1\"},"
              "{\"level\":\"warning\",\"kind\":\"position-conflict\",\"row\":2,\"field\":\"Byte1\",\"message\":"
              "\"Warning row 2!! Byte1 writes the DeviceNet position 1, which row 1 writes too with its Byte2\"}]},"
              "\"transmit\":{\"area\":\"Net_In\",\"size\":4,\"used\":1,\"free\":3,\"positions\":["
              "{\"position\":3,\"conflict\":false,\"bytes\":[{\"row\":1,\"byte\":1}]}],"
              "\"freeRanges\":[[0,2]],\"findings\":["
              "{\"level\":\"warning\",\"kind\":\"byte-beyond-dimension\",\"row\":1,\"field\":\"Byte2\",\"message\":"
              "\"Warning row 1!! Byte2 is beyond the Dimension: its position is not used\"}]}}\n");
}

TEST(FrameMapReport, MessagesAreEscapedInJson) {
    TextTable texts;
    // This text opens the duplicate CobID message, so its quotes, backslash and tab all reach the
    // JSON string.
    texts.setText(809, "Warnung \"Zeile\"\\\t");
    const FrameAnalysis rx(tableOf(Rx, {{"Y", "1", "1", {"0"}}, {"Y", "1", "1", {"1"}}}, 0, 2), texts);
    const FrameAnalysis tx(tableOf(Tx, {}, 0, 0), texts);
    const std::string json = mapReportJson(rx, tx);
    EXPECT_NE(json.find("\"message\":\"Warnung \\\"Zeile\\\"\\\\\\u00091!!"), std::string::npos) << json;
    // Neither table has a free position: the receive rules use both of theirs, and the transmit
    // area is empty.
    EXPECT_NE(json.find("\"freeRanges\":[]"), std::string::npos) << json;
}

}  // namespace
}  // namespace raduvaviri
