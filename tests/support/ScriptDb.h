#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/db/Database.h"

// A system or firm database in a temporary folder, built by running the project's own
// metadata script (sql/system.met or sql/firma.met) statement by statement.
struct ScriptDb {
    enum Kind { System, Firm };

    QTemporaryDir dir;
    db::Database db;

    explicit ScriptDb(Kind kind);
    db::ConnectParams params() const;
    // Runs statements one by one, each in its own committed transaction.
    void exec(const QStringList& statements);

    // The statements of a script: comments dropped, SET TERM honoured.
    static QStringList splitScript(const QString& text);
    static void build(db::Database& db, Kind kind);
};
