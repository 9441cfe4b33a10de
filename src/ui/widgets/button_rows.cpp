/*
 * Wraps a row of buttons to the width of their panel. arrange() holds the one layout rule and
 * serves both placing and counting, so the height reported to the layout and the rows drawn agree.
 */
#include "ui/widgets/button_rows.h"

#include <algorithm>

#include <QResizeEvent>

#include "ui/widgets/dialog_look.h"

namespace raduvaviri {

namespace {

int buttonHeight(const QList<QWidget*>& buttons) {
    int height = 0;
    for (const QWidget* b : buttons) height = std::max(height, b->height());
    return height;
}

}  // namespace

ButtonRows::ButtonRows(QWidget* parent, int gap) : QWidget(parent), gap_(gap) {
    setObjectName(QStringLiteral("P_Button"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    resize(0, Button_Panel_Height);
}

// Arranged at once, since a resize event comes only when the size changes. Buttons resized later
// are not moved until the next arrange().
void ButtonRows::setButtons(const QList<QWidget*>& buttons) {
    buttons_ = buttons;
    updateGeometry();
    arrange(width(), true);
}

int ButtonRows::arrange(int width, bool place) const {
    const int height = buttonHeight(buttons_);
    // The first row stands in the middle of the 40 px panel; a further row
    // follows at the same distance.
    const int top = (Button_Panel_Height - height) / 2;
    const int pitch = height + top;
    int rows = 1;
    int left = gap_;
    for (QWidget* b : buttons_) {
        // The first button of a row never wraps, even if wider than the panel. With a gap of 8 and
        // three buttons of 100 by 25, width 332 holds one row; at 300 the third moves to y = 7 +
        // 32 = 39.
        if (left > gap_ && left + b->width() + gap_ > width) {
            ++rows;
            left = gap_;
        }
        if (place) b->move(left, top + (rows - 1) * pitch);
        left += b->width() + gap_;
    }
    return rows;
}

int ButtonRows::rowsFor(int width) const { return arrange(width, false); }

// Must use the same distances as arrange(): two rows of 25 px buttons need 40 + 32 = 72.
int ButtonRows::heightForWidth(int width) const {
    const int height = buttonHeight(buttons_);
    const int top = (Button_Panel_Height - height) / 2;
    return Button_Panel_Height + (rowsFor(width) - 1) * (height + top);
}

QSize ButtonRows::sizeHint() const {
    int width = gap_;
    for (const QWidget* b : buttons_) width += b->width() + gap_;
    return {width, Button_Panel_Height};
}

QSize ButtonRows::minimumSizeHint() const {
    int width = 0;
    for (const QWidget* b : buttons_) width = std::max(width, b->width());
    // The height a width needs is its heightForWidth; a layout asks for that.
    return {width + 2 * gap_, Button_Panel_Height};
}

void ButtonRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange(event->size().width(), true);
}

}  // namespace raduvaviri
