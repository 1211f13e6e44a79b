/*
 * Shows two labelled progress bars whose contents all come from a TeplomerState: each change goes
 * to the state first and paintState then draws it. start centres the window, opens one BusyScope
 * for the run and lets this window take input. ShowStep pumps events so the window stays
 * responsive inside a long loop. finish hides the window and ends the scope.
 */
#include "core/dialogs/ui/TTeplomer.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

void paintBar(const TeplomerState::Bar& bar, QLabel* label, QProgressBar* progress) {
    label->setText(bar.text);
    progress->setRange(bar.minimum, bar.maximum);
    progress->setValue(bar.position);
}

}  // namespace

TTeplomer::TTeplomer(QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Ukazatel procesu..."));
    // 200 of 255, about 78 per cent opaque.
    setWindowOpacity(200.0 / 255.0);
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar2 = new QProgressBar(this);
    Button1 = new QPushButton(QStringLiteral("Přerušit"), this);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(ProgressBar1),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(ProgressBar2)})
        layout->addWidget(w);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    resize(420, 160);
    connect(Button1, &QPushButton::clicked, this, [this] {
        state_.abort();
        // Pressed with no run pumping events: the operation is gone (it ended without
        // finishing its progress), and the program is no longer held busy by it.
        if (!BusyScope::pumping()) finish();
    });
    paintState();
}

void TTeplomer::start() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A repeated start keeps the existing BusyScope rather than opening a second one.
    if (!run_) run_.emplace();
    BusyScope::allowInput(this);
    show();
    state_.shown();
}

void TTeplomer::SetRanges(int min1, int max1, int min2, int max2) {
    state_.SetRanges(min1, max1, min2, max2);
    paintState();
}

void TTeplomer::ShowStep(const QString& text1, int position1, const QString& text2, int position2) {
    if (!state_.ShowStep(text1, position1, text2, position2)) return;
    paintState();
    // repaint draws at once, because the caller's loop may not return to the event loop before its
    // next step.
    if (isVisible()) repaint();
    BusyScope::pump();
}

void TTeplomer::finish() {
    // The state is marked finished before the window hides and the busy scope ends.
    state_.setFinished(true);
    hide();
    BusyScope::disallowInput(this);
    run_.reset();
    state_.deactivated();
    paintState();
}

void TTeplomer::showEvent(QShowEvent* event) {
    state_.shown();
    QWidget::showEvent(event);
}

void TTeplomer::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only a visible window that loses activation reacts here. The state decides whether to bring
    // it back to the front, repaint it or do nothing.
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible()) return;
    switch (state_.deactivated()) {
        case TeplomerState::Deactivation::ShowAgain:
            raise();
            activateWindow();
            break;
        case TeplomerState::Deactivation::Reset:
            paintState();
            break;
        case TeplomerState::Deactivation::Nothing:
            break;
    }
}

void TTeplomer::paintState() {
    paintBar(state_.bar1(), Label1, ProgressBar1);
    paintBar(state_.bar2(), Label2, ProgressBar2);
}
