/*
 * Grid actions for frame tables: moving the current cell on Enter, fitting a column to its
 * contents, and deleting, inserting, copying and pasting whole rows. Rows and fields count from 1.
 * Delete, insert and paste change the FrameTable behind the model directly, so they end with
 * rowsChanged for the rows they touched. A copy fills a buffer with one entry per field, which a
 * paste reads back in the same order.
 */
#include "ui/ucomon.h"

#include <algorithm>

#include <QHeaderView>
#include <QTableView>

#include "model/integer.h"
#include "ui/app_context.h"
#include "ui/frame_table_model.h"

namespace raduvaviri {

namespace {

constexpr int kMessageRowUsed = 800;
constexpr int kMessageBadCopy = 801;
constexpr int kMessageNoCopy = 802;

bool validRow(int row) {
    return row >= 1 && row <= Frame_Table_Rows;
}

// Moves the data fields of one row into another; field N is not stored, so it stays.
void moveRow(FrameTable& table, int from, int to) {
    // The source may be left moved-from, so callers must overwrite or clear it afterwards.
    table.row(to) = std::move(table.row(from));
}

}  // namespace

bool Grid_Enter_Jump(QTableView& grid, int key, const Workspace& ws) {
    if (!ws.enable_jump_field_tables) return false;
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const QAbstractItemModel* model = grid.model();
    const QModelIndex current = grid.currentIndex();
    // The key counts as handled even with no cell to move from, so the caller does not act on it
    // again.
    if (!model || !current.isValid() || current.column() < 1) return true;

    int column = current.column() + 1;
    while (column < model->columnCount() && grid.isColumnHidden(column)) ++column;
    int row = current.row();
    // Past the last column the jump goes to column 1 of the next row, and from the last row to row
    // 0: with 5 rows, row 4 gives (4 + 1) % 5 = 0. The valid current index means there is at least
    // one row, so the divisor is not zero.
    if (column >= model->columnCount()) {
        column = 1;
        row = (row + 1) % model->rowCount();
    }
    grid.setCurrentIndex(model->index(row, column));
    return true;
}

// The cast to QAbstractItemView is needed because QTableView declares sizeHintForColumn as
// protected.
bool Grid_Auto_Size_Column(QTableView& grid, int row, int column, const Workspace& ws) {
    if (!ws.Double_Click_Auto_Size || row != 0 || !grid.model()) return false;
    if (column < 0 || column >= grid.model()->columnCount()) return false;
    // The editors set the headers' precision so that every row counts, not only those on screen.
    const int cells = static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(column);
    const int header = grid.horizontalHeader()->sectionSizeHint(column);
    grid.setColumnWidth(column, std::max(cells, header));
    return true;
}

void Grid_Delete_Row(int row, FrameTableModel& grid) {
    if (!validRow(row)) return;
    FrameTable& table = grid.table();
    // Goes upwards so that a row is read before it is overwritten: deleting row 3 moves 4 to 3,
    // then 5 to 4. For the last row the loop does not run and only the clear below takes effect.
    for (int r = row; r < Frame_Table_Rows; ++r) moveRow(table, r + 1, r);
    table.row(Frame_Table_Rows).clear();
    grid.rowsChanged(row, Frame_Table_Rows);
}

void Grid_Insert_Row(int row, FrameTableModel& grid) {
    if (!validRow(row)) return;
    FrameTable& table = grid.table();
    // Goes downwards for the same reason; the contents of the last row are dropped.
    for (int r = Frame_Table_Rows - 1; r >= row; --r) moveRow(table, r, r + 1);
    table.row(row).clear();
    grid.rowsChanged(row, Frame_Table_Rows);
}

void Grid_Copy_Row(const FrameTableModel& grid, int row, RowCopyBuffer& buffer) {
    if (!validRow(row)) return;
    // Cleared only after the row check, so an invalid row leaves the earlier copy in place.
    buffer.clear();
    const int count = grid.table().fieldCount();
    for (int f = 1; f <= count; ++f) buffer.push_back(grid.field(row, f));
}

bool Grid_Paste_Row(FrameTableModel& grid, int row, bool copied, AppContext& ctx) {
    if (!validRow(row)) return false;
    if (!copied) {
        ctx.interaction.error(ctx.text(kMessageNoCopy));
        return false;
    }
    const RowCopyBuffer& buffer = ctx.Row_Copy_Buffer;
    FrameTable& table = grid.table();
    const int count = table.fieldCount();
    // The buffer may come from a table with another number of fields; checking here keeps the
    // index f - 1 below within its bounds.
    if (static_cast<int>(buffer.size()) != count) {
        ctx.interaction.error(ctx.text(kMessageBadCopy));
        return false;
    }
    bool used = false;
    for (int f = 1; f <= count && !used; ++f) {
        // Check boxes and fields of blanks do not count as contents, so such a row is overwritten
        // without a question.
        used = !isCheckBoxField(table.kind(), f) && !trimBlanks(table.row(row)[f]).empty();
    }
    if (used && !ctx.interaction.askYesNo(ctx.text(kMessageRowUsed))) return false;
    for (int f = 1; f <= count; ++f) table.row(row)[f] = buffer[static_cast<std::size_t>(f - 1)];
    grid.rowsChanged(row, row);
    return true;
}

}  // namespace raduvaviri
