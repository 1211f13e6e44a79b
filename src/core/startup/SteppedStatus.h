#pragma once

#include <QString>

#include <functional>
#include <utility>

// The status line of a walk over many rows: each row names itself, but only every `every`-th
// one (the first included) reaches the status line, whose every change turns the message
// loop once. When the walk ends, however it ends, a row it named is cleared from the line.
class SteppedStatus {
public:
    using Sink = std::function<void(const QString&)>;

    explicit SteppedStatus(Sink sink, int every = 100) : sink_(std::move(sink)), every_(every) {}
    ~SteppedStatus() {
        // Also reached while an error unwinds: a failing status line must not replace it.
        try {
            if (shown_) sink_(QString());
        } catch (...) {
        }
    }
    SteppedStatus(const SteppedStatus&) = delete;
    SteppedStatus& operator=(const SteppedStatus&) = delete;

    // Counts a step; true when its text is to be shown.
    bool due() { return sink_ && count_++ % every_ == 0; }
    void show(const QString& text) {
        if (!sink_) return;
        sink_(text);
        shown_ = true;
    }

private:
    Sink sink_;
    int every_;
    long long count_ = 0;
    bool shown_ = false;
};
