#pragma once

#include <span>

class QEvent;
class QLineEdit;

namespace raduvaviri {

// Where the "." key may take the focus in a chain of address boxes.
enum class NextAddressBox {
    Always,            // the next box takes the focus
    WhenItTakesFocus,  // only a next box that is enabled, shown and focusable; else the focus stays
};

// The "." key in one of the boxes of the chain: it moves on to the next box,
// which selects that box's text so that typing replaces it, and it is never
// typed into a box, the last one included. True when the event was that key
// (and so is used up).
bool moveOnFullStop(QEvent* event, const QLineEdit* box, std::span<QLineEdit* const> chain, NextAddressBox rule);

}  // namespace raduvaviri
