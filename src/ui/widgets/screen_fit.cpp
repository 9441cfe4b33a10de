#include "ui/widgets/screen_fit.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace raduvaviri {

namespace {

// What a window's fitting remembers, held as a child of the window.
class FitState : public QObject {
public:
    explicit FitState(QWidget* window) : QObject(window) { setObjectName(QStringLiteral("screenFitState")); }

    // The designed client size of a window without layout; invalid for a
    // window that sizes itself.
    QSize design;
    // The smallest size the contents of a resizable window keep once they scroll.
    QSize contentMinimum;
    // Set once the contents have been moved into a scroll area.
    QScrollArea* scroll = nullptr;
    QWidget* content = nullptr;
    // The window's own arrangement for a room, and whether it runs now.
    std::function<void(const QSize&)> arrange;
    bool arranging = false;
};

FitState& stateOf(QWidget* window) {
    if (auto* state = window->findChild<FitState*>(QStringLiteral("screenFitState"), Qt::FindDirectChildrenOnly)) {
        return *state;
    }
    return *new FitState(window);
}

QWidget* ownerOf(const QWidget* window) {
    QWidget* parent = window->parentWidget();
    return parent ? parent->window() : nullptr;
}

const QScreen* screenOf(const QWidget* window) {
    if (const QWidget* owner = ownerOf(window)) {
        if (const QScreen* screen = owner->screen()) return screen;
    }
    if (window->isVisible() && window->windowHandle() && window->windowHandle()->screen()) {
        return window->windowHandle()->screen();
    }
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    return QGuiApplication::primaryScreen();
}

// The margins of a window that has its native window, none otherwise.
QMargins nativeMargins(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    if (!handle || !handle->handle()) return {};
    return handle->frameMargins();
}

bool fits(const QSize& size, const QSize& room) {
    return size.width() <= room.width() && size.height() <= room.height();
}

// The window size that shows as much as the room allows of contents of the
// given size, counting the scroll bars the cut-off directions need.
QSize scrolledSize(const QSize& contents, const QSize& room, int bar) {
    QSize size = contents;
    bool tall = false;
    bool wide = false;
    // Twice: a bar added for one direction may push the other one over.
    for (int pass = 0; pass < 2; ++pass) {
        if (!tall && size.height() > room.height()) {
            tall = true;
            size.rwidth() += bar;
        }
        if (!wide && size.width() > room.width()) {
            wide = true;
            size.rheight() += bar;
        }
    }
    return size.boundedTo(room);
}

// Moves everything the window shows into a scroll area that fills the window.
// Positions, sizes, visibility, the layout and the focus stay as they were.
void moveIntoScrollArea(QWidget* window, FitState& state) {
    QWidget* focus = window->focusWidget();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("screenFitContent"));
    if (QLayout* layout = window->layout()) content->setLayout(layout);  // takes its widgets along
    const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow()) continue;
        const bool hidden = child->isHidden();
        const QRect geometry = child->geometry();
        child->setParent(content);
        child->setGeometry(geometry);
        child->setVisible(!hidden);
    }

    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("screenFitScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    scroll->show();
    if (focus && focus != window) focus->setFocus();

    state.scroll = scroll;
    state.content = content;
}

int scrollBarExtent(const QWidget* window) {
    return window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
}

// A window of designed size: fixed at that size where it fits, else fixed at
// what fits with its contents scrolling.
void applyDesign(QWidget* window, FitState& state) {
    const QSize room = clientRoom(window);
    if (!state.content) {
        if (fits(state.design, room)) {
            window->setFixedSize(state.design);
            return;
        }
        moveIntoScrollArea(window, state);
    }
    state.content->setFixedSize(state.design);
    window->setFixedSize(scrolledSize(state.design, room, scrollBarExtent(window)));
}

// A window that sizes itself: shrunk into the room, down to its minimum; below
// that its contents keep the minimum and scroll.
void fitResizable(QWidget* window, FitState& state) {
    const QSize room = clientRoom(window);
    if (!state.content) {
        if (fits(window->size(), room)) return;
        const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
        if (fits(minimum, room)) {
            window->resize(window->size().boundedTo(room));
            return;
        }
        state.contentMinimum = minimum;
        const QSize size = window->size();
        moveIntoScrollArea(window, state);
        state.content->setMinimumSize(minimum);
        window->setMinimumSize(0, 0);
        window->resize(size);
    }
    window->setMinimumSize(scrolledSize(state.contentMinimum, room, scrollBarExtent(window)));
    window->resize(window->size().boundedTo(room));
}

void fitSize(QWidget* window, FitState& state) {
    if (state.arrange && !state.arranging) {
        state.arranging = true;
        state.arrange(clientRoom(window));
        state.arranging = false;
    }
    if (!state.design.isValid() && !state.content && window->minimumSize() == window->maximumSize()) {
        // Fixed by its own code.
        state.design = window->size();
    }
    if (state.design.isValid()) {
        applyDesign(window, state);
    } else {
        fitResizable(window, state);
    }
}

// Moves the window, frame included, to the given top left corner or as near
// as keeps the frame inside the area.
void moveInside(QWidget* window, QPoint frameTopLeft) {
    const QRect area = availableArea(window);
    const QMargins margins = frameMargins(window);
    const QSize frame = window->size().grownBy(margins);
    const int right = std::max(area.left(), area.left() + area.width() - frame.width());
    const int bottom = std::max(area.top(), area.top() + area.height() - frame.height());
    frameTopLeft.setX(std::clamp(frameTopLeft.x(), area.left(), right));
    frameTopLeft.setY(std::clamp(frameTopLeft.y(), area.top(), bottom));
    if (window->pos() != frameTopLeft) window->move(frameTopLeft);
}

// Once shown the window system may tell a frame it did not know before: the
// window is kept inside with it.
void keepInsideOnceShown(QWidget* window) {
    QTimer::singleShot(0, window, [guard = QPointer<QWidget>(window)] {
        if (!guard || !guard->isVisible()) return;
        FitState& state = stateOf(guard);
        fitSize(guard, state);
        moveInside(guard, guard->frameGeometry().topLeft());
    });
}

}  // namespace

QRect availableArea(const QWidget* window) {
    const QScreen* screen = screenOf(window);
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

QMargins frameMargins(const QWidget* window) {
    QMargins margins = nativeMargins(window);
    if (!margins.isNull() || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return margins;
    if (const QWidget* owner = ownerOf(window)) {
        margins = nativeMargins(owner);
        if (!margins.isNull()) return margins;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible()) continue;
        margins = nativeMargins(other);
        if (!margins.isNull()) return margins;
    }
    return {};
}

QSize clientRoom(const QWidget* window) {
    const QMargins margins = frameMargins(window);
    const QSize area = availableArea(window).size();
    return {std::max(1, area.width() - margins.left() - margins.right()),
            std::max(1, area.height() - margins.top() - margins.bottom())};
}

void setArrangement(QWidget* window, std::function<void(const QSize& room)> arrange) {
    stateOf(window).arrange = std::move(arrange);
}

void setDesignSize(QWidget* window, const QSize& size) {
    FitState& state = stateOf(window);
    state.design = size;
    if (!state.content && !window->isVisible()) {
        // Fitted when shown, once the window holds all its controls.
        window->setFixedSize(size);
        return;
    }
    applyDesign(window, state);
    if (window->isVisible()) moveInside(window, window->frameGeometry().topLeft());
}

void fitToScreen(QWidget* window, Placement placement) {
    FitState& state = stateOf(window);
    fitSize(window, state);

    const QRect area = availableArea(window);
    const QSize frame = window->size().grownBy(frameMargins(window));
    QRect around = area;
    if (placement == Placement::Owner) {
        if (const QWidget* owner = ownerOf(window); owner && owner->isVisible()) around = owner->frameGeometry();
    }
    moveInside(window, QPoint(around.left() + (around.width() - frame.width()) / 2,
                              around.top() + (around.height() - frame.height()) / 2));
    keepInsideOnceShown(window);
}

}  // namespace raduvaviri
