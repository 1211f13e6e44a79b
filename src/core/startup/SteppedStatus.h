#pragma once

#include <QString>

#include <functional>
#include <utility>

// The status line of a walk over many rows: each row names itself, but only every `every`-th
// one (the first included) reaches the status line, whose every change turns the message
// loop once.
class SteppedStatus {
public:
    using Sink = std::function<void(const QString&)>;

    explicit SteppedStatus(Sink sink, int every = 100) : sink_(std::move(sink)), every_(every) {}

    // Counts a step; true when its text is to be shown.
    bool due() { return sink_ && count_++ % every_ == 0; }
    void show(const QString& text) const {
        if (sink_) sink_(text);
    }

private:
    Sink sink_;
    int every_;
    long long count_ = 0;
};
