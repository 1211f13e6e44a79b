/*
 * Keeps the log lines in a bounded deque: each add appends one line and drops the oldest once the
 * limit is passed. Clearing empties the lines, zeroes the running total and bumps the generation
 * so a viewer starts over.
 */
#include "core/dialogs/LogBuffer.h"

#include <QSaveFile>

LogBuffer::LogBuffer(int maxLines, QObject* parent)
    : QObject(parent), maxLines_(std::max(1, maxLines)) {}

LogBuffer& LogBuffer::global() {
    static LogBuffer log;
    return log;
}

void LogBuffer::AddLine(const QString& text) {
    lines_.push_back(text);
    if (int(lines_.size()) > maxLines_) lines_.pop_front();
    ++totalAdded_;
}

void LogBuffer::ClearLines() {
    lines_.clear();
    totalAdded_ = 0;
    ++generation_;
}

QStringList LogBuffer::lines() const { return QStringList(lines_.begin(), lines_.end()); }

QString LogBuffer::clipboardText() const {
    QString text;
    for (const QString& line : lines_) text += line + QStringLiteral("\r\n");
    return text;
}

bool LogBuffer::saveToFile(const QString& path) const {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    QByteArray bytes;
    for (const QString& line : lines_) bytes += line.toUtf8() + '\n';
    file.write(bytes);
    return file.commit();
}
