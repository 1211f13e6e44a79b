#include "platform/ui/WindowCloser.h"

#include <QAction>
#include <QPushButton>
#include <QWidget>

#include "platform/ui/PopupEscapeGuard.h"

WindowCloser::WindowCloser(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("WindowCloser"));
    popupEscape_ = new PopupEscapeGuard(this);
    button_ = new QPushButton(QStringLiteral("Zavřít (Esc)"), &window);
    button_->setObjectName(QStringLiteral("bt_zavrit"));
    button_->setAutoDefault(false);
    connect(button_, &QPushButton::clicked, &window, &QWidget::close);
    auto* escape = new QAction(QStringLiteral("Zavřít"), &window);
    escape->setObjectName(QStringLiteral("Zavreni_okna"));
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    connect(escape, &QAction::triggered, this, &WindowCloser::escapePressed);
    window.addAction(escape);
}

void WindowCloser::escapePressed() {
    if (popupEscape_->takeClosedPopup()) return;
    window_.close();
}
