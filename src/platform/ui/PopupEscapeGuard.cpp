#include "platform/ui/PopupEscapeGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

PopupEscapeGuard::PopupEscapeGuard(QObject* parent) : QObject(parent) {
    if (qApp) qApp->installEventFilter(this);
}

PopupEscapeGuard::~PopupEscapeGuard() {
    if (qApp) qApp->removeEventFilter(this);
}

bool PopupEscapeGuard::takeClosedPopup() {
    const bool closed = closedPopup_;
    closedPopup_ = false;
    // A completer's list gets the Esc only after the window's shortcuts, which take it: the
    // list is closed here, as its own handling of the key would.
    if (closed)
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
    return closed;
}

bool PopupEscapeGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                QApplication::activePopupWidget())
                closedPopup_ = true;
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            closedPopup_ = false;
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
