/*
 * Fits each top-level window once, at its first show, into the free area of its screen. install
 * puts one application-wide event filter in place. eventFilter picks windows of type Window,
 * Dialog and Tool that are not maximised or full-screen. It marks them with a dynamic property, so
 * later shows leave their size and place to the user, and then calls fit. fit shrinks the window
 * to the free area less the frame, but not below its minimum size. It then centres an unplaced
 * window over its owner or the room and clamps the position into the room.
 */
#include "platform/ui/WindowFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

const char* const kFitted = "windowFitted";

// The title bar and the frame a window system adds around a window; the window's own once it
// has been shown, else a usual allowance.
QMargins frameOf(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle())
        if (const QMargins m = handle->frameMargins(); !m.isNull()) return m;
    // The fallback allows 4 pixels at the sides and bottom and 30 for the title bar, for a window
    // whose margins the window system has not reported yet.
    return {4, 30, 4, 4};
}

bool isPlacedWindow(const QWidget& w) {
    if (!w.isWindow()) return false;
    switch (w.windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Tool:
            return !(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        default:
            return false;
    }
}

}  // namespace

void WindowFit::install() {
    static WindowFit* watcher = nullptr;
    // The static pointer makes any later call do nothing, and nothing happens before the
    // application object exists.
    if (watcher || !qApp) return;
    watcher = new WindowFit(qApp);
    qApp->installEventFilter(watcher);
}

QRect WindowFit::availableFor(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void WindowFit::fit(QWidget& window, const QRect& available) {
    if (!available.isValid()) return;
    const QMargins frame = frameOf(window);
    const QRect room = available.marginsRemoved(frame);
    // The minimum size wins over the screen. A 900 x 700 window with a 400 x 300 minimum in an 800
    // x 600 room becomes 800 x 600, but with a 850 x 650 minimum it stays 850 x 650.
    const QSize size = window.size().boundedTo(room.size()).expandedTo(window.minimumSize());
    if (size != window.size()) window.resize(size);
    QPoint at = window.pos();
    // Only a window without WA_Moved, which nothing has moved explicitly, is centred; a moved one
    // is only clamped.
    if (!window.testAttribute(Qt::WA_Moved)) {
        const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
        const QRect over = owner && owner->isVisible() ? owner->geometry() : room;
        at = over.center() - QPoint(size.width() / 2, size.height() / 2);
    }
    // room.right() + 1 is the first column past the room. std::max keeps the upper bound from
    // falling below the lower one, so a window wider than the room sits at its left edge. For a
    // room from 0 to 1365 and a width of 1000, x is held in 0..366.
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
    if (at != window.pos()) window.move(at);
}

bool WindowFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (isPlacedWindow(*w) && !w->property(kFitted).toBool()) {
            w->setProperty(kFitted, true);
            fit(*w, availableFor(*w));
        }
    }
    return QObject::eventFilter(watched, event);
}
