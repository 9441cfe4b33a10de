/*
 * Turns a typed full stop into a move to the next box of a chain, looking the current box up by
 * its pointer.
 */
#include "ui/widgets/address_keys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace raduvaviri {

namespace {

bool takesFocus(const QLineEdit* box) {
    return box->isEnabled() && box->isVisibleTo(box->window()) && box->focusPolicy() != Qt::NoFocus;
}

}  // namespace

bool moveOnFullStop(QEvent* event, const QLineEdit* box, std::span<QLineEdit* const> chain, NextAddressBox rule) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->text() != QLatin1String(".")) return false;
    // Stops before the last box, which has no next; i + 1 also keeps an empty chain from wrapping
    // below zero.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        if (chain[i] != box) continue;
        QLineEdit* next = chain[i + 1];
        if (rule == NextAddressBox::Always || takesFocus(next)) next->setFocus(Qt::TabFocusReason);
        break;
    }
    return true;
}

}  // namespace raduvaviri
