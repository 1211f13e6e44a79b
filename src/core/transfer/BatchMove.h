#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Query.h"

// Copies the rows of a select on a source database into one table of a target database
// (`Prenos2`), deciding by key fields whether a row is new, skipped or replaces the
// target's row together with its detail rows. The window TTestBatchMove only shows what
// this class reports (state line, progress, memo) and sets the abort flag.
//
// Modes: 0 skip rows whose key exists; 1 and 2 replace them (detail rows deleted first);
// 3 runs the "before" statement on the target, then as 2; 4 appends every row.
//
// Each call is one unit of work on the target: the "before" statement, the deletes and the
// inserts commit together, or nothing changes. A row the target refuses is taken back to its
// savepoint, so the target keeps its old row and detail rows. Key values are bound as
// parameters (also in the detail delete statement, whose ":KEY" names are parameters).
class BatchMove {
public:
    struct Result {
        bool ok = false;       // committed
        bool aborted = false;  // stopped by "Přerušit všechny importy !!"
        int added = 0;
        int replaced = 0;
        int skipped = 0;
        int refused = 0;
        int kept = 0;  // rows the row filter held back
        int detailRows = 0;  // detail rows copied with their rows
        QString error;  // why nothing was copied
    };

    explicit BatchMove(db::Database& target);

    // Called after every row: the state line ("ANO …" / "NE  …") and the progress 0..100.
    // The window lets the user's events through here (and so may call abortAll()).
    void setStateListener(std::function<void(const QString& state, int percent)> listener);

    // Starts a run of imports: the abort flag, the memo, the failure mark and the row filter
    // are cleared.
    void begin();
    // Asked for every source row before anything of it is written: a non-empty reason keeps
    // the target as it is for that row (counted as kept and listed in the memo with the key).
    using RowFilter = std::function<QString(const db::Query& sourceRow)>;
    void setRowFilter(RowFilter filter) { filter_ = std::move(filter); }
    // "Přerušit všechny importy !!": the current copy stops after its row and is taken back;
    // every further Prenos2 of this run copies nothing.
    void abortAll();
    bool aborted() const { return prerusit_; }

    // `sourceParams` are bound to the named parameters of the source select and of the
    // "before" statement.
    using Params = std::vector<std::pair<QString, db::Value>>;
    // The detail rows that travel with each copied row (a document's lines): `sql` selects
    // one row's detail rows in the source and names fields of that row as parameters
    // (":STRED", ":CISLO_DOKLADU"). A row arrives together with all its detail rows or not
    // at all: a refused detail row leaves the target's row and detail rows as they were.
    struct Detail {
        QString table;
        QString sql;
    };
    // A key column the target fills from its generator is not copied: the rows of two
    // databases numbered each from 1 would collide on it.
    Result Prenos2(const db::ConnectParams& sourceDatabase, const QString& sourceSql,
                   const QString& detailDelete, const QString& keyFields,
                   const QString& beforeSql, int mode, const QString& targetTable,
                   const Params& sourceParams = {}, const Detail& detail = {});

    // Problems of this run, one line each, and the counts of each committed table.
    const QStringList& memo() const { return memo_; }
    // False once a copy of this run failed, was aborted or had rows refused.
    bool complete() const { return complete_; }
    // The closing line of a run of imports.
    QString finalMessage() const;
    // The run's report: the title, the memo (problems and the counts of each table) and the
    // closing line, written whole or not at all (UTF-8). False when it cannot be written.
    bool saveReport(const QString& path, const QString& title) const;

    static QString doneText() { return QStringLiteral("IMPORTY HOTOVY !!"); }
    static QString incompleteText() {
        return QStringLiteral("IMPORTY NEBYLY DOKONČENY - data nejsou kompletní.");
    }

private:
    Result fail(Result result, const QString& message);
    void state(const QString& text, int percent);

    db::Database& target_;
    std::function<void(const QString&, int)> listener_;
    RowFilter filter_;
    QStringList memo_;
    bool prerusit_ = false;
    bool complete_ = true;
};
