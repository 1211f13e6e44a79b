#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>

// The lines of the log window, collected whether the window is shown or not. Bounded: past
// `maxLines` the oldest lines are dropped, so a loop that logs every row stays cheap. The
// window reads new lines by polling revision() rather than through a signal per line.
class LogBuffer : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxLines = 100000;

    explicit LogBuffer(int maxLines = kDefaultMaxLines, QObject* parent = nullptr);

    // The program's log (the one the log window shows).
    static LogBuffer& global();

    void AddLine(const QString& text);
    void AddLine2(const QString& text) { AddLine(text); }
    void ClearLines();
    // Asks the log window to show itself.
    void requestShow() { Q_EMIT showRequested(); }

    int lineCount() const { return int(lines_.size()); }
    const QString& line(int index) const { return lines_[size_t(index)]; }
    QStringList lines() const;
    // Lines ever added since the last clearing (dropped ones included).
    qint64 totalAdded() const { return totalAdded_; }
    // Changes on every clearing, so a viewer knows to start over.
    int generation() const { return generation_; }

    // All lines, each followed by CR LF (for the clipboard and spreadsheets).
    QString clipboardText() const;
    // Writes the lines (UTF-8, one per line), replacing the file; false when it cannot.
    bool saveToFile(const QString& path) const;

Q_SIGNALS:
    void showRequested();

private:
    std::deque<QString> lines_;
    int maxLines_;
    qint64 totalAdded_ = 0;
    int generation_ = 0;
};
