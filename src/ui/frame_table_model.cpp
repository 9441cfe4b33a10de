#include "ui/frame_table_model.h"

#include <QBrush>

#include "ui/qt_convert.h"

namespace raduvaviri {

FrameTableModel::FrameTableModel(FrameTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

int FrameTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Frame_Table_Rows;
}

int FrameTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.fieldCount() + 1;
}

QVariant FrameTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid)) return {};
    const int row = index.row() + 1;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0) return row;
        return toQ(table_.row(row)[column]);
    case Qt::CheckStateRole:
        if (!isCheckBoxField(kind(), column)) return {};
        return int(table_.row(row)[column] == "Y" ? Qt::Checked : Qt::Unchecked);
    case Qt::TextAlignmentRole:
        if (column == 0 || isCheckBoxField(kind(), column)) return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const QColor colour = columnColour(kind(), column);
        if (colour.isValid()) return QBrush(colour);
        return {};
    }
    default:
        return {};
    }
}

bool FrameTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid)) return false;
    const int column = index.column();
    if (!isDataColumn(column)) return false;
    std::string text;
    if (role == Qt::EditRole) {
        text = fromQ(value.toString());
    } else if (role == Qt::CheckStateRole && isCheckBoxField(kind(), column)) {
        text = value.toInt() == Qt::Checked ? "Y" : "N";
    } else {
        return false;
    }
    std::string& field = table_.row(index.row() + 1)[column];
    if (field != text) {
        field = std::move(text);
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    }
    return true;
}

Qt::ItemFlags FrameTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid)) return Qt::NoItemFlags;
    const int column = index.column();
    if (!isDataColumn(column)) return Qt::ItemIsEnabled;
    // A check-box cell lacks ItemIsEditable; ItemIsUserCheckable is what the delegate's
    // editorEvent looks for before it toggles.
    if (isCheckBoxField(kind(), column)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant FrameTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= Frame_Table_Rows) return {};
        if (role == Qt::DisplayRole) return section + 1;
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
    }
    if (section < 0 || section >= columnCount()) return {};
    switch (role) {
    case Qt::DisplayRole: return headers_.value(section);
    case Qt::ToolTipRole: {
        const QString hint = hints_.value(section);
        if (hint.isEmpty()) return {};
        return hint;
    }
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    default: return {};
    }
}

void FrameTableModel::setHeaderTexts(const QStringList& texts) {
    headers_ = texts;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void FrameTableModel::setHeaderHints(const QStringList& hints) {
    hints_ = hints;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void FrameTableModel::rowsChanged(int first, int last) {
    if (first > last) return;
    emit dataChanged(index(first - 1, 0), index(last - 1, columnCount() - 1));
}

QColor FrameTableModel::columnColour(FrameTableKind kind, int column) {
    if (column == RuleField::Enable) return QColor(0xFF, 0xD8, 0xB0);
    if (column >= RuleField::CobID && column <= RuleField::Dimension) return QColor(0xE0, 0xFA, 0xFE);
    if (isByteField(kind, column)) return QColor(0xFC, 0xD6, 0xF4);
    // Where the time fields end depends on the table kind. The byte test stands before this range,
    // so a byte column after Dimension would keep its own colour.
    const int lastTimeField = kind == FrameTableKind::Receive ? ReceiveField::TimeOut : TransmitField::Time;
    if (column > RuleField::Dimension && column <= lastTimeField) return QColor(0xA8, 0xFF, 0xA8);
    return {};  // N takes the header colour, Mnemonic the window colour
}

}  // namespace raduvaviri
