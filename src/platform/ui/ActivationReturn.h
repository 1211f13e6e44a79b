#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Gives the keyboard back when a window of the program goes away from over another one (a
// message box, a modal dialog, any window the program showed): when the active window is
// hidden, the window that was active before it is activated again (else the window it belongs
// to, else the window shown last), and its focus widget takes the keys again. A window manager
// does this on a desktop; on a bare X server nobody does, and the keys and shortcuts typed next
// (F10, Esc) would go nowhere until a click. A window hidden while another one is active (the
// user or the program activated it meanwhile) changes nothing, and under a window manager the
// window asked for is the one it activates anyway.
class ActivationReturn : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application while it lives.
    ActivationReturn();
    ~ActivationReturn() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void putFirst(QList<QPointer<QWidget>>& windows, QWidget& window);
    static void drop(QList<QPointer<QWidget>>& windows, const QWidget& window);
    static QWidget* firstThatMayTakeKeys(const QList<QPointer<QWidget>>& windows,
                                         const QWidget& hidden);
    void hidden(QWidget& window);
    QWidget* successor(const QWidget& hidden) const;

    // The windows in the order they were last active, the latest first.
    QList<QPointer<QWidget>> recent_;
    // The windows shown and not hidden since, the latest shown first.
    QList<QPointer<QWidget>> shown_;
};
