/*
 * Checks the row operations on a frame table: insert, delete, copy and paste. Rows run from 1 to
 * Frame_Table_Rows (512) and their number is fixed, so an insert pushes the last row out and a
 * delete leaves an empty row at the end. Copy places the fields of a row in a RowCopyBuffer, and
 * paste writes such a buffer over a row, calling back for permission if that row holds text. An
 * operation that is refused must leave its target exactly as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/frame_table_rows.h"

using namespace raduvaviri;

namespace {

// Every field of row r holds "r.f", Enable included, so that a moved field shows where it came from.
FrameTable numberedTable(FrameTableKind kind) {
    FrameTable table(kind);
    for (int r = 1; r <= Frame_Table_Rows; ++r) {
        for (int f = 1; f <= table.fieldCount(); ++f) table.row(r)[f] = std::to_string(r) + "." + std::to_string(f);
    }
    return table;
}

struct ShiftCase {
    bool insert;
    int row;
    // The expected return value. It is false only for rows outside the table, which must then be
    // unchanged.
    bool changed;
};

class RowShift : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(RowShift, MovesTheRowsBelowAndEmptiesOne) {
    const ShiftCase c = GetParam();
    FrameTable table = numberedTable(FrameTableKind::Transmit);
    const FrameTable before = table;
    EXPECT_EQ(c.insert ? insertRow(table, c.row) : deleteRow(table, c.row), c.changed);
    if (!c.changed) {
        EXPECT_EQ(table, before);
        return;
    }
    // Deleting row 300 leaves 1 to 299 alone, moves old 301 to 300 and old 512 to 511, and empties
    // 512. Inserting at 511 empties 511, moves old 511 to 512 and loses old 512.
    for (int r = 1; r <= Frame_Table_Rows; ++r) {
        // Stays a default row for the one emptied position: the inserted row itself, or row 512
        // after a delete.
        FrameRow expected;
        if (r < c.row) {
            expected = before.row(r);
        } else if (c.insert) {
            if (r > c.row) expected = before.row(r - 1);
        } else if (r < Frame_Table_Rows) {
            expected = before.row(r + 1);
        }
        ASSERT_EQ(table.row(r), expected) << "row " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RowShift,
                         ::testing::Values(ShiftCase{false, 1, true}, ShiftCase{false, 300, true},
                                           ShiftCase{false, 512, true}, ShiftCase{false, 0, false},
                                           ShiftCase{false, 513, false}, ShiftCase{true, 1, true},
                                           ShiftCase{true, 511, true}, ShiftCase{true, 512, true},
                                           ShiftCase{true, 0, false}, ShiftCase{true, 513, false}),
                         [](const ::testing::TestParamInfo<ShiftCase>& info) {
                             return std::string(info.param.insert ? "Insert" : "Delete") + "Row" +
                                    std::to_string(info.param.row);
                         });

// The buffer starts with field 1, not field 0, so a Receive row gives 15 entries from "512.1" to
// "512.15". A failed copy must not clear what an earlier one stored.
TEST(CopyRow, RowsOutsideTheTableKeepTheBuffer) {
    const FrameTable table = numberedTable(FrameTableKind::Receive);
    RowCopyBuffer buffer{"kept"};
    EXPECT_FALSE(copyRow(table, 0, buffer));
    EXPECT_FALSE(copyRow(table, 513, buffer));
    EXPECT_EQ(buffer, RowCopyBuffer{"kept"});
    EXPECT_TRUE(copyRow(table, 512, buffer));
    ASSERT_EQ(buffer.size(), std::size_t(15));
    EXPECT_EQ(buffer.front(), "512.1");
    EXPECT_EQ(buffer.back(), "512.15");
}

struct PasteCase {
    const char* label;
    int row;
    // Separate from the buffer's content: NothingCopied has 15 fields in the buffer and is still
    // refused.
    bool copied;
    // Must equal the field count of the target table, 15 for Receive. A Transmit row has 16 and
    // does not fit.
    std::size_t bufferFields;
    std::string mnemonic;  // the target row's Mnemonic; its other text fields are empty
    bool answer;           // to the overwrite question
    PasteOutcome outcome;
    bool asked;
};

class PasteRow : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteRow, AsksOnlyOverTextAndReplacesOnlyWhenAllowed) {
    const PasteCase& c = GetParam();
    FrameTable table(FrameTableKind::Receive);
    // Cases 0 and 513 have no row to prepare, and row() must not be called for them.
    if (c.row >= 1 && c.row <= Frame_Table_Rows) {
        FrameRow& target = table.row(c.row);
        target[ReceiveField::Enable] = "N";
        target[ReceiveField::Delete] = "Y";  // check boxes never count as use
        target[ReceiveField::Mnemonic] = c.mnemonic;
    }
    // Taken after the target row is prepared, so that a refused paste is compared with the row in
    // use.
    const FrameTable before = table;
    RowCopyBuffer buffer;
    for (std::size_t f = 1; f <= c.bufferFields; ++f) buffer.push_back("b" + std::to_string(f));
    bool asked = false;

    // The callback both records that it was called and gives the answer, so an unnecessary
    // question is noticed even when the outcome is right.
    const PasteOutcome outcome = pasteRow(table, c.row, c.copied, buffer, [&] {
        asked = true;
        return c.answer;
    });

    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(asked, c.asked);
    if (outcome != PasteOutcome::Pasted) {
        EXPECT_EQ(table, before);
        return;
    }
    // The check boxes are replaced as well: Enable changes from "N" to "b1" and Delete from "Y" to
    // "b5".
    for (int f = 1; f <= table.fieldCount(); ++f) EXPECT_EQ(table.row(c.row)[f], "b" + std::to_string(f));
    // Rows 1 and 512 have a neighbour on one side only, hence the range check.
    for (int r : {c.row - 1, c.row + 1}) {
        if (r >= 1 && r <= Frame_Table_Rows) {
            EXPECT_EQ(table.row(r), before.row(r));
        }
    }
}

// The free rows carry the answer false and are pasted all the same, which shows that the answer
// counts only if the question is asked. NothingCopied targets a row with text, so that check has
// to come before the question.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasteRow,
    ::testing::Values(PasteCase{"FreeRow", 7, true, 15, "", false, PasteOutcome::Pasted, false},
                      PasteCase{"BlanksAreFree", 512, true, 15, "   ", false, PasteOutcome::Pasted, false},
                      PasteCase{"UsedRowConfirmed", 1, true, 15, "Pump", true, PasteOutcome::Pasted, true},
                      PasteCase{"UsedRowDeclined", 1, true, 15, "Pump", false, PasteOutcome::Declined, true},
                      PasteCase{"NothingCopied", 7, false, 15, "Pump", true, PasteOutcome::NothingCopied, false},
                      PasteCase{"TransmitRowIntoReceive", 7, true, 16, "", true, PasteOutcome::DoesNotFit, false},
                      PasteCase{"EmptyBuffer", 7, true, 0, "", true, PasteOutcome::DoesNotFit, false},
                      PasteCase{"RowZero", 0, true, 15, "", true, PasteOutcome::NoRow, false},
                      PasteCase{"RowPastTheTable", 513, true, 15, "", true, PasteOutcome::NoRow, false}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.label); });

}  // namespace
