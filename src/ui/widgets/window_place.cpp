#include "ui/widgets/window_place.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "ui/widgets/screen_fit.h"

namespace raduvaviri {

WindowPlace windowPlaceOf(const QWidget* window) {
    return {window->x(), window->y(), window->width(), window->height()};
}

bool restoreWindowPlace(QWidget* window, const WindowPlace& place) {
    if (!place.kept()) return false;
    const QSize size(place.width, place.height);
    if (size.boundedTo(window->maximumSize()) != size || size.expandedTo(window->minimumSize()) != size) return false;
    const QMargins margins = frameMargins(window);
    const QRect frame(QPoint(place.left, place.top), size.grownBy(margins));
    bool fits = false;
    for (const QScreen* screen : QGuiApplication::screens()) fits = fits || screen->availableGeometry().contains(frame);
    if (!fits) return false;
    window->resize(size);
    window->move(frame.topLeft());
    return true;
}

}  // namespace raduvaviri
