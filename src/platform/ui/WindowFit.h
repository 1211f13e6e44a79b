#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// Keeps the program's windows on the screen they open on, a small laptop screen too: at its
// first show a window is made no larger than the screen's free area (down to its own minimum
// size, title bar and frame allowed for), and a window that would stand partly off that area,
// or that nothing placed (it would sit in the top-left corner, over the main window's menu),
// is moved in: centred over the window it belongs to, or on the screen. Maximised and
// full-screen windows are the window system's.
class WindowFit : public QObject {
    Q_OBJECT
public:
    // Watches every window of the application from now on.
    static void install();
    // The free area of the window's screen (the primary screen when it has none yet).
    static QRect availableFor(const QWidget& window);
    // Fits the window into `available` as its first show does.
    static void fit(QWidget& window, const QRect& available);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
