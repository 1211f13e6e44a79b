#pragma once

#include <QString>

// The two-bar progress of a multi-step operation (the step, and the progress within it).
// The progress window implements it; core code reports through it and never reaches a window.
class TwoBarProgress {
public:
    virtual ~TwoBarProgress() = default;

    // Shows the progress (modeless) and clears the abort and finished flags.
    virtual void start() = 0;
    // Range of bar 1 when max1 is not 0, of bar 2 when max2 is not 0.
    virtual void SetRanges(int min1, int max1, int min2, int max2) = 0;
    // A non-empty text sets its label and moves its bar; an empty text leaves both alone.
    virtual void ShowStep(const QString& text1, int position1, const QString& text2,
                          int position2) = 0;
    // The user asked to stop ("Přerušit"); operations may honour it.
    virtual bool aborted() const = 0;
    // Sets the finished flag and hides the progress.
    virtual void finish() = 0;
};
