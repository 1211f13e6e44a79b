#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "platform/db/Database.h"

class ConversionProgress;

// Runs metadata scripts on a database of its own, statement by statement, each statement
// in a transaction of its own; counts failures and keeps a log. Used only for the duration
// of one upgrade or creation.
class Tobj_UpdateFB {
public:
    explicit Tobj_UpdateFB(ConversionProgress* progress = nullptr);
    ~Tobj_UpdateFB();
    Tobj_UpdateFB(const Tobj_UpdateFB&) = delete;
    Tobj_UpdateFB& operator=(const Tobj_UpdateFB&) = delete;

    void ConnectDatabase(const QString& file, const QString& user, const QString& password);
    // Creates the database file (dialect 3, UTF8, page size 16384) and stays attached.
    void CreateDatabase(const QString& file, const QString& user, const QString& password);
    void CloseDatabase();
    db::Database& database() { return db_; }

    // Runs every statement of the script file; true when all of them and their commits
    // succeeded. A file that cannot be read counts as one failure.
    bool ProcessScriptFile(const QString& fileName);
    // Runs one statement in its own transaction; true when it and its commit succeeded.
    // The column ZPRAVA of each row the statement returns (a selectable EXECUTE BLOCK that
    // reports the rows it changed) goes to Notes and to the log.
    bool ExecSQL(const QString& statement);

    void ShowStep(const QString& text);
    void ShowLine(const QString& text);
    void ClearMemo();
    void HideProgress();
    bool SaveLog(const QString& fileName) const;
    bool SaveLogAndShow(const QString& fileName);

    // The first statement that failed (its script line when run from a script, its first
    // line and the error); empty while none did.
    const QString& firstFailure() const { return firstFailure_; }

    bool Zobrazovat = false;  // show progress
    int Chyby = 0;            // statements that failed in the current count
    int Uspesne = 0;          // statements executed without error
    QStringList Log;
    QStringList Notes;        // what the statements reported

private:
    bool runCollected(const QString& statement);
    void noteFailure(const QString& statement, const QString& error);

    ConversionProgress* progress_;
    db::Database db_;
    QString firstFailure_;
};
