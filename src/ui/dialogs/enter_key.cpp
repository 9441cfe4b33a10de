#include "ui/dialogs/enter_key.h"

#include <QKeyEvent>

namespace raduvaviri {

bool onEnterReleased(QEvent* event, bool& pressedHere, const std::function<void()>& action) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || key->isAutoRepeat()) return false;
    if (event->type() == QEvent::KeyPress) {
        pressedHere = true;
    } else if (pressedHere) {
        pressedHere = false;
        action();
    }
    return true;
}

}  // namespace raduvaviri
