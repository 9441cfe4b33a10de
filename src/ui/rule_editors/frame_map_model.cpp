/*
 * Shows the rule model's analysis as a grid of byte positions. Uses and colours are read from the
 * analysis at each query; the row count, the highlighted rule and the labels are kept here. When
 * the rule model signals a new analysis, analysed() marks the labels stale and tells the views.
 * Cells past the end of the area exist as indexes, and data() and flags() turn them away through
 * the -1 of position().
 */
#include "ui/rule_editors/frame_map_model.h"

#include <QBrush>

#include "texts/text_numbers.h"
#include "texts/text_table.h"
#include "ui/rule_editors/frame_table_model.h"
#include "ui/widgets/qt_convert.h"

namespace raduvaviri {

using namespace text_numbers;

namespace {


// Rounds up so that a partly filled last row counts: an area of 20 gives 27 / 8 = 3 rows, 8 gives
// 1 and 0 gives 0.
int rowsFor(int area) { return (area + FrameMapModel::Columns - 1) / FrameMapModel::Columns; }

}  // namespace

// areaSize() reads rules_ while rows_ is being initialised, so rules_ has to stay declared before
// rows_.
FrameMapModel::FrameMapModel(const FrameTableModel& rules, QObject* parent)
    : QAbstractTableModel(parent), rules_(rules), rows_(rowsFor(areaSize())) {
    connect(&rules_, &FrameTableModel::analysed, this, &FrameMapModel::analysed);
}

// Needs a position inside the area, which data() checks first. Position 17 with first use row 12,
// byte 3 and two further uses reads "17", then "12/3 +2" on the second line.
const QString& FrameMapModel::label(int p) const {
    const FrameAnalysis& analysis = rules_.analysis();
    if (labelMade_.size() != static_cast<std::size_t>(analysis.areaSize())) {
        labelMade_.assign(static_cast<std::size_t>(analysis.areaSize()), false);
        labels_.resize(analysis.areaSize());
    }
    if (!labelMade_[static_cast<std::size_t>(p)]) {
        const auto used = analysis.positionUses(p);
        QString text = QString::number(p);
        if (!used.empty()) {
            text += QLatin1Char('\n') + QString::number(used[0].row) + QLatin1Char('/') + QString::number(used[0].byte);
            if (used.size() > 1) text += QStringLiteral(" +") + QString::number(used.size() - 1);
        }
        labels_[p] = std::move(text);
        labelMade_[static_cast<std::size_t>(p)] = true;
    }
    return labels_[p];
}

int FrameMapModel::areaSize() const { return rules_.analysis().areaSize(); }

std::span<const ByteUse> FrameMapModel::uses(int position) const { return rules_.analysis().positionUses(position); }

QColor FrameMapModel::background(int position) const {
    const FrameAnalysis& analysis = rules_.analysis();
    // Tested first, so a conflict keeps its colour even on a byte of the highlighted rule. Below,
    // one use by that rule is enough, even when the label names another.
    if (analysis.positionConflict(position)) return FrameTableModel::warningColour();
    const auto used = analysis.positionUses(position);
    if (used.empty()) return {};
    for (const ByteUse& use : used) {
        if (use.row == highlighted_) return highlightColour();
    }
    return usedColour();
}

int FrameMapModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int FrameMapModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

int FrameMapModel::position(const QModelIndex& index) const {
    // rows_ changes only in analysed(), so it is checked apart from the area. With an area of 20,
    // row 2 column 3 is position 19, and column 4 gives -1.
    if (!index.isValid() || index.model() != this || index.row() >= rows_) return -1;
    const int p = index.row() * Columns + index.column();
    return p < areaSize() ? p : -1;
}

QModelIndex FrameMapModel::indexOf(int position) const {
    if (position < 0 || position >= areaSize() || position / Columns >= rows_) return {};
    return index(position / Columns, position % Columns);
}

QVariant FrameMapModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const int p = position(index);
    if (p < 0) return {};
    const FrameAnalysis& analysis = rules_.analysis();
    const auto used = analysis.positionUses(p);
    switch (role) {
    case Qt::DisplayRole: return label(p);
    case Qt::ToolTipRole: {
        const TextTable& t = rules_.texts();
        std::string tip = t.text(Position_Text) + std::to_string(p);
        if (used.empty()) return toQ(tip + t.text(Position_Free_Text));
        for (const ByteUse& use : used) {
            tip += '\n';
            tip += t.text(Position_Row_Text);
            tip += std::to_string(use.row);
            tip += t.text(Position_Byte_Text);
            tip += std::to_string(use.byte);
        }
        return toQ(tip);
    }
    case Qt::BackgroundRole: {
        const QColor colour = background(p);
        // Without a value the view paints its ordinary background.
        if (!colour.isValid()) return {};
        return QBrush(colour);
    }
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case PositionRole: return p;
    default: return {};
    }
}

Qt::ItemFlags FrameMapModel::flags(const QModelIndex& index) const {
    if (position(index) < 0) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Row and column headers add up to a position: row 2 shows 16, and with column "+3" that is 19.
QVariant FrameMapModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= rows_) return {};
        return section * Columns;
    }
    if (section < 0 || section >= Columns) return {};
    return QStringLiteral("+%1").arg(section);
}

void FrameMapModel::setHighlightedRow(int row) {
    if (row == highlighted_) return;
    highlighted_ = row;
    // Labels and tool tips do not depend on the highlight, so only the background is announced.
    // With no rows there would be no valid corner indexes to send.
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, Columns - 1), {Qt::BackgroundRole});
}

void FrameMapModel::analysed() {
    // Has to come before the signals below, as views may ask for data() while handling them.
    labelMade_.assign(labelMade_.size(), false);
    const int rows = rowsFor(areaSize());
    // A changed row count needs a reset, with rows_ switched between its two calls; otherwise
    // dataChanged is enough and views keep their selection and scroll position.
    if (rows != rows_) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
        return;
    }
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, Columns - 1));
}

}  // namespace raduvaviri
