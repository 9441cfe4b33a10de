#pragma once

#include "model/workspace.h"

class QWidget;

namespace raduvaviri {

// Where a window stands now, as the settings keep it: its frame's top left
// corner and its client size.
WindowPlace windowPlaceOf(const QWidget* window);

// Puts a window back where it stood, when that place still suits: the size
// lies within the window's minimum and maximum, and the window with its frame
// lies inside the available area (without task bars and docks) of one of the
// screens. False, with the window left alone, when no place is kept or it no
// longer suits; the window then goes to its designed place.
bool restoreWindowPlace(QWidget* window, const WindowPlace& place);

}  // namespace raduvaviri
