#pragma once

#include <functional>

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace raduvaviri {

// Every window of the program opens inside the usable area of its screen,
// whatever the screen's size and scale factor. Where a window fits at its
// designed size nothing about it changes; where it does not, a window that
// arranges itself (setArrangement) lays its controls out again for the room
// there is, and a resizable window shrinks down to its minimum. Only a room
// smaller than the smallest arrangement or the minimum makes the window take
// what fits, its contents scrolling.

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

// The client size a window may take on its screen: the available area less
// the window's frame.
QSize clientRoom(const QWidget* window);

// A window that lays itself out again where its designed arrangement does not
// fit: each time it is fitted (when it is shown, and again once the window
// system has told its frame) it is given clientRoom and arranges its controls
// for it, keeping the designed arrangement where that fits, and takes its size
// (setDesignSize) or its minimum. A window that re-arranges while shown (a
// group collapsed, another form) asks clientRoom itself.
void setArrangement(QWidget* window, std::function<void(const QSize& room)> arrange);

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
