#pragma once

#include <QHash>
#include <QStringList>

#include "core/startup/MainWindowLink.h"

// Stands in for the main window in tests: records the panels, the status texts and the
// log lines that core code sends, and registers itself while it lives.
class RecordingMainWindowLink : public MainWindowLink {
public:
    RecordingMainWindowLink() { MainWindowLink::setInstance(this); }
    ~RecordingMainWindowLink() override { MainWindowLink::setInstance(nullptr); }

    void showStatus(const QString& text) override { statuses << text; }
    void showPanel(int panel, const QString& text) override { panels[panel] = text; }
    void showDatabaseName(const QString& file) override { databaseName = file; }
    void setSeveralCostCentres(bool several) override { severalCostCentres = several; }
    void addLog(const QString& text) override { log << text; }
    void showLog() override { ++logShown; }
    void showManual(const QString& topic) override { manuals << topic; }

    QHash<int, QString> panels;
    QStringList statuses;
    QStringList log;
    int logShown = 0;
    QStringList manuals;
    QString databaseName;
    bool severalCostCentres = false;
};
