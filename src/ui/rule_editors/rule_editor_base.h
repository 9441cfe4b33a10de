#pragma once

// FrameEditorBase: the base of the two rule editors.

#include <filesystem>
#include <functional>
#include <memory>

#include <QDialog>
#include <QStringList>

#include "model/frame_table.h"
#include "ui/rule_editors/rule_grid.h"
#include "ui/widgets/app_context.h"
#include "ui/widgets/dialog_look.h"

class QAction;
class QBoxLayout;
class QLabel;
class QMenu;
class QUndoStack;
class QWidget;

namespace raduvaviri {

class DatabaseImport;
class FlatButton;
class FrameMapWindow;
class FrameTableDelegate;
class FrameTableModel;

// What the receive and the transmit rule editors share: the title and button
// panels, the grid over the table loaded at every opening, the row buttons,
// OK with the check and the save. The two dialogs differ only in their table
// kind, their texts and their column widths. Edits are validated as they are
// made (the grid's model), counted in the title area with a button that jumps
// to the next problem, shown byte by byte in the DeviceNet I/O map window, and
// can be undone and redone.
class FrameEditorBase : public QDialog, public LanguageAware, public TitlePanel {
    Q_OBJECT
public:
    ~FrameEditorBase() override;

    void Set_Lang() override;

    // Loads the table from the open project's documents and prepares the grid
    // for it. False, after an error box naming the file and the reason, when a
    // document exists but cannot be used (not well-formed, unreadable): the
    // editor must not open then, so that the document is never overwritten.
    bool FormShow();
    // FormShow, then the modal run; Rejected without showing when FormShow
    // fails. The editor opens centred on the screen whenever it is shown.
    int execute();

    // The questions on rows the save would leave out, the check, then the
    // save; closes with OK only when all succeed. After a refusal the grid
    // has the keyboard focus, on the cell to mend when there is one.
    void Btn_OKClick();
    // Cancel and the close box: with changes that can be undone, asks with
    // text 464 first and stays open on No; closes with the result Cancel.
    void Btn_CancelClick();
    // True when this opening changed the table (its undo stack is not clean).
    bool hasChanges() const;
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    // "Import from CAN database...": the database the user picks (through the user interaction), then importFromDatabase.
    void Btn_ImportClick();
    // Reads the database, shows its messages to choose from and makes the
    // chosen ones rules (one undo step); its copy goes into the project's
    // Databases folder with the table on OK. False when nothing was imported.
    bool importFromDatabase(const std::filesystem::path& file);

    // Grid row (1 to 512) of the current cell; 0 when there is none.
    int currentRow() const;

    // F8 and Btn_NextProblem: the current cell moves to the next cell with an
    // error or a warning after it, in reading order, wrapping at the end.
    // False when there is none.
    bool goToNextProblem();
    // F9 and the grid's context menu: shows the map beside or below the
    // editor, or docked beside the grid where the screen has no room for it.
    void showMap();
    // The map window, made with the editor and hidden until shown.
    FrameMapWindow* mapWindow() const { return map_; }
    // A byte of the map was clicked: the current cell moves to the frame byte
    // mapped to it, to the next of them when the current cell is one already.
    void mapPositionClicked(int position);

    QUndoStack& undoStack() { return *undo_; }
    QAction* undoAction() const { return undoAction_; }
    QAction* redoAction() const { return redoAction_; }
    QAction* nextProblemAction() const { return nextProblemAction_; }
    QAction* mapAction() const { return mapAction_; }
    QAction* importAction() const { return importAction_; }
    // The grid's context menu.
    QMenu* gridMenu() const { return gridMenu_; }

    FrameTableKind kind() const { return kind_; }
    FrameTable& table() { return table_; }
    FrameTableModel& model() { return *model_; }
    FrameTableDelegate& delegate() { return *delegate_; }
    QTableView* grid() const { return grid_; }

    // True once a row has been copied during this opening of this dialog.
    bool Do_Copy = false;

    QWidget* P_Button = nullptr;
    FlatButton* Btn_OK = nullptr;
    FlatButton* Btn_Cancel = nullptr;
    FlatButton* Btn_DelRow = nullptr;
    FlatButton* Btn_InsRow = nullptr;
    FlatButton* Btn_CopyRow = nullptr;
    FlatButton* Btn_PasteRow = nullptr;
    FlatButton* Btn_Import = nullptr;
    // In the title area: the count of errors and warnings, and the jump to the next.
    QLabel* L_Problems = nullptr;
    FlatButton* Btn_NextProblem = nullptr;

protected:
    FrameEditorBase(AppContext& context, FrameTableKind kind, int clientWidth, const QList<int>& columnWidths,
                    QWidget* parent);

    // The grid's key press: Grid_Enter_Jump. True when the key was consumed.
    bool gridKeyPress(int key);
    // A double click on a grid cell (row 0 is the header row): Grid_Auto_Size_Column.
    void gridDblClickCell(int row, int column);
    // The hint of a cell by grid row and visible column: the header's entry
    // column - 1 of the hint list, nothing for every other cell.
    QString gridHint(int row, int visibleColumn) const;
    const QStringList& hintList() const { return hints_; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    AppContext& ctx_;

private:
    void FormCreate(int clientWidth, const QList<int>& columnWidths);
    void createGrid(const QList<int>& columnWidths);
    void createButtons(int clientWidth);
    void createLiveControls();
    void placeTitleControls();
    void updateProblemCount();
    // Asks before rows that hold something past the first empty CobID, or the
    // rows of the document past the table, are left out of the save. False,
    // after a No, when OK must stop; on the empty CobID the current cell is
    // put on it.
    bool confirmRowsLeftOut();
    void applyColumnVisibility();
    void rebuildHintList();
    void showHeaderHints();
    void paintCorner(QWidget* corner);
    // The edits of a cell editor still open count as changes; then, when there
    // are changes, the question whether to throw them away. True to close.
    bool confirmDiscard();
    // The grid takes the keyboard focus, on the current cell.
    void focusGrid();
    int textBase() const { return kind_ == FrameTableKind::Receive ? 500 : 600; }

    FrameTableKind kind_;
    FrameTable table_;
    FrameTableModel* model_ = nullptr;
    FrameTableDelegate* delegate_ = nullptr;
    RuleGrid* grid_ = nullptr;
    QWidget* corner_ = nullptr;
    QStringList hints_;
    QUndoStack* undo_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* nextProblemAction_ = nullptr;
    QAction* mapAction_ = nullptr;
    QAction* importAction_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    std::unique_ptr<DatabaseImport> import_;
    FrameMapWindow* map_ = nullptr;
    QBoxLayout* mapDock_ = nullptr;  // the grid's row, where a docked map stands beside it
};

}  // namespace raduvaviri
