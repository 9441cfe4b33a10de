#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QPixmap>
#include <QStringList>
#include <QStyledItemDelegate>

#include "model/frame_layout.h"

namespace raduvaviri {

// The cell editors of a rule grid, chosen per column: check-box fields are
// painted as a centred check box and toggled in place (no editor widget);
// Type and Byte1 to Byte8 are drop-down lists without free text; every other
// field is free text.
class FrameTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FrameTableDelegate(FrameTableKind kind, QObject* parent = nullptr);

    // Rebuilds the byte lists: "None", then 0 to maxByte - 1 in decimal. The
    // numbers stop at 65534: a position must fit the info document's 16 bits.
    void setByteEntries(std::int32_t maxByte);
    const QStringList& byteEntries() const { return byteEntries_; }
    // The entries of a column's drop-down list; empty for the other columns.
    QStringList listEntries(int column) const;
    static QStringList typeEntries();

    // The check box of a check-box cell: the indicator's size, centred in the cell.
    static QRect checkBoxRect(const QStyleOptionViewItem& option, const QWidget* widget);

    // Enter in an open cell editor: when enterJumpActive() says so, the editor's
    // value is stored, the editor closes and enterJump() moves on.
    std::function<bool()> enterJumpActive;
    std::function<void()> enterJump;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // A drop-down list is as wide as its longest entry when the cell is
    // narrower, reaching over the cells to its right (to its left at the
    // grid's right edge).
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isListColumn(int column) const { return column == RuleField::Type || isByteField(kind_, column); }
    // The style's check box, unticked and ticked, drawn once per size and pixel ratio.
    const QPixmap& checkBoxPicture(bool ticked, const QStyleOptionViewItem& option, QSize size) const;

    FrameTableKind kind_;
    QStringList byteEntries_;
    mutable std::array<QPixmap, 2> boxPictures_;
    mutable QSize boxSize_;
    mutable qreal boxRatio_ = 0;
};

}  // namespace raduvaviri
