#include "platform/ui/ScreenBoundScrollArea.h"

#include <QScrollBar>

#include <algorithm>

#include "platform/ui/WindowFit.h"

ScreenBoundScrollArea::ScreenBoundScrollArea(QSize reserved, QWidget* parent)
    : QScrollArea(parent), reserved_(reserved) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Only a frame around fields: Tab passes it by (text typed there would be lost).
    setFocusPolicy(Qt::NoFocus);
}

QSize ScreenBoundScrollArea::minimumSizeHint() const {
    if (!widget()) return QScrollArea::minimumSizeHint();
    const QSize need = widget()->minimumSizeHint();
    const QSize room = WindowFit::availableFor(*this).size() - reserved_;
    int width = std::min(need.width(), room.width());
    const int height = std::min(need.height(), room.height());
    // Where the body is taller than the room, a scroll bar stands beside it.
    if (need.height() > room.height())
        width = std::min(width + verticalScrollBar()->sizeHint().width(), room.width());
    return QSize(width, height).expandedTo(QSize(100, 60));
}

QSize ScreenBoundScrollArea::sizeHint() const {
    if (!widget()) return QScrollArea::sizeHint();
    return widget()->sizeHint().boundedTo(WindowFit::availableFor(*this).size() - reserved_);
}
