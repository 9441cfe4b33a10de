#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include "model/frame_table.h"

namespace raduvaviri {

// The rule grid as a Qt model over the rows of a FrameTable, which it does not
// own and never copies. Model row i is grid row i + 1; model column c is field
// c (column 0 is N, the row number, read-only). A cell shows its field's text
// verbatim; check-box fields also give a check state, ticked exactly for "Y".
class FrameTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FrameTableModel(FrameTable& table, QObject* parent = nullptr);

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

    // The cell colour of a column; invalid for the columns painted in the window colour.
    static QColor columnColour(FrameTableKind kind, int column);

private:
    bool isDataColumn(int column) const { return column >= 1 && column <= table_.fieldCount(); }

    FrameTable& table_;
    QStringList headers_;
    QStringList hints_;
};

}  // namespace raduvaviri
