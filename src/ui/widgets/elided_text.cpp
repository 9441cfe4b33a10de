/*
 * Fits captions into labels, buttons, group boxes and drop-down lists, and puts what was cut into
 * the tool tip. For the first three, a CaptionKeeper child of the control holds the whole caption
 * and cuts it afresh when the size, font or style changes. A drop-down list gets its own
 * ElidingListStyle instead, which cuts the entry while painting and leaves the item texts whole.
 * The query functions find the keeper by its object name, so nothing has to be registered or
 * released apart from the control.
 */
#include "ui/widgets/elided_text.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>

#include "ui/widgets/elide_to_width.h"
#include "ui/widgets/flat_button.h"

namespace raduvaviri {

QString captionToolTip(const QString& caption, bool cut, const QString& hint) {
    if (!cut) return hint;
    // A hint equal to the caption would put the same words on both lines.
    if (hint.isEmpty() || hint == caption) return caption;
    return caption + QLatin1Char('\n') + hint;
}

namespace {

constexpr int Parent_Margin = 8;
constexpr const char* Keeper_Name = "_caption_keeper";

// The group box's title area as its style lays it out for the given title.
QRect groupTitleRect(const QGroupBox* box, const QString& title) {
    // QGroupBox::initStyleOption() is protected, so the option is filled by hand. Taking the title
    // as a parameter lets apply() measure shortened titles without setting them on the box.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = title;
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    option.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
}

// Keeps one control's caption fitted: a child of the control that watches it
// (and, for a control sized to its caption, its parent) for changes of size
// and font.
class CaptionKeeper : public QObject {
public:
    // The control is the QObject parent and so deletes the keeper with itself.
    explicit CaptionKeeper(QWidget* control) : QObject(control), control_(control) {
        setObjectName(QLatin1String(Keeper_Name));
        control->installEventFilter(this);
    }

    // May be called again at any time: the new values replace the old ones and the caption is
    // fitted at once. The parent is watched only where the right limit follows its width, that is
    // for a sized control without a maxRight of its own.
    void set(const QString& caption, const QString& hint, int textRoom, bool sized, int maxRight) {
        caption_ = caption;
        hint_ = hint;
        textRoom_ = textRoom;
        sized_ = sized;
        maxRight_ = maxRight;
        QWidget* parent = control_->parentWidget();
        if (parent && sized_ && maxRight_ <= 0 && !watchingParent_) {
            parent->installEventFilter(this);
            watchingParent_ = true;
        }
        apply();
    }

    const QString& caption() const { return caption_; }
    bool cut() const { return cut_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == control_) {
            if (type == QEvent::Resize || type == QEvent::FontChange || type == QEvent::StyleChange) apply();
        } else if (watched == control_->parentWidget() && type == QEvent::Resize) {
            apply();
        }
        // The filter only looks on; the control still has to handle the event itself.
        return false;
    }

private:
    void show(const QString& text) {
        if (auto* label = qobject_cast<QLabel*>(control_)) {
            label->setText(text);
        } else if (auto* box = qobject_cast<QGroupBox*>(control_)) {
            box->setTitle(text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control_)) {
            button->setText(text);
        }
    }

    // The width the control shows the caption in, and the width the whole caption needs.
    std::pair<int, int> roomAndNeed() const {
        // Button and group box widths depend on the text the control holds, so apply() puts the
        // whole caption back before calling this.
        const QFontMetrics metrics(control_->font());
        const int need = metrics.horizontalAdvance(caption_);
        // Must come before the QAbstractButton case, which a FlatButton would match too.
        if (auto* flat = qobject_cast<FlatButton*>(control_.data())) return {flat->textRoom(), need};
        if (auto* box = qobject_cast<QGroupBox*>(control_.data())) {
            const QRect title = groupTitleRect(box, caption_);
            // The title's left offset is kept free on the right as well: a box 200 wide whose
            // title starts at 10 has room for 180. The need comes from the style, which may use
            // another font for the title.
            return {box->width() - 2 * std::max(0, title.left()), title.width()};
        }
        if (auto* label = qobject_cast<QLabel*>(control_.data())) {
            return {label->contentsRect().width() - 2 * label->margin(), need};
        }
        if (auto* button = qobject_cast<QAbstractButton*>(control_.data())) {
            // What the button needs beside its caption: picture, indicator, margins.
            const int besides = std::max(0, button->sizeHint().width() - need);
            // With a size hint of 110 and a caption of 80, 30 go to other things, so a button 90
            // wide leaves 60 for the caption.
            return {button->width() - besides, need};
        }
        return {control_->width(), need};
    }

    void apply() {
        // Setting the text and resizing the control below can send a resize event straight back to
        // eventFilter(); busy_ stops that from recursing.
        if (busy_ || !control_) return;
        busy_ = true;
        // The whole caption goes back first, because adjustSize() and sizeHint() measure the text
        // now in the control. Starting from a cut text, a sized control could not grow again when
        // its parent does.
        show(caption_);
        if (sized_) {
            control_->adjustSize();
            const QWidget* parent = control_->parentWidget();
            const int right = maxRight_ > 0 ? maxRight_ : (parent ? parent->width() - Parent_Margin : control_->width());
            // In a parent 300 wide, a control at x 40 gets right edge 292 and so at most 252
            // pixels. A limit of 0 or less leaves the width as adjustSize() set it.
            const int limit = right - control_->x();
            if (limit > 0 && control_->width() > limit) control_->resize(limit, control_->height());
        }
        auto [room, need] = roomAndNeed();
        // textRoom_ can only narrow the room, not widen it beyond what the control has.
        if (textRoom_ > 0) room = std::min(room, textRoom_);
        cut_ = need > room;
        // A FlatButton keeps its whole text, since its paintEvent() does the cutting; here it only
        // gets cut_ and the tool tip.
        if (cut_ && !qobject_cast<FlatButton*>(control_.data())) {
            const QFontMetrics metrics(control_->font());
            QString shown = elideToWidth(metrics, caption_, room);
            // A group box may draw its title in another font than its own
            // (bold, for one); shorten until the style's title fits.
            if (auto* box = qobject_cast<QGroupBox*>(control_.data())) {
                // Each round cuts the whole caption again, 4 pixels shorter, so that only one "…"
                // appears. With room 100 it tries 96, 92 and so on down to 4, then takes what it
                // has.
                for (int less = 4; groupTitleRect(box, shown).width() > room && less < room; less += 4) {
                    shown = elideToWidth(metrics, caption_, room - less);
                }
            }
            show(shown);
        }
        // Replaces the tool tip on every fit, so a hint has to come through set(); one put on the
        // control directly is lost at the next resize.
        control_->setToolTip(captionToolTip(caption_, cut_, hint_));
        busy_ = false;
    }

    QPointer<QWidget> control_;
    QString caption_;
    QString hint_;
    int textRoom_ = 0;
    bool sized_ = false;
    int maxRight_ = 0;
    bool cut_ = false;
    bool busy_ = false;
    bool watchingParent_ = false;
};

void updateListToolTip(QComboBox* list);

// Draws a drop-down list's shown entry cut with "…" where the style would
// clip it; everything else as the program's style draws it. The list's tool
// tip follows when the list is resized (a window laid out again for a small
// screen narrows it).
class ElidingListStyle : public QProxyStyle {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            if (auto* list = qobject_cast<QComboBox*>(watched)) updateListToolTip(list);
        }
        return QProxyStyle::eventFilter(watched, event);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // Without a widget there is no font to measure with, so such a label is passed on as it
        // came.
        if (element != CE_ComboBoxLabel || !box || !widget) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The option belongs to the caller and is const, so the cut text goes into a copy.
        QStyleOptionComboBox copy(*box);
        const QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget);
        // A field 120 wide with an icon of 16 leaves 120 - 2 - 16 - 4 = 98 for the text.
        int room = field.width() - 2;
        if (!copy.currentIcon.isNull()) room -= copy.iconSize.width() + 4;
        copy.currentText = elideToWidth(widget->fontMetrics(), copy.currentText, room);
        QProxyStyle::drawControl(element, &copy, painter, widget);
    }
};

// Keeps the hint on the list itself, so that updateListToolTip() can build the tip again after a
// resize or a new selection.
constexpr const char* List_Hint_Property = "_list_hint";

bool listEntryCut(const QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.rect = list->rect();
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    // Takes off the same 2 pixels as drawControl(); change both together.
    return list->fontMetrics().horizontalAdvance(list->currentText()) > field.width() - 2;
}

void updateListToolTip(QComboBox* list) {
    list->setToolTip(captionToolTip(list->currentText(), listEntryCut(list), list->property(List_Hint_Property).toString()));
}

// CaptionKeeper has no Q_OBJECT macro, so it is looked up by name, not by type. Only direct
// children count: a group box would otherwise find the keeper of a label inside it.
CaptionKeeper* keeperOf(const QWidget* control) {
    if (!control) return nullptr;
    // Only a CaptionKeeper is ever given that name.
    return static_cast<CaptionKeeper*>(
            control->findChild<QObject*>(QLatin1String(Keeper_Name), Qt::FindDirectChildrenOnly));
}

// One keeper per control: two would each set their own caption at every resize.
CaptionKeeper* makeKeeper(QWidget* control) {
    CaptionKeeper* keeper = keeperOf(control);
    return keeper ? keeper : new CaptionKeeper(control);
}

QString ownText(const QWidget* control) {
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* box = qobject_cast<const QGroupBox*>(control)) return box->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    return QString();
}

}  // namespace

// After an earlier setSizedText() this also ends the sizing to the caption, as the same keeper is
// reused.
void setFittedText(QWidget* control, const QString& caption, const QString& hint, int textRoom) {
    if (!control) return;
    makeKeeper(control)->set(caption, hint, textRoom, false, 0);
}

void setSizedText(QWidget* control, const QString& caption, const QString& hint, int maxRight) {
    if (!control) return;
    makeKeeper(control)->set(caption, hint, 0, true, maxRight);
}

void fitListEntries(QComboBox* list, const QString& hint) {
    if (!list) return;
    // Style, filter and connection are set up on the first call only. Later calls, after the list
    // is filled again, just renew the hint and the tips.
    if (!elidesEntries(list)) {
        auto* style = new ElidingListStyle;
        // QWidget::setStyle() does not take ownership, so the list is made the style's parent.
        style->setParent(list);
        list->setStyle(style);
        list->installEventFilter(style);
        QObject::connect(list, &QComboBox::currentIndexChanged, list, [list] { updateListToolTip(list); });
    }
    list->setProperty(List_Hint_Property, hint);
    // The tips are stored per item, so entries added later have none until the next call.
    for (int i = 0; i < list->count(); ++i) list->setItemData(i, list->itemText(i), Qt::ToolTipRole);
    updateListToolTip(list);
}

// ElidingListStyle has no Q_OBJECT macro, hence dynamic_cast and not qobject_cast.
bool elidesEntries(const QComboBox* list) { return list && dynamic_cast<const ElidingListStyle*>(list->style()); }

QString fullText(const QWidget* control) {
    const CaptionKeeper* keeper = keeperOf(control);
    return keeper ? keeper->caption() : ownText(control);
}

bool isElided(const QWidget* control) {
    const CaptionKeeper* keeper = keeperOf(control);
    return keeper && keeper->cut();
}

// A flat button's text() is whole, so the cut is repeated here with the inputs paintEvent() uses.
// Other controls already hold the text their keeper cut.
QString shownText(const QWidget* control) {
    if (auto* flat = qobject_cast<const FlatButton*>(control)) {
        return elideToWidth(QFontMetrics(flat->font()), flat->text(), flat->textRoom());
    }
    return ownText(control);
}

}  // namespace raduvaviri
