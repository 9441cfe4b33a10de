/*
 * Shifts, clears, copies and pastes whole rows of a frame table, leaving the table untouched when
 * the row number is out of range. A copy goes into a caller-owned buffer that a later paste reads
 * back in the same field order. The caller also keeps the flag saying whether a copy took place.
 */
#include "model/frame_table_rows.h"

#include "model/integer.h"

namespace raduvaviri {

namespace {

bool validRow(int row) { return row >= 1 && row <= Frame_Table_Rows; }

// Field N is not stored, so a moved row keeps its number.
void moveRow(FrameTable& table, int from, int to) { table.row(to) = std::move(table.row(from)); }

bool rowInUse(const FrameTable& table, int row) {
    for (int f = 1; f <= table.fieldCount(); ++f) {
        if (!isCheckBoxField(table.kind(), f) && !trimBlanks(table.row(row)[f]).empty()) return true;
    }
    return false;
}

}  // namespace

bool deleteRow(FrameTable& table, int row) {
    if (!validRow(row)) return false;
    // Runs upward so each row is taken before it is overwritten: deleting 510 moves 511 to 510,
    // then 512 to 511.
    for (int r = row; r < Frame_Table_Rows; ++r) moveRow(table, r + 1, r);
    table.row(Frame_Table_Rows).clear();
    return true;
}

bool insertRow(FrameTable& table, int row) {
    if (!validRow(row)) return false;
    // Runs downward; upward, row's own content would be carried into every row below it.
    for (int r = Frame_Table_Rows - 1; r >= row; --r) moveRow(table, r, r + 1);
    table.row(row).clear();
    return true;
}

bool copyRow(const FrameTable& table, int row, RowCopyBuffer& buffer) {
    if (!validRow(row)) return false;
    buffer.clear();
    for (int f = 1; f <= table.fieldCount(); ++f) buffer.push_back(table.row(row)[f]);
    return true;
}

PasteOutcome pasteRow(FrameTable& table, int row, bool copied, const RowCopyBuffer& buffer,
                      const std::function<bool()>& confirmOverwrite) {
    if (!validRow(row)) return PasteOutcome::NoRow;
    if (!copied) return PasteOutcome::NothingCopied;
    const int count = table.fieldCount();
    if (static_cast<int>(buffer.size()) != count) return PasteOutcome::DoesNotFit;
    // Asked last, so nobody confirms a paste that would be refused anyway.
    if (rowInUse(table, row) && !confirmOverwrite()) return PasteOutcome::Declined;
    for (int f = 1; f <= count; ++f) table.row(row)[f] = buffer[static_cast<std::size_t>(f - 1)];
    return PasteOutcome::Pasted;
}

}  // namespace raduvaviri
