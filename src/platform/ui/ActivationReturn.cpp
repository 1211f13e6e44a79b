#include "platform/ui/ActivationReturn.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// The windows a user works in; menus, drop-down lists and tooltips are the toolkit's own.
bool isWorkWindow(const QWidget& w) {
    if (!w.isWindow()) return false;
    switch (w.windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Drawer:
        case Qt::Tool:
            return true;
        default:
            return false;
    }
}

// A modal window still open takes the keys itself and for the windows it opened.
bool blockedByModal(const QWidget& w) {
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    for (const QWidget* p = &w; p; p = p->parentWidget())
        if (p == modal) return false;
    return true;
}

// The window being hidden had the keys: the toolkit may have let go of it as the active window
// already, the window system not yet.
bool hadKeys(const QWidget& w) {
    if (QApplication::activeWindow() == &w) return true;
    const QWindow* handle = w.windowHandle();
    return handle && QGuiApplication::focusWindow() == handle;
}

bool mayTakeKeys(const QWidget& w) {
    return isWorkWindow(w) && w.isVisible() && !w.isMinimized() && !blockedByModal(w);
}

}  // namespace

ActivationReturn::ActivationReturn() {
    if (qApp) qApp->installEventFilter(this);
}

ActivationReturn::~ActivationReturn() {
    if (qApp) qApp->removeEventFilter(this);
}

bool ActivationReturn::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowActivate && type != QEvent::Show && type != QEvent::Hide)
        return false;
    if (!watched->isWidgetType()) return false;
    auto& w = *static_cast<QWidget*>(watched);
    if (!isWorkWindow(w)) return false;
    if (type == QEvent::WindowActivate)
        putFirst(recent_, w);
    else if (event->spontaneous())  // shown again or minimised by the window system
        return false;
    else if (type == QEvent::Show)
        putFirst(shown_, w);
    else
        hidden(w);
    return false;
}

void ActivationReturn::putFirst(QList<QPointer<QWidget>>& windows, QWidget& window) {
    drop(windows, window);
    windows.prepend(&window);
}

void ActivationReturn::drop(QList<QPointer<QWidget>>& windows, const QWidget& window) {
    windows.removeIf([&window](const QPointer<QWidget>& p) { return p.isNull() || p == &window; });
}

void ActivationReturn::hidden(QWidget& window) {
    QWidget* next = hadKeys(window) ? successor(window) : nullptr;
    drop(recent_, window);
    drop(shown_, window);
    // The window remembers its focus widget: the activation gives the keys back to it.
    if (next) next->activateWindow();
}

QWidget* ActivationReturn::successor(const QWidget& hidden) const {
    if (QWidget* w = firstThatMayTakeKeys(recent_, hidden)) return w;
    QWidget* owner = hidden.parentWidget() ? hidden.parentWidget()->window() : nullptr;
    if (owner && mayTakeKeys(*owner)) return owner;
    // A window shown but never active (the main window at the start, before the login box)
    // lies on top of the others: the one shown last.
    return firstThatMayTakeKeys(shown_, hidden);
}

QWidget* ActivationReturn::firstThatMayTakeKeys(const QList<QPointer<QWidget>>& windows,
                                                const QWidget& hidden) {
    for (const QPointer<QWidget>& w : windows)
        if (w && w != &hidden && mayTakeKeys(*w)) return w;
    return nullptr;
}
