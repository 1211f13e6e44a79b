#pragma once

#include <QString>
#include <QStringList>

#include "core/startup/StatusReporter.h"

// What core code may ask of the main window: the status panels, the database label, the
// log, the manual's topics, and whether the cost-centre items make sense. The main window registers itself at
// start-up; before that (and in tests) a silent stand-in answers.
class MainWindowLink : public StatusReporter {
public:
    enum Panel {
        PanelVerze = 0,
        PanelUzivatel = 1,
        PanelFirma = 2,
        PanelRok = 3,
        PanelStredisko = 4,
        PanelStatus = 5
    };

    virtual void showPanel(int panel, const QString& text) = 0;
    // The file name of the current firm database, shown at the left of the bottom strip.
    virtual void showDatabaseName(const QString& file) = 0;
    // The transfer documents and the cost-centre choice need more than one cost centre.
    virtual void setSeveralCostCentres(bool several) = 0;
    virtual void addLog(const QString& text) = 0;
    // Shows the log in the text preview ("LOG soubor není vytvořen!!!" while it is empty).
    virtual void showLog() = 0;
    // Opens the manual's topic (Shift+F1 in a field, a click on a help picture).
    virtual void showManual(const QString& topic) = 0;
    // Writes the lines into the log with logging switched on for them and off afterwards,
    // as a check that reports into the log does.
    void logLines(const QStringList& lines);

    // The registered main window, or the silent stand-in; never null.
    static MainWindowLink& instance();
    static void setInstance(MainWindowLink* link);
};
