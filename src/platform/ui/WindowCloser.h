#pragma once

#include <QObject>

class PopupEscapeGuard;
class QPushButton;
class QWidget;

// Closes a plain window with Esc and with a "Zavřít (Esc)" button of its own, so that the
// window can be closed where no window manager draws a title bar. An Esc that closes an open
// drop-down list of the window closes only the list.
class WindowCloser : public QObject {
    Q_OBJECT
public:
    explicit WindowCloser(QWidget& window);

    // The button, for the window to place in its layout.
    QPushButton* button() const { return button_; }

private:
    void escapePressed();

    QWidget& window_;
    QPushButton* button_ = nullptr;
    PopupEscapeGuard* popupEscape_ = nullptr;
};
