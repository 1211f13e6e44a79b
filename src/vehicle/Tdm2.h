#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "core/catalogue/Tdatapohled.h"

namespace db {
class Database;
class Dataset;
class Transaction;
struct UpdateSql;
}  // namespace db

// Data module of the vehicle log and work records; created once at start, right after TDM1, and
// kept for the whole run. It holds the work tables (hourly rates, adjusted rates, work jobs,
// work reports) with their key generators, the billing runs (VYUCTOVANI, kept and not worked
// on), and the views their list windows build for themselves, since these windows have no
// record in the view catalogue.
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

    // The module's queries on the firm database, "select * from <table>", each with its update
    // object (ibu_<table>, rows keyed by AIC) and, where the table has one, the generator that
    // gives an appended row its AIC: q_hod_saz, q_hod_saz2, q_zakp, q_vyuctovani, q_vykaz_prace.
    struct DatasetDef {
        QString name;
        QString update;
        QString table;
        QString generator;  // empty: the AIC is given by whoever appends the row
    };
    static const std::vector<DatasetDef>& datasetDefs();
    static const DatasetDef* findDataset(const QString& name);
    // A query by name, ready to open, in the transaction. Throws db::Error for an unknown name
    // or a table the database lacks.
    static std::unique_ptr<db::Dataset> dataset(db::Database& firm, db::Transaction& tx,
                                                const QString& name);
    // The update statements of an update object by name (ibu_...).
    static db::UpdateSql updateObject(db::Database& firm, const QString& name);
};
