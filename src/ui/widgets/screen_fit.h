#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace raduvaviri {

// Every window of the program opens inside the usable area of its screen,
// whatever the screen's size and scale factor. Where a window fits at its
// designed size nothing about it changes; where it does not, a resizable
// window shrinks down to its minimum and, below that, the window takes what
// fits and its contents scroll.

// Where a window stands when it is shown.
enum class Placement {
    Screen,  // centred on the screen it belongs to
    Owner,   // centred on the window that owns it (the screen when it has none)
};

// The screen area a window may use: the available geometry (without task bars
// and docks) of its owner's screen, or, for a window without owner, of the
// screen under the mouse pointer, else of the primary screen.
QRect availableArea(const QWidget* window);

// The frame the window system puts around the window: known once the window
// has its native window; before that, that of its owner or of another window
// of the program already shown; none when nothing tells.
QMargins frameMargins(const QWidget* window);

// The client size a window without layout is designed for. Where the screen
// holds it the window takes exactly this size, fixed (as setFixedSize); where
// it does not, the window takes what fits and its contents scroll. Windows that
// re-size themselves while shown call this instead of setFixedSize.
void setDesignSize(QWidget* window, const QSize& size);

// Called when a window is shown (from its showEvent, after it has sized
// itself): fits it into availableArea and places it, its frame kept inside the
// area.
void fitToScreen(QWidget* window, Placement placement = Placement::Screen);

}  // namespace raduvaviri
