#pragma once

#include <QScrollArea>

// A scroll area around a window's body that asks for the body's whole size where the screen
// has room for it, and scrolls the rest on a smaller screen: the window opens as large as its
// fields need, yet never taller or wider than the screen. It is no Tab stop itself.
class ScreenBoundScrollArea : public QScrollArea {
    Q_OBJECT
public:
    // `reserved`: the window's height and width outside the area (buttons, title, frame).
    explicit ScreenBoundScrollArea(QSize reserved, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    QSize reserved_;
};
