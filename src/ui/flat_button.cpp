#include "ui/flat_button.h"

namespace raduvaviri {

FlatButton::FlatButton(QWidget* parent, const QColor& hot) : QPushButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHotColour(hot);
}

void FlatButton::setHotColour(const QColor& hot) {
    setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(248,247,237); border: 1px solid rgb(160,160,160);"
                                 " border-radius: 3px; padding: 2px 6px; }"
                                 "QPushButton:hover { background-color: %1; }"
                                 "QPushButton:pressed { background-color: rgb(255,128,0); }"
                                 "QPushButton:focus { border: 1px solid rgb(0,120,215); }"
                                 "QPushButton:disabled { color: rgb(150,150,150); }")
                      .arg(hot.name()));
}

}  // namespace raduvaviri
