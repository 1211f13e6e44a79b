/*
 * Holds both bars' ranges, labels and positions and throttles repaints: ShowStep moves the bars
 * and says whether to repaint, while shown and deactivated follow the window through the abort and
 * finished flags.
 */
#include "core/dialogs/TeplomerState.h"

#include <algorithm>

void TeplomerState::setRange(Bar& bar, int minimum, int maximum) {
    bar.minimum = minimum;
    // A maximum below the minimum collapses to it, so 10..5 becomes 10..10; the old position is
    // clamped into the new range.
    bar.maximum = std::max(minimum, maximum);
    bar.position = std::clamp(bar.position, bar.minimum, bar.maximum);
}

void TeplomerState::moveTo(Bar& bar, const QString& text, int position) {
    if (text.isEmpty()) return;
    bar.text = text;
    bar.position = std::clamp(position, bar.minimum, bar.maximum);
}

void TeplomerState::reset(Bar& bar) {
    bar.text.clear();
    bar.position = bar.minimum;
}

void TeplomerState::SetRanges(int min1, int max1, int min2, int max2) {
    // A maximum of 0 leaves that bar's range alone, so a caller can set one bar only.
    if (max1 != 0) setRange(bar1_, min1, max1);
    if (max2 != 0) setRange(bar2_, min2, max2);
}

bool TeplomerState::ShowStep(const QString& text1, int position1, const QString& text2,
                             int position2) {
    const bool newStep = !text1.isEmpty() && text1 != bar1_.text;
    moveTo(bar1_, text1, position1);
    moveTo(bar2_, text2, position2);
    // An invalid timer, as right after shown, makes the first step always repaint.
    if (!newStep && sinceRepaint_.isValid() && sinceRepaint_.elapsed() < repaintIntervalMs_)
        return false;
    sinceRepaint_.start();
    return true;
}

void TeplomerState::shown() {
    aborted_ = false;
    finished_ = false;
    sinceRepaint_.invalidate();
}

TeplomerState::Deactivation TeplomerState::deactivated() {
    if (finished_) {
        reset(bar1_);
        reset(bar2_);
        return Deactivation::Reset;
    }
    return aborted_ ? Deactivation::Nothing : Deactivation::ShowAgain;
}
