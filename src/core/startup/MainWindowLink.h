#pragma once

#include <QString>

#include "core/startup/StatusReporter.h"

// What core code may ask of the main window: the status panels, the database label, the
// log, and whether the cost-centre items make sense. The main window registers itself at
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

    // The registered main window, or the silent stand-in; never null.
    static MainWindowLink& instance();
    static void setInstance(MainWindowLink* link);
};
