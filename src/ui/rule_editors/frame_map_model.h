#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <span>
#include <vector>

#include "model/frame_analysis.h"

namespace raduvaviri {

class FrameTableModel;

// The DeviceNet data area of a rule table as a Qt model: one cell per byte
// position, eight positions to a row (model row i holds positions 8i to
// 8i + 7; the cells past the area's end are empty and disabled). It reads the
// analysis the rule model keeps and follows it at every change; it holds no
// copy of the table.
class FrameMapModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int Columns = 8;
    // The position of a cell, as an int.
    static constexpr int PositionRole = Qt::UserRole + 1;

    explicit FrameMapModel(const FrameTableModel& rules, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Display: the position, and on a second line the rule and frame byte
    // mapped to it ("12/3", "+n" when more are). Tool tip: every one of them.
    // Background: conflicts in the warning colour, the bytes of the
    // highlighted rule in the highlight colour, used bytes in the byte
    // columns' colour, free bytes plain.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The positions of the area: MAX_Byte of the table, 0 when it has none.
    int areaSize() const;
    // The position of a cell; -1 for an invalid cell or one past the area.
    int position(const QModelIndex& index) const;
    QModelIndex indexOf(int position) const;

    // The rule (1 to 512, 0 for none) whose bytes are highlighted.
    void setHighlightedRow(int row);
    int highlightedRow() const { return highlighted_; }

    // What the map view paints of a position, read straight from the analysis:
    // the frame bytes mapped to it, and its background (the BackgroundRole's
    // colour; invalid for a free byte).
    std::span<const ByteUse> uses(int position) const;
    QColor background(int position) const;

    static QColor highlightColour() { return QColor(0x8C, 0xC4, 0xFF); }
    static QColor usedColour() { return QColor(0xFC, 0xD6, 0xF4); }

private:
    void analysed();

    // The text of a position, made once per analysis when first shown rather than at every paint.
    const QString& label(int position) const;

    const FrameTableModel& rules_;
    mutable QStringList labels_;
    mutable std::vector<bool> labelMade_;
    int rows_ = 0;
    int highlighted_ = 0;
};

}  // namespace raduvaviri
