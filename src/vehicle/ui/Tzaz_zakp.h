#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

class QTableWidget;
class Tzaz_vykaz_prace;

namespace db {
class Database;
}

// The record window of a work job, with the job's work reports listed below it; a double
// click edits a report in its own record window, saved and committed as the reports' list
// does. A job code is used once in a cost centre.
class Tzaz_zakp : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaz_zakp(QWidget* parent = nullptr);

    QTableWidget* reports() const { return reports_; }
    // Edits the report of a grid row in the work-report window; true when it was saved.
    bool editReport(int gridRow);
    Tzaz_vykaz_prace* reportWindow() const { return reportWindow_; }

    db::Database* system = nullptr;  // the users' names of the report window

protected:
    void FormShow() override;
    bool checkBeforeSave() override;

private:
    void listReports();
    QTableWidget* reports_;
    Tzaz_vykaz_prace* reportWindow_ = nullptr;
};
