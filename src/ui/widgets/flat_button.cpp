/*
 * Paints a push button by hand from its state: face, border, then picture and caption centred as
 * one group. The caption is cut during painting and text() stays whole, so a wider button shows
 * more without being given its text again. sizeHint(), textRoom() and paintEvent() share the 6
 * pixel gap beside the picture and have to change together.
 */
#include "ui/widgets/flat_button.h"

#include <QPainter>
#include <QStyleOptionButton>

#include "ui/widgets/elide_to_width.h"
#include "ui/widgets/glyphs.h"

namespace raduvaviri {

FlatButton::FlatButton(QWidget* parent, const QColor& hot) : QPushButton(parent), hot_(hot) {
    setFocusPolicy(Qt::StrongFocus);
    // Has Qt repaint the button when the mouse enters or leaves, which the underMouse() test in
    // paintEvent() needs.
    setAttribute(Qt::WA_Hover);
}

QSize FlatButton::sizeHint() const {
    const QFontMetrics fm(font());
    // A caption of 50 with a picture of 16 asks for 50 + 16 + 16 + 6 = 88; textRoom() at that
    // width is 58, so the caption is not cut at its hinted size.
    int width = fm.horizontalAdvance(text()) + 16;
    if (!icon().isNull()) width += iconSize().width() + (text().isEmpty() ? 0 : 6);
    const int height = std::max(fm.height(), icon().isNull() ? 0 : iconSize().height()) + 10;
    return {width, height};
}

int FlatButton::textRoom() const {
    // 4 px each side, and the picture with its gap.
    const int picture = icon().isNull() ? 0 : iconSize().width() + 6;
    return std::max(0, width() - 8 - picture);
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor face = palette().color(QPalette::Window);
    // Pressed or checked wins over the mouse being above, and a disabled button does not light up.
    if (isDown() || isChecked()) {
        face = pressedColour();
    } else if (isEnabled() && underMouse()) {
        face = hot_;
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(rect(), face);
    // The border one pixel wide at 100 %, inside the button on all four sides
    // alike at every scale factor.
    const QColor border = hasFocus() ? QColor(0, 120, 215) : QColor(160, 160, 160);
    const int w = width();
    const int h = height();
    for (const QRect& side : {QRect(0, 0, w, 1), QRect(0, h - 1, w, 1), QRect(0, 0, 1, h), QRect(w - 1, 0, 1, h)}) {
        p.fillRect(side, border);
    }

    const QFontMetrics fm(font());
    const QSize iconSz = icon().isNull() ? QSize() : iconSize();
    const QString caption = elideToWidth(fm, text(), textRoom());
    const int textWidth = caption.isEmpty() ? 0 : fm.horizontalAdvance(caption);
    const int gap = (!iconSz.isEmpty() && textWidth > 0) ? 6 : 0;
    // In a button 100 wide, a picture of 16 and a caption of 50 make 72, so the picture starts at
    // 14 and the caption at 36.
    const int contentWidth = iconSz.width() + gap + textWidth;
    // A picture alone stands in the middle; with a caption, 4 px from the edge at least.
    int x = textWidth > 0 ? std::max(4, (width() - contentWidth) / 2) : (width() - contentWidth) / 2;
    if (!iconSz.isEmpty()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        icon().paint(&p, QRect(QPoint(x, (height() - iconSz.height()) / 2), iconSz), Qt::AlignCenter, mode);
        x += iconSz.width() + gap;
    }
    if (textWidth > 0) {
        p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : QColor(150, 150, 150));
        p.drawText(QRect(x, 0, width() - x - 2, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic,
                   caption);
    }
}

// The parent owns the new button, and the geometry is in the parent's coordinates.
FlatButton* makeFlatButton(QWidget* parent, const char* name, const QRect& geometry, QStyle::StandardPixmap glyph,
                           const QColor& hot) {
    auto* button = new FlatButton(parent, hot);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setIcon(glyphIcon(glyph));
    return button;
}

}  // namespace raduvaviri
