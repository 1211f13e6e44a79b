#pragma once

#include <QString>
#include <QStringList>

class ConversionProgress;
class DialogService;
class StatusReporter;
class Tobj_UpdateFB;
namespace db {
class Database;
}

// Where the scripts and logs are and how to log in to the databases.
struct DatabaseStructureSettings {
    QString sqlDir;   // folder of firma.met and the upgrade scripts
    QString dumpDir;  // folder of the log Update_script_FN.txt
    QString user = QStringLiteral("SYSDBA");
    QString password;
};

// Outcome of an upgrade.
struct UpgradeResult {
    int version = 0;        // version the database holds afterwards
    int errors = 0;         // statements that failed
    int failedStep = -1;    // version whose step failed, -1 when none did
    QString missingScript;  // upgrade script that was not found
    bool refused = false;   // the database was in use and was not upgraded
    QString reason;         // why the failed step failed
    bool restored = false;  // the failed step's changes were undone from the copy taken before it
    QStringList notes;      // what the scripts reported of the rows they changed
    bool complete() const {
        return errors == 0 && failedStep < 0 && missingScript.isEmpty() && !refused;
    }
};

// Structure versions of the system database and the firm databases: reads them, upgrades
// an older database step by step with the scripts SYSTEM_n_n+1.MET and FIRMA_n_n+1.MET, and
// creates a new firm database from firma.met. The data module forwards to it; it disconnects
// its own connection to the file before an upgrade or creation and reconnects afterwards.
class DatabaseStructure {
public:
    // Raised with every change of system.met or firma.met, whose step script brings older
    // databases to the same structure (docs/database-structure.md).
    static constexpr int SystemVersionRequired = 11;
    static constexpr int FirmVersionRequired = 95;
    // The oldest versions the upgrade scripts start from.
    static constexpr int SystemVersionOldest = 10;
    static constexpr int FirmVersionOldest = 91;

    DatabaseStructure(DatabaseStructureSettings settings, DialogService& dialogs,
                      ConversionProgress* progress = nullptr, StatusReporter* status = nullptr);

    // The start-up screen reports at start, the main window once it exists.
    void setStatusReporter(StatusReporter* status) { status_ = status; }

    // The stored version: 0 when the key/value table is missing, -1 when it has no VERZE.
    // A database that cannot be opened raises db::Error.
    int SystemDatabaseVersion(const QString& file) const;
    int FirmDatabaseVersion(const QString& file) const;

    UpgradeResult CheckSystemDatabaseVersion(const QString& file);
    UpgradeResult CheckFirmDatabaseVersion(const QString& file);
    UpgradeResult UpgradeSystemDatabase(const QString& file, int from, int to);
    UpgradeResult UpgradeFirmDatabase(const QString& file, int from, int to);

    // Creates the firm database and runs firma.met on it, all or nothing: when the script is
    // missing or a statement fails, the half-built database is removed (dropped on a server),
    // the log is shown and db::Error names the step that failed. A file that cannot be
    // created raises db::Error too.
    void CreateFirmDatabase(const QString& file);

    // Whether the database file is there: on a server, where the client cannot see the file,
    // whether the server finds it (a file it refuses to open for another reason counts as there).
    static bool databaseExists(const QString& path, const QString& user, const QString& password);

    // Installer step: creates the system database from system.met and, when a file is
    // named, imports the shipped report definitions from it (sest.csv). All or nothing, like
    // a firm database: it is built as "<path>.novy" (a leftover of a run that did not finish
    // is replaced) and takes its name only when complete, so a crash at any moment leaves
    // no file or a complete one (on a server, where a client cannot rename, it is built at its
    // name and dropped on failure). Any failure raises db::Error and leaves no file behind; an
    // existing file is never touched.
    static void createSystemDatabase(const QString& path, const QString& sqlDir,
                                     const QString& user, const QString& password,
                                     const QString& definitions = QString());
    // Creates a database from one script with the same all-or-nothing rule.
    static void createDatabaseFromScript(const QString& path, const QString& scriptFile,
                                         const QString& user, const QString& password);
    // The name a database is built under until it is complete.
    static QString buildingName(const QString& path) { return path + QStringLiteral(".novy"); }
    // What is wrong with an existing system database, in words for the user, or nothing:
    // it opens, holds its tables and VERZE and, when `definitions`, the shipped report
    // definitions.
    static QString SystemDatabaseFault(const QString& path, const QString& user,
                                       const QString& password, bool definitions);

    static QString logFileName() { return QStringLiteral("Update_script_FN.txt"); }
    // The copy of a local database taken before each upgrade step, removed once the step is
    // committed; the lock the running step holds meanwhile.
    static QString snapshotName(const QString& file) { return file + QStringLiteral(".pred-upgradem"); }
    static QString upgradeLockName(const QString& file) { return file + QStringLiteral(".upgrade-zamek"); }
    // The name a failed step's file was set aside under by earlier versions of the program.
    static QString failedUpgradeName(const QString& file) { return file + QStringLiteral(".chybny-upgrade"); }
    // A database that is missing while its copy from an interrupted upgrade lies beside it:
    // it must not be replaced by a new empty database.
    static bool hasUpgradeLeftovers(const QString& file);
    // For every database of the local data folder with a copy from before an upgrade step
    // that no running upgrade holds: a step a crash interrupted (the database at the copy's
    // version, or missing) is undone by putting the copy back; the copy of a committed step
    // is removed. What was done, one line each.
    QStringList RecoverInterruptedUpgrades(const QString& dataDir);
    // The script of that name in the folder; the name's case does not matter.
    static QString findScript(const QString& dir, const QString& name);

    // True when a program other than this one is attached to the database (its attachments
    // through a server from another process or computer); this process's own do not count.
    static bool otherAttachments(db::Database& database);
    // True when no other attachment at all, this program's own included, holds the database.
    static bool onlyAttachment(db::Database& database);
    // True when the database is the system database (its key/value table, no firm's one).
    static bool isSystemDatabase(db::Database& database);

private:
    struct Kind;
    static const Kind& systemKind();
    static const Kind& firmKind();

    int readVersion(const QString& file, const Kind& kind) const;
    UpgradeResult check(const QString& file, const Kind& kind);
    UpgradeResult upgrade(const QString& file, int from, int to, const Kind& kind);
    void runSteps(Tobj_UpdateFB& runner, const QString& file, int from, int to, const Kind& kind,
                  UpgradeResult& r);
    bool runStep(Tobj_UpdateFB& runner, const QString& file, const QString& script, int v,
                 const Kind& kind, UpgradeResult& r);
    QString takeSnapshot(Tobj_UpdateFB& runner, const QString& file);
    // The recovery of one database (see RecoverInterruptedUpgrades), unless another upgrade
    // holds its lock (`locked`: the caller holds it); "" when nothing was said.
    QString recoverUpgrade(const QString& file, bool locked);
    bool restoreSnapshot(Tobj_UpdateFB& runner, const QString& file, const QString& snapshot);
    void report(const QString& text);
    void summarize(Tobj_UpdateFB& runner, const Kind& kind, const UpgradeResult& r);
    QString logPath() const;
    void discard(Tobj_UpdateFB& runner, const QString& file);

    DatabaseStructureSettings settings_;
    DialogService& dialogs_;
    ConversionProgress* progress_;
    StatusReporter* status_;
};
