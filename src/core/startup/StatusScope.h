#pragma once

#include <QString>

#include <functional>

class StatusReporter;

// The status text of one function: shown when the function begins and cleared when it ends,
// on every way out (done, refused, failed, cancelled or an exception). Texts the function shows
// on its way go through the scope and end with it too; a function that has something to say
// once it is over leaves it with closeWith().
class StatusScope {
public:
    using Sink = std::function<void(const QString&)>;

    // Shows `text` on the main window's status line.
    explicit StatusScope(const QString& text);
    StatusScope(StatusReporter& reporter, const QString& text);
    // Through a status function handed to the caller (none: nothing is shown).
    StatusScope(Sink sink, const QString& text);
    ~StatusScope();
    StatusScope(const StatusScope&) = delete;
    StatusScope& operator=(const StatusScope&) = delete;

    // A later text of the same function, in place of the first.
    void show(const QString& text) const;
    // The text the status line keeps when the scope ends (empty: cleared).
    void closeWith(const QString& text) { closing_ = text; }

private:
    Sink sink_;
    QString closing_;
};
