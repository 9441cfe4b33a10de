#include "ui/rule_editors/rule_grid_actions.h"

#include <algorithm>
#include <utility>

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include "model/cell_block.h"
#include "model/frame_table_rows.h"
#include "texts/text_numbers.h"
#include "ui/rule_editors/frame_table_model.h"
#include "ui/widgets/app_context.h"
#include "ui/widgets/qt_convert.h"

namespace raduvaviri {

using namespace text_numbers;

namespace {

// The selected cells the grid shows, in reading order; the current cell when
// none is selected.
QModelIndexList shownSelection(const QTableView& grid) {
    QModelIndexList cells;
    if (const QItemSelectionModel* selection = grid.selectionModel()) {
        for (const QModelIndex& i : selection->selectedIndexes()) {
            if (i.column() >= 1 && !grid.isColumnHidden(i.column()) && !grid.isRowHidden(i.row())) cells << i;
        }
    }
    if (cells.isEmpty() && grid.currentIndex().isValid() && grid.currentIndex().column() >= 1) {
        cells << grid.currentIndex();
    }
    std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return std::make_pair(a.row(), a.column()) < std::make_pair(b.row(), b.column());
    });
    return cells;
}

}  // namespace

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

void Grid_Copy_Cells(const QTableView& grid) {
    const QModelIndexList cells = shownSelection(grid);
    if (cells.isEmpty()) return;
    // The rows and the columns that hold a selected cell make the block; a
    // cell of it that is not selected is empty.
    std::vector<int> rows;
    std::vector<int> columns;
    for (const QModelIndex& i : cells) {
        rows.push_back(i.row());
        columns.push_back(i.column());
    }
    for (auto* list : {&rows, &columns}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    CellBlock block(rows.size(), std::vector<std::string>(columns.size()));
    for (const QModelIndex& i : cells) {
        const auto r = std::lower_bound(rows.begin(), rows.end(), i.row()) - rows.begin();
        const auto c = std::lower_bound(columns.begin(), columns.end(), i.column()) - columns.begin();
        block[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = fromQ(i.data(Qt::DisplayRole).toString());
    }
    QGuiApplication::clipboard()->setText(toQ(formatCellBlock(block)));
}

bool Grid_Paste_Cells(QTableView& grid, FrameTableModel& model, AppContext& ctx) {
    const QModelIndex current = grid.currentIndex();
    if (!current.isValid() || current.column() < 1) return false;
    const CellBlock block = parseCellBlock(fromQ(QGuiApplication::clipboard()->text()));
    if (block.empty()) return false;

    std::vector<int> columns;  // the visible columns from the current one rightwards
    for (int c = current.column(); c < model.columnCount(); ++c) {
        if (!grid.isColumnHidden(c)) columns.push_back(c);
    }
    const std::size_t width = cellBlockWidth(block);
    const std::size_t rowsLeft = static_cast<std::size_t>(Frame_Table_Rows - current.row());
    if (width > columns.size()) {
        ctx.interaction.error(ctx.text(Paste_Refused_Text) + std::to_string(width) + ctx.text(Paste_Too_Wide_Text) +
                              std::to_string(columns.size()) + ctx.text(Paste_Too_Wide_Text + 1));
        return false;
    }
    if (block.size() > rowsLeft) {
        ctx.interaction.error(ctx.text(Paste_Refused_Text) + std::to_string(block.size()) +
                              ctx.text(Paste_Too_Long_Text) + std::to_string(rowsLeft) +
                              ctx.text(Paste_Too_Long_Text + 1));
        return false;
    }

    QList<FrameTableModel::CellValue> values;
    for (std::size_t r = 0; r < block.size(); ++r) {
        for (std::size_t c = 0; c < block[r].size(); ++c) {
            values.push_back({model.index(current.row() + static_cast<int>(r), columns[c]), toQ(block[r][c])});
        }
    }
    if (!model.setCells(values)) return false;
    // The pasted cells become the selection, the current cell staying where it was.
    const QModelIndex last = model.index(current.row() + static_cast<int>(block.size()) - 1, columns[width - 1]);
    grid.selectionModel()->select(QItemSelection(current, last), QItemSelectionModel::ClearAndSelect);
    return true;
}

void Grid_Clear_Cells(const QTableView& grid, FrameTableModel& model) {
    QList<FrameTableModel::CellValue> values;
    for (const QModelIndex& i : shownSelection(grid)) values.push_back({i, QString()});
    model.setCells(values);
}

void Grid_Cut_Cells(const QTableView& grid, FrameTableModel& model) {
    Grid_Copy_Cells(grid);
    Grid_Clear_Cells(grid, model);
}

}  // namespace raduvaviri
