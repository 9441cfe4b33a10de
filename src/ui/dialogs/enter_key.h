#pragma once

#include <functional>

class QEvent;

namespace raduvaviri {

// Acts on the release of the Enter key in a control, but only when the press
// came to that control too: the release of the Enter that closed a message box
// must not act again. Returns true when the event was an Enter press or
// release (and so is used up).
bool onEnterReleased(QEvent* event, bool& pressedHere, const std::function<void()>& action);

}  // namespace raduvaviri
