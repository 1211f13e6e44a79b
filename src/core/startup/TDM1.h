#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "core/reports/SqlMacros.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"

class ParameterDialog;

// The main data module shared by every module: the system and firm connections, the one
// editing transaction over them, and the datasets with the update statements of most tables.
// A dataset is built on first use and only when its table exists in its database, so the
// datasets of tables that a later structure brings are defined here from the start.
class TDM1 {
public:
    enum class Db { System, Firm };

    // One dataset: its select, the update object (table and row key) and the generator that
    // fills its key, when it has one.
    struct DatasetDef {
        QString name;
        QString update;  // the update object it posts through
        QString table;
        Db db;
        QString key;          // comma-separated row key of the update statements
        QString select = {};  // empty: select * from the table
        bool paramCheck = true;
        QString generator = {};
        db::KeyFill fill = db::KeyFill::OnAppend;
        QString notWritten = {};  // columns no statement writes (left to the database)
    };
    // An update object that no dataset of the module posts through (a second key).
    struct UpdateDef {
        QString name;
        QString table;
        Db db;
        QString key;
    };

    TDM1();
    ~TDM1();
    TDM1(const TDM1&) = delete;
    TDM1& operator=(const TDM1&) = delete;

    db::Database Database_system;
    db::Database Database_firma;
    // Read committed, record version, no wait; committed retaining after every action.
    db::Transaction IBTransaction1;

    // Starts IBTransaction1 on the system database alone (at start).
    void startSystemTransaction();
    // Ends IBTransaction1 with a commit and starts it again over the system database and,
    // when connected, the firm database (at every login into a firm and year). The datasets
    // of the firm database are dropped, so they are built anew on the new firm's tables.
    void restartTransaction();
    void commitRetaining();
    // Runs `work` with the statements of the firm datasets freed, so that it may change the
    // keys and indexes of their tables (the database refuses while a prepared statement uses
    // one); the datasets that were open are opened again afterwards.
    void withFirmStatementsFreed(const std::function<void()>& work);

    // The dataset or table component by name (case-insensitive). Throws db::Error when the
    // name is unknown, its database is not connected or its table does not exist.
    db::Dataset& dataset(const QString& name);
    // True when the dataset can be built: its database is connected and holds its table.
    bool isAvailable(const QString& name);
    // The update statements of an update object by name (ibu_..., also the second objects).
    const db::UpdateSql& updateObject(const QString& name);

    // Expands the "ß" macros of report and filter SQL (cost centre, warehouse, today, and the
    // inputs of the parameter dialog); the summary of the chosen values becomes report
    // variable 22. Nothing when the user cancelled the dialog.
    std::optional<ExpandedSql> ExpandSqlMacros(const QStringList& lines);
    // "Výběrový formulář", created once by the program; without it a text that asks for
    // input is not run.
    ParameterDialog* parameterDialog = nullptr;

    static const std::vector<DatasetDef>& datasetDefs();
    static const std::vector<UpdateDef>& updateDefs();
    static const DatasetDef* findDataset(const QString& name);

private:
    db::Database& databaseOf(Db which);
    void dropFirmObjects();

    QHash<QString, std::shared_ptr<db::UpdateSql>> updates_;  // by upper-case name
    QHash<QString, std::shared_ptr<db::Dataset>> datasets_;   // by upper-case name
};

// The single instance, created first at start and destroyed last.
extern TDM1* DM1;
