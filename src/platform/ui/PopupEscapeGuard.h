#pragma once

#include <QObject>

// Tells a window's Esc shortcut that the Esc it sees has just closed an open drop-down list or
// another pop-up of the application. Qt closes the pop-up on that Esc and then still offers
// the same key to the window's shortcuts, which would close the whole window with it.
class PopupEscapeGuard : public QObject {
    Q_OBJECT
public:
    explicit PopupEscapeGuard(QObject* parent = nullptr);
    ~PopupEscapeGuard() override;

    // True once after an Esc that belongs to a pop-up, which is closed if it is still open;
    // the next key clears it.
    bool takeClosedPopup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool closedPopup_ = false;
};
