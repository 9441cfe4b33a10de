#include "ui/rule_editors/rule_grid_actions.h"

#include <algorithm>
#include <utility>

#include <QHeaderView>
#include <QTableView>

#include "model/frame_table_rows.h"
#include "texts/text_numbers.h"
#include "ui/rule_editors/frame_table_model.h"
#include "ui/widgets/app_context.h"

namespace raduvaviri {

using namespace text_numbers;

bool Grid_Enter_Jump(QTableView& grid, int key, const Workspace& ws) {
    if (!ws.enable_jump_field_tables) return false;
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const QAbstractItemModel* model = grid.model();
    const QModelIndex current = grid.currentIndex();
    if (!model || !current.isValid() || current.column() < 1) return true;

    int column = current.column() + 1;
    while (column < model->columnCount() && grid.isColumnHidden(column)) ++column;
    int row = current.row();
    if (column >= model->columnCount()) {
        column = 1;
        row = (row + 1) % model->rowCount();
    }
    grid.setCurrentIndex(model->index(row, column));
    return true;
}

bool Grid_Auto_Size_Column(QTableView& grid, int row, int column, const Workspace& ws) {
    if (!ws.Double_Click_Auto_Size || row != 0 || !grid.model()) return false;
    if (column < 0 || column >= grid.model()->columnCount()) return false;
    // The editors set the headers' precision so that every row counts, not only those on screen.
    const int cells = static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(column);
    const int header = grid.horizontalHeader()->sectionSizeHint(column);
    grid.setColumnWidth(column, std::max(cells, header));
    return true;
}

void Grid_Delete_Row(int row, FrameTableModel& grid) { grid.deleteRule(row); }

void Grid_Insert_Row(int row, FrameTableModel& grid) { grid.insertRule(row); }

void Grid_Copy_Row(const FrameTableModel& grid, int row, RowCopyBuffer& buffer) { copyRow(grid.table(), row, buffer); }

bool Grid_Paste_Row(FrameTableModel& grid, int row, bool copied, AppContext& ctx) {
    // The paste is made on a copy of the row, so that the model applies it as one step.
    FrameTable& table = grid.table();
    const FrameRow before = row >= 1 && row <= Frame_Table_Rows ? table.row(row) : FrameRow{};
    const PasteOutcome outcome = pasteRow(table, row, copied, ctx.Row_Copy_Buffer,
                                          [&ctx] { return ctx.interaction.askYesNo(ctx.text(Row_Used_Text)); });
    switch (outcome) {
    case PasteOutcome::Pasted: {
        const FrameRow after = std::exchange(table.row(row), before);
        grid.replaceRule(row, after);
        return true;
    }
    case PasteOutcome::NothingCopied: ctx.interaction.error(ctx.text(No_Copy_Text)); return false;
    case PasteOutcome::DoesNotFit: ctx.interaction.error(ctx.text(Bad_Copy_Text)); return false;
    case PasteOutcome::NoRow:
    case PasteOutcome::Declined: return false;
    }
    return false;
}

}  // namespace raduvaviri
