#pragma once

#include <QColor>
#include <QPushButton>
#include <QRect>
#include <QStyle>

namespace raduvaviri {

// A flat button with a picture: the window colour as face, a hot-track colour
// under the mouse and orange while pressed. Painted by hand, which keeps the
// program's start fast (no style sheets).
class FlatButton : public QPushButton {
    Q_OBJECT
public:
    static QColor skyBlue() { return QColor(166, 202, 240); }
    static QColor yellow() { return QColor(255, 255, 160); }
    static QColor pressedColour() { return QColor(255, 128, 0); }

    explicit FlatButton(QWidget* parent, const QColor& hot = yellow());
    void setHotColour(const QColor& hot) { hot_ = hot; update(); }
    QColor hotColour() const { return hot_; }

    QSize sizeHint() const override;
    // The width the caption is drawn in; a longer caption is cut with "…".
    int textRoom() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor hot_;
};

// A flat button named after its member, at its place, with its picture.
FlatButton* makeFlatButton(QWidget* parent, const char* name, const QRect& geometry, QStyle::StandardPixmap glyph,
                           const QColor& hot = FlatButton::yellow());

}  // namespace raduvaviri
