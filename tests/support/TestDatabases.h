#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "core/structure/DatabaseStructure.h"
#include "platform/db/Database.h"

// A temporary program folder with a system database (Data/System_data.gdb) and the firm
// database of the demo firm for the current year (Data/DEMO-<year>.gdb), both built from
// the project's own sql/ scripts. The scripts run once into template files kept beside the
// test program (rebuilt when a script changes); every fixture gets fresh copies of them.
class TestDatabases {
public:
    TestDatabases();
    ~TestDatabases();

    static QString sqlDir();  // the project's sql/ folder
    static int year();        // the year of the demo firm database
    static QString user() { return QStringLiteral("SYSDBA"); }

    QString folder() const;   // the temporary program folder
    QString dataDir() const;  // folder/Data
    QString dumpDir() const;  // folder/DUMP
    QString systemPath() const;
    QString firmPath() const;
    db::ConnectParams systemParams() const;
    db::ConnectParams firmParams() const;
    db::ConnectParams params(const QString& path) const;
    // Settings for DatabaseStructure: the real scripts, this folder's DUMP.
    DatabaseStructureSettings settings() const;

    // Connected on first use; disconnect before a test replaces or upgrades the file.
    db::Database& system();
    db::Database& firm();
    void disconnect();

    // Points the program's paths and database user at this folder and the real scripts.
    void pointProgramHere() const;

    // Runs statements one by one, each committed.
    static void exec(db::Database& database, std::initializer_list<QString> statements);

private:
    QTemporaryDir dir_;
    std::unique_ptr<db::Database> system_;
    std::unique_ptr<db::Database> firm_;
};
