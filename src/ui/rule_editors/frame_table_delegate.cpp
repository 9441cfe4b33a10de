/*
 * Paints and edits the cells of a rule grid, choosing by column between a check box, a drop-down
 * list and free text. Painting takes colour, text and tick from the model's roles, and edits go
 * back through the model's setData(), so storing or refusing a value is the model's part. Check
 * boxes have no editor widget: editorEvent() toggles them inside the same rectangle that paint()
 * draws in. For list columns, createEditor(), setEditorData() and setModelData() work on one
 * QComboBox, and the byte entries it offers must be prepared by setByteEntries() before it opens.
 */
#include "ui/rule_editors/frame_table_delegate.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include "model/frame_table.h"
#include "ui/widgets/dialog_look.h"
#include "ui/widgets/qt_convert.h"

namespace raduvaviri {

namespace {

// The highest position an info document can tell apart from Info_No_Position.
constexpr std::int32_t Largest_Byte_List_Size = Info_No_Position;

// A style option may come without a widget; the application's style then stands in, so callers
// need no null check of their own.
const QStyle* styleOf(const QWidget* widget) {
    return widget ? widget->style() : QApplication::style();
}

bool isToggleKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Space || key->key() == Qt::Key_Select;
}

}  // namespace

FrameTableDelegate::FrameTableDelegate(FrameTableKind kind, QObject* parent)
    : QStyledItemDelegate(parent), kind_(kind) {
    // A default context supplies the limit, so the byte lists are usable before anyone calls
    // setByteEntries() with another one.
    setByteEntries(FrameTableContext{}.MAX_Byte);
}

void FrameTableDelegate::setByteEntries(std::int32_t maxByte) {
    // A negative limit counts as 0 and leaves only the "None" entry. A limit of 8 gives nine
    // entries, "None" and 0 to 7. A list that is already open keeps its own copy of the earlier
    // entries.
    const int count = static_cast<int>(std::clamp<std::int32_t>(maxByte, 0, Largest_Byte_List_Size));
    byteEntries_.clear();
    byteEntries_.reserve(count + 1);
    byteEntries_.append(toQ(std::string(Byte_None)));
    for (int i = 0; i < count; ++i) byteEntries_.append(QString::number(i));
}

QStringList FrameTableDelegate::typeEntries() {
    return {toQ(std::string(Type_11_Bits)), toQ(std::string(Type_29_Bits))};
}

QStringList FrameTableDelegate::listEntries(int column) const {
    if (column == RuleField::Type) return typeEntries();
    if (isByteField(kind_, column)) return byteEntries_;
    return {};
}

QRect FrameTableDelegate::checkBoxRect(const QStyleOptionViewItem& option, const QWidget* widget) {
    const QStyle* style = styleOf(widget);
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
    // Both paint() and editorEvent() take the box from here, so the area that reacts to a click is
    // the area drawn.
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

void FrameTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Painted directly rather than through the style's item layout: a screen of
    // the grid is a few hundred cells, and this keeps the first paint of an
    // opening cheap. The look is the same: cell colour or selection, the text
    // clipped to the cell with the style's margins, the box centred.
    const QWidget* widget = option.widget;
    const QStyle* style = styleOf(widget);
    const bool selected = option.state & QStyle::State_Selected;
    const QRect& rect = option.rect;
    // The selection brush replaces the model's background, so a selected cell does not show its
    // finding or column colour.
    if (selected) {
        const QPalette::ColorGroup group =
            (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        painter->fillRect(rect, option.palette.brush(group, QPalette::Highlight));
    } else {
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.isValid()) painter->fillRect(rect, background.value<QBrush>());
    }

    if (isCheckBoxField(kind_, index.column())) {
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        const QRect box = checkBoxRect(option, widget);
        if (isNativeWindowsStyle(style)) {
            // The Windows style draws its tick through the system, which leaves
            // no alpha in a transparent picture: the box is drawn in place.
            QStyleOptionViewItem check;
            check.initFrom(widget);
            check.rect = box;
            // The state is set outright, replacing what initFrom() took from the grid; otherwise
            // the grid's own focus or hover would show in its boxes.
            check.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
        } else {
            painter->drawPixmap(box.topLeft(), checkBoxPicture(ticked, option, box.size()));
        }
    } else {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
            painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
            painter->setFont(option.font);
            const QRect area = rect.adjusted(margin, 0, -margin, 0);
            const QFontMetrics& metrics = option.fontMetrics;
            // drawText() with a point expects the baseline, not the top. In a cell 20 high with a
            // font of height 16 and ascent 12, the baseline lies (20 - 16) / 2 + 12 = 14 below the
            // cell's top.
            const QPoint origin(area.left(), area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent());
            // Short texts cannot reach the next cell; only longer ones pay for a clip.
            const bool fits = text.size() * metrics.maxWidth() <= area.width();
            // The estimate takes every character at the font's widest: 5 characters at 12 pixels
            // count as 60, so an area of 50 is clipped even if the text itself is narrower. The
            // save and restore keep the clip from reaching later cells.
            if (!fits) {
                painter->save();
                painter->setClipRect(area, Qt::IntersectClip);
            }
            painter->drawText(origin, text);
            if (!fits) painter->restore();
        }
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = rect;
        // The Windows styles leave the focus frame out unless this flag says that focus is being
        // shown for the keyboard.
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

const QPixmap& FrameTableDelegate::checkBoxPicture(bool ticked, const QStyleOptionViewItem& option, QSize size) const {
    const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : qreal(1);
    // Both pictures are redrawn together when size or pixel ratio differs from the last call. The
    // ratio starts at 0, which no widget has, so the first call draws them.
    if (boxSize_ != size || boxRatio_ != ratio) {
        boxSize_ = size;
        boxRatio_ = ratio;
        for (int state = 0; state < 2; ++state) {
            // The pixmap is made in device pixels: a 13 by 13 box at ratio 1.5 becomes 20 by 20,
            // and the ratio set on it makes it still cover 13 by 13 in the cell.
            QPixmap picture(size * ratio);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            QStyleOptionViewItem box;
            box.initFrom(option.widget);
            box.rect = QRect(QPoint(0, 0), size);
            box.state = QStyle::State_Enabled | (state ? QStyle::State_On : QStyle::State_Off);
            styleOf(option.widget)->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, &painter, option.widget);
            boxPictures_[static_cast<std::size_t>(state)] = picture;
        }
    }
    return boxPictures_[ticked ? 1 : 0];
}

QSize FrameTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!isCheckBoxField(kind_, index.column())) return QStyledItemDelegate::sizeHint(option, index);
    // The width is the indicator plus a margin on both sides: 13 with a margin of 3 gives 19. The
    // height comes from the base class, so these cells ask for the same height as text cells.
    const QStyle* style = styleOf(option.widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget) + 1;
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget) + 2 * margin;
    return {width, QStyledItemDelegate::sizeHint(option, index).height()};
}

QWidget* FrameTableDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    // Without an editor the view opens nothing here; the toggle happens in editorEvent().
    if (isCheckBoxField(kind_, index.column())) return nullptr;
    if (!isListColumn(index.column())) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    list->setMaxVisibleItems(20);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->addItems(listEntries(index.column()));
    return list;
}

void FrameTableDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    auto* list = qobject_cast<QComboBox*>(editor);
    if (!list) return;
    QRect rect = editor->geometry();
    rect.setWidth(std::max(rect.width(), list->sizeHint().width()));
    if (const QWidget* area = editor->parentWidget(); area && rect.right() >= area->width()) {
        // A list that would pass the right edge is moved left. In an area 300 wide, a cell from
        // 250 to 299 with a list 90 wide ends at 299 and starts at 210. If the cell itself reaches
        // past the edge, the list ends with the cell; one that would then start left of the area
        // is put at 0.
        rect.moveRight(std::max(area->width() - 1, option.rect.right()));
        if (rect.left() < 0) rect.moveLeft(0);
    }
    editor->setGeometry(rect);
}

void FrameTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        // A value that is not an entry (a position beyond MAX_Byte, an empty
        // field) selects nothing, and nothing is written back unless the user picks one.
        list->setCurrentIndex(list->findText(index.data(Qt::EditRole).toString(), Qt::MatchExactly));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void FrameTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        if (list->currentIndex() >= 0) model->setData(index, list->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool FrameTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    // The model has the last word: a cell without the user-checkable flag is left to the base
    // class even in a check-box column.
    if (!isCheckBoxField(kind_, index.column()) || !(model->flags(index) & Qt::ItemIsUserCheckable)) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        // A click beside the box is not consumed, so it can select the cell without changing the
        // rule.
        if (!checkBoxRect(option, option.widget).contains(mouse->position().toPoint())) return false;
        // Press and double click are eaten so that the box toggles once per click.
        if (event->type() != QEvent::MouseButtonRelease) return true;
        break;
    }
    case QEvent::KeyPress:
        if (!isToggleKey(static_cast<QKeyEvent*>(event))) return false;
        break;
    default:
        return false;
    }
    // The new state is derived from the model's present value, as the delegate keeps no tick of
    // its own, and the result tells the view whether the model took it.
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, int(ticked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
}

bool FrameTableDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* editor = qobject_cast<QWidget*>(watched);
        // Both callbacks may be unset; an empty std::function tests false here, whereas calling it
        // would throw. The value must be committed before the editor closes, and the jump comes
        // last, when the cell is finished. NoHint keeps the view from moving on by itself as well.
        if (editor && (key == Qt::Key_Return || key == Qt::Key_Enter) && enterJumpActive && enterJumpActive()) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (enterJump) enterJump();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

}  // namespace raduvaviri
