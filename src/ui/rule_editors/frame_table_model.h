#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include "model/frame_analysis.h"
#include "model/frame_table.h"

class QUndoStack;

namespace raduvaviri {

class TextTable;

// The rule grid as a Qt model over the rows of a FrameTable, which it does not
// own and never copies. Model row i is grid row i + 1; model column c is field
// c (column 0 is N, the row number, read-only). A cell shows its field's text
// verbatim; check-box fields also give a check state, ticked exactly for "Y".
// Every change is validated at once by the core's FrameAnalysis: a cell with a
// finding is tinted and has the finding's message as tool tip, and the row
// header tells which rows fail and which a save leaves out. With an undo stack
// set, every cell edit and row operation is one undoable step on it.
class FrameTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FrameTableModel(FrameTable& table, QObject* parent = nullptr);
    ~FrameTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Edit role: the text is stored verbatim. Check state role on a check-box
    // field: ticked writes "Y", unticked "N". Column N refuses every change.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    FrameTable& table() { return table_; }
    const FrameTable& table() const { return table_; }
    FrameTableKind kind() const { return table_.kind(); }

    // The text of field (1 to the field count) of grid row (1 to 512).
    const std::string& field(int row, int field) const { return table_.row(row)[field]; }

    // Column titles, column 0 (N) first; missing entries show empty.
    void setHeaderTexts(const QStringList& texts);
    // The hint of each column header, by column; missing entries give no hint.
    void setHeaderHints(const QStringList& hints);

    // Every row was replaced (a load). The shape never changes, so views keep
    // their column widths and hidden columns.
    void tableLoaded() { rowsChanged(1, Frame_Table_Rows); }
    // Grid rows first to last (1 to 512) were changed directly in the table.
    void rowsChanged(int first, int last);

    // The row operations, each one step on the undo stack when there is one.
    // False (and nothing changes) for a row outside the table.
    bool deleteRule(int row);
    bool insertRule(int row);
    // The data fields of row become those of after (a paste).
    bool replaceRule(int row, const FrameRow& after);

    // One cell's new value, as setData takes it.
    struct CellValue {
        QModelIndex index;
        QVariant value;
        int role = Qt::EditRole;
    };
    // Every cell (each given once) takes its value as setData would give it,
    // the whole as one step on the undo stack (a paste, a clear). False, and
    // nothing changes, when setData would refuse any of them; true also when
    // none changes.
    bool setCells(const QList<CellValue>& cells);

    // Where the edits go to be undone; none (the default) applies them directly.
    void setUndoStack(QUndoStack* stack) { undo_ = stack; }
    QUndoStack* undoStack() const { return undo_; }

    // The texts the findings' messages are composed from; the built-in
    // English texts until set. Analyses again.
    void setTexts(const TextTable& texts);
    const TextTable& texts() const { return *texts_; }
    // The analysis of the table as it is now.
    const FrameAnalysis& analysis() const { return analysis_; }
    // Analyses the table again and tells the views what changed.
    void reanalyse();

    // Colours of the cells with a finding, and of rows a save leaves out.
    static QColor errorColour() { return QColor(0xFF, 0x8C, 0x8C); }
    static QColor warningColour() { return QColor(0xFF, 0xD2, 0x4D); }
    static QColor notSavedColour() { return QColor(0xB4, 0xB4, 0xB4); }

    // The cell colour of a column; invalid for the columns painted in the window colour.
    static QColor columnColour(FrameTableKind kind, int column);

    // Applies a change without the undo stack (the undo steps call these).
    void applyField(int row, int field, const std::string& text);
    void applyDelete(int row, const FrameRow& lastRowAfter);
    void applyInsert(int row, const FrameRow& inserted);
    void applyRow(int row, const FrameRow& fields);
    // Each cell (grid row, field) takes its text.
    struct CellText {
        int row;
        int field;
        std::string text;
    };
    void applyCells(const std::vector<CellText>& cells);

signals:
    // The table was analysed again (after every change).
    void analysed();
    // An undo or redo step changed this cell (column 1 for a row operation).
    void stepApplied(int row, int column);

private:
    bool isDataColumn(int column) const { return column >= 1 && column <= table_.fieldCount(); }
    // The text setData stores for a value; false when it refuses the value.
    bool acceptedText(const QModelIndex& index, const QVariant& value, int role, std::string& text) const;
    QString rowToolTip(int row) const;

    FrameTable& table_;
    const TextTable* texts_;
    FrameAnalysis analysis_;
    QUndoStack* undo_ = nullptr;
    QStringList headers_;
    QStringList hints_;
};

}  // namespace raduvaviri
