#pragma once

#include <QObject>

class PopupEscapeGuard;
class QPushButton;
class QWidget;

// Closes a plain window with Esc and with a "Zavřít (Esc)" button of its own, so that the
// window can be closed where no window manager draws a title bar. An Esc that closes an open
// drop-down list of the window closes only the list. A shown window is activated, so that its
// keys reach it where no window manager activates it.
class WindowCloser : public QObject {
    Q_OBJECT
public:
    explicit WindowCloser(QWidget& window);

    // The button, for the window to place in its layout.
    QPushButton* button() const { return button_; }

protected:
    // Esc reaching the window as a plain key: its shortcut waits for an active window, which a
    // desktop without a window manager may not give back after a message box.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void escapePressed();

    QWidget& window_;
    QPushButton* button_ = nullptr;
    PopupEscapeGuard* popupEscape_ = nullptr;
};
