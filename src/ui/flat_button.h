#pragma once

#include <QColor>
#include <QPushButton>

namespace raduvaviri {

// A flat button with a picture: the window colour as face, a hot-track colour
// under the mouse and orange while pressed.
class FlatButton : public QPushButton {
    Q_OBJECT
public:
    static QColor skyBlue() { return QColor(166, 202, 240); }
    static QColor yellow() { return QColor(255, 255, 160); }

    explicit FlatButton(QWidget* parent, const QColor& hot = yellow());
    void setHotColour(const QColor& hot);
};

}  // namespace raduvaviri
