#pragma once

#include <QStringList>

#include <functional>

#include "core/structure/ConversionProgress.h"
#include "core/startup/StatusReporter.h"

// Records what a structure conversion shows: steps, lines, statements, status texts and
// the log files it opens. onStatus runs for each status text (to act in the middle of a run).
class RecordingProgress : public ConversionProgress, public StatusReporter {
public:
    void showStep(const QString& text) override { steps << text; }
    void showLine(const QString& text) override { lines << text; }
    void showStatement(const QString& sql) override { statements << sql; }
    void clearStatement() override { ++clears; }
    void hideProgress() override { ++hides; }
    void showLogFile(const QString& path) override { logFiles << path; }
    void showStatus(const QString& text) override {
        status << text;
        if (onStatus) onStatus(text);
    }

    QStringList steps, lines, statements, status, logFiles;
    int clears = 0;
    int hides = 0;
    std::function<void(const QString&)> onStatus;
};
