#pragma once

#include <QString>

#include <vector>

#include "core/catalogue/Tdatapohled.h"

// Data module of the vehicle log and work records; created once at start, right after TDM1, and
// kept for the whole run. It holds the work tables (hourly rates, adjusted rates, work jobs,
// work reports) with their key generators, and the views their list windows build for
// themselves, since these windows have no record in the view catalogue.
class Tdm2 {
public:
    Tdm2();

    struct WorkTable {
        QString view;       // the view code of its list window
        QString table;
        QString title;
        QString generator;  // the AIC of a new row
        QString pickField;  // what a pick returns
        bool perCentre;     // rows of the current cost centre only
    };
    static const std::vector<WorkTable>& workTables();
    static const WorkTable* findWorkTable(const QString& viewOrTable);
    // The view of a work table's list window for a cost centre (bound as :STRED).
    static Tdatapohled ownView(const QString& view, const QString& centre);
};
