#pragma once

// Grid routines shared by the receive and the transmit rule editors. Grid rows
// are counted as the user sees them: 0 is the header row, 1 to 512 the rules;
// grid columns are field numbers (0 is N). The cell routines work on the cells
// the grid shows: hidden columns take no part.

#include "model/frame_table_rows.h"

class QTableView;

namespace raduvaviri {

struct AppContext;
struct Workspace;
class FrameTableModel;

// Enter (key Return or Enter) while enable_jump_field_tables is on: from a data
// cell to the next visible column of the row, from the last visible column to
// column 1 of the next row, from row 512 to row 1. True when the key is
// consumed, which is every Enter while the setting is on; false otherwise.
bool Grid_Enter_Jump(QTableView& grid, int key, const Workspace& ws);

// A double click on a header cell while Double_Click_Auto_Size is on: the
// column becomes as wide as its widest text (header and all 512 rows). True
// when the width was set.
bool Grid_Auto_Size_Column(QTableView& grid, int row, int column, const Workspace& ws);

// deleteRow, insertRow and copyRow on the grid's table; the grid shows the
// changed rows, and a delete or insert is one step on the grid's undo stack.
void Grid_Delete_Row(int row, FrameTableModel& grid);
void Grid_Insert_Row(int row, FrameTableModel& grid);
void Grid_Copy_Row(const FrameTableModel& grid, int row, RowCopyBuffer& buffer);

// pasteRow of ctx.Row_Copy_Buffer onto row: refused with text 802 when nothing
// was copied (copied false) and with 801 when the buffer does not fit the
// table; asks with 800 before overwriting a row in use. True when the row was
// replaced, as one step on the grid's undo stack.
bool Grid_Paste_Row(FrameTableModel& grid, int row, bool copied, AppContext& ctx);

// Ctrl+C: the texts of the selected cells (the current one when none is
// selected) onto the clipboard, tab-separated, one line per row.
void Grid_Copy_Cells(const QTableView& grid);
// Ctrl+V: the clipboard's tab-separated cells into the grid from the current
// cell rightwards over the visible columns and downwards, through the model's
// setData, as one undo step. Refused, with a message and nothing changed, when
// they reach past the last visible column or past row 512. True when pasted.
bool Grid_Paste_Cells(QTableView& grid, FrameTableModel& model, AppContext& ctx);
// Delete: the selected cells (the current one when none is selected) become
// empty, as one undo step.
void Grid_Clear_Cells(const QTableView& grid, FrameTableModel& model);
// Ctrl+X: Grid_Copy_Cells, then Grid_Clear_Cells.
void Grid_Cut_Cells(const QTableView& grid, FrameTableModel& model);

}  // namespace raduvaviri
