/*
 * Gives one window Esc handling and a close button. The closer is the window's child object, so it
 * goes with the window. Esc arrives either through the window-wide QAction shortcut or as a raw
 * key press caught by the event filter. Both paths call escapePressed, which first lets
 * PopupEscapeGuard swallow an Esc that closed a drop-down list and otherwise closes the window.
 */
#include "platform/ui/WindowCloser.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include "platform/ui/PopupEscapeGuard.h"

WindowCloser::WindowCloser(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("WindowCloser"));
    popupEscape_ = new PopupEscapeGuard(this);
    button_ = new QPushButton(QStringLiteral("Zavřít (Esc)"), &window);
    button_->setObjectName(QStringLiteral("bt_zavrit"));
    // Not auto-default, so the button does not become the one that Enter presses.
    button_->setAutoDefault(false);
    connect(button_, &QPushButton::clicked, &window, &QWidget::close);
    auto* escape = new QAction(QStringLiteral("Zavřít"), &window);
    escape->setObjectName(QStringLiteral("Zavreni_okna"));
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, this, &WindowCloser::escapePressed);
    window.addAction(escape);
    window.installEventFilter(this);
}

bool WindowCloser::eventFilter(QObject* watched, QEvent* event) {
    // A window shown over the main window takes the keys, also where no window manager
    // activates what is shown, so that Esc reaches it.
    if (watched == &window_ && event->type() == QEvent::Show && !event->spontaneous())
        window_.activateWindow();
    if (watched == &window_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only an Esc with no modifiers is taken. Returning true keeps the press from also
        // reaching the window's widgets.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            escapePressed();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowCloser::escapePressed() {
    if (popupEscape_->takeClosedPopup()) return;
    window_.close();
}
