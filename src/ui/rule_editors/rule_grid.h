#pragma once

// RuleGrid: the grid of a rule editor.

#include <QTableView>

namespace raduvaviri {

// The table view of a rule editor. A key typed on a cell always edits that
// cell: the grid has no keyboard search, and a key that comes while the edit
// of a click on the current cell is still waiting for a possible double click
// opens the cell's editor with that key at once. The clipboard keys (copy,
// cut, paste, and Delete to clear) are handed on as signals.
class RuleGrid : public QTableView {
    Q_OBJECT
public:
    explicit RuleGrid(QWidget* parent = nullptr);

    // Does nothing: a typed key never moves the current cell.
    void keyboardSearch(const QString& search) override;
    // Stores the value of the cell editor that is open, if any, and closes it.
    void commitOpenEditor();

signals:
    void copyRequested();
    void cutRequested();
    void pasteRequested();
    void clearRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace raduvaviri
