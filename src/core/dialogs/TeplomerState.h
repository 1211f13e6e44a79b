#pragma once

#include <QElapsedTimer>
#include <QString>

// The state and rules of the two-bar progress window: ranges, labels, positions, the abort
// and finished flags, and how often the window may repaint when a loop reports every row.
class TeplomerState {
public:
    struct Bar {
        int minimum = 0;
        int maximum = 100;
        int position = 0;
        QString text;
    };
    enum class Deactivation { ShowAgain, Reset, Nothing };

    static constexpr int kDefaultRepaintIntervalMs = 50;

    void SetRanges(int min1, int max1, int min2, int max2);
    // Applies a step; true when the window should repaint now: on a new text of bar 1, and
    // otherwise at most once per repaint interval.
    bool ShowStep(const QString& text1, int position1, const QString& text2, int position2);
    void shown();  // clears both flags
    void abort() { aborted_ = true; }
    bool aborted() const { return aborted_; }
    void setFinished(bool finished) { finished_ = finished; }
    bool finished() const { return finished_; }
    // What the window does when it loses activation: come back while the operation runs,
    // clear labels and bars once it has finished.
    Deactivation deactivated();

    const Bar& bar1() const { return bar1_; }
    const Bar& bar2() const { return bar2_; }
    void setRepaintInterval(int ms) { repaintIntervalMs_ = ms; }

private:
    static void setRange(Bar& bar, int minimum, int maximum);
    static void moveTo(Bar& bar, const QString& text, int position);
    static void reset(Bar& bar);

    Bar bar1_;
    Bar bar2_;
    bool aborted_ = false;
    bool finished_ = false;
    int repaintIntervalMs_ = kDefaultRepaintIntervalMs;
    QElapsedTimer sinceRepaint_;
};
