/*
 * Runs the start-up steps in a fixed order: paths and [Data], clean-up of interrupted backups and
 * restores, opening and checking the system database, a transaction, the base folders, and last
 * the structure check or its replacement. Each step reports through appendLine, which keeps the
 * line for the start-up log and also forwards it to the progress display. A failing step shows a
 * dialog, sets the end flag and makes run return false, after which writeLog writes nothing. The
 * wait function is injected, so the pauses between open attempts and in the farewell can be
 * skipped.
 */
#include "core/startup/StartupSequence.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <ibase.h>

#include <optional>

#include "core/files/RestoreSwap.h"
#include "core/files/RunFolder.h"
#include "core/structure/DatabaseStructure.h"
#include "core/startup/IniSettings.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StartupProgress.h"
#include "core/startup/TDM1.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"

StartupSequence::StartupSequence(TDM1& dm, StartupProgress& progress, DialogService& dialogs,
                                 Wait wait)
    : dm_(dm), progress_(progress), dialogs_(dialogs), wait_(std::move(wait)) {}

StartupSequence::Wait StartupSequence::sleepWait() {
    return [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

void StartupSequence::appendLine(const QString& line) {
    lines_ << line;
    progress_.appendLine(line);
}

bool StartupSequence::run(const QString& exeFolder) {
    // Cleared first, so that a repeated run reports only its own outcome.
    ukoncit_ = false;
    appendLine(QStringLiteral("DM1: Inicializace programu"));
    InitProgramPaths(exeFolder);
    ReadIni(IniPart::Data);
    appendLine(QStringLiteral("DM1: INI soubory načteny ok"));
    appendLine(QStringLiteral("Akt_program.exedir=") + Akt_program.exedir);
    appendLine(QStringLiteral("Akt_program.basedir=") + Akt_program.basedir);
    appendLine(QStringLiteral("Akt_program.datadir=") + Akt_program.datadir);
    finishInterruptedRestore();
    // The check runs only after the open succeeded. Either failure has already shown its dialog
    // and set the end flag.
    if (!openSystemDatabase() || !checkSystemDatabase()) return false;
    startTransaction();
    createFolders();
    // A replacement check takes over completely: its result is not tested, and the built-in
    // upgrade does not run.
    if (structureCheck_)
        structureCheck_(dm_);
    else if (!checkStructure())
        return false;
    return true;
}

bool StartupSequence::checkStructure() {
    const QString file = dm_.Database_system.path();
    const int required = DatabaseStructure::SystemVersionRequired;
    DatabaseStructure structure(
        {Akt_program.sqldir, Akt_program.dumpdir, Akt_program.dbuser, Akt_program.dbpassword},
        dialogs_, conversion_);
    QString reason;
    try {
        // A current version needs no upgrade and leaves the connection and the transaction
        // untouched.
        if (structure.SystemDatabaseVersion(file) >= required) return true;
        // The upgrade runs on a connection of its own; ours steps aside meanwhile.
        const db::ConnectParams params = dm_.Database_system.params();
        if (dm_.IBTransaction1.isActive()) dm_.IBTransaction1.commit();
        dm_.Database_system.disconnect();
        const UpgradeResult result = structure.CheckSystemDatabaseVersion(file);
        dm_.Database_system.connect(params);
        // The transaction is started again on the reopened connection, whether or not the upgrade
        // succeeded.
        startTransaction();
        // Both conditions are needed. For example, a complete run whose resulting version is still
        // below the required one ends the start.
        if (result.complete() && result.version >= required) return true;
        reason = QStringLiteral("databáze má verzi %1").arg(result.version);
        if (!result.reason.isEmpty()) reason += QStringLiteral(" (") + result.reason + u')';
    } catch (const db::Error& e) {
        // Errors from reading the version, committing, disconnecting, upgrading or reconnecting
        // all end up here, and the engine's message becomes the reason.
        reason = e.message();
    }
    // Without the structure it needs the program cannot work with the system database.
    if (dm_.IBTransaction1.isActive()) dm_.IBTransaction1.rollback();
    dm_.Database_system.disconnect();
    dialogs_.error(QStringLiteral("SYSTEM databázi %1 se nepodařilo převést na verzi %2: %3.\n"
                                  "Program bude nyní ukončen.")
                       .arg(file)
                       .arg(required)
                       .arg(reason));
    appendLine(QStringLiteral("DM1: upgrade SYSTEM databáze se nezdařil: ") + reason);
    ukoncit_ = true;
    return false;
}

void StartupSequence::finishInterruptedRestore() {
    // What backups killed on the way left: their runs have ended, no program holds them.
    for (const QString& folder : {BackupFolder(), SupportBackupFolder()})
        RunFolder::removeAbandoned(folder, BackupRunPrefix());
    // The data folder is tested as a connection path. When it counts as remote, the file-level
    // recovery below is skipped, while the backup clean-up above has already run.
    db::ConnectParams local;
    local.path = Akt_program.datadir;
    if (local.isRemote()) return;
    DatabaseStructure structure(
        {Akt_program.sqldir, Akt_program.dumpdir, Akt_program.dbuser, Akt_program.dbpassword},
        dialogs_, conversion_);
    // Restore swaps are settled before interrupted upgrades. Every line either returns is logged,
    // and all of them are shown together in one dialog.
    const QStringList done = RestoreSwap::recover(Akt_program.datadir) +
                             structure.RecoverInterruptedUpgrades(Akt_program.datadir);
    for (const QString& line : done) appendLine(QStringLiteral("DM1: ") + line);
    if (!done.isEmpty()) dialogs_.information(done.join(u'\n'));
}

bool StartupSequence::openSystemDatabase() {
    db::ConnectParams params;
    params.path = Akt_program.datadir + QStringLiteral("System_data.gdb");
    params.user = Akt_program.dbuser;
    params.password = Akt_program.dbpassword;
    dm_.Database_system.disconnect();
    appendLine(QStringLiteral("DM1: Otevírám SYSTEM DATABASE"));
    std::optional<db::Error> failure;
    // Makes up to kOpenAttempts connects and waits kRetryDelayMs after each failure. Three
    // failures therefore cost three waits, the last one included, before any dialog appears.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        try {
            dm_.Database_system.connect(params);
            return true;
        } catch (const db::Error& e) {
            failure = e;
            wait_(kRetryDelayMs);
        }
    }
    // A file that is there but will not open is not called missing: a second copy of the
    // program finds it locked by the embedded engine of the first one.
    const bool held = failure->hasCode(isc_already_opened);
    // For a remote path, "missing" means an I/O error that is not a lock. Locally it depends only
    // on the file's existence, so an existing file that is held falls to the lock branch.
    const bool missing = params.isRemote() ? failure->hasCode(isc_io_error) && !held
                                           : !QFileInfo::exists(params.path);
    if (missing) {
        dialogs_.showMessage(
            QStringLiteral("Nebyla nalezena SYSTEM databáze - program bude nyní ukončen."));
        appendLine(QStringLiteral("DM1: Nebyla nalezena SYSTEM databáze"));
    } else if (held) {
        dialogs_.showMessage(QStringLiteral("Databáze SYSTEM je používána jiným spuštěným "
                                            "programem V-ORKA - program bude nyní ukončen."));
        appendLine(QStringLiteral("DM1: SYSTEM databáze je používána jiným programem"));
    } else {
        dialogs_.error(QStringLiteral("SYSTEM databázi nelze otevřít:\n%1\n\n%2\n\nProgram "
                                      "bude nyní ukončen.")
                           .arg(params.path, failure->message()));
        appendLine(QStringLiteral("DM1: SYSTEM databázi nelze otevřít"));
    }
    appendLine(QStringLiteral("    ") + params.path);
    ukoncit_ = true;
    return false;
}

bool StartupSequence::checkSystemDatabase() {
    const QString path = dm_.Database_system.path();
    // An empty text means the database is usable. Any other text is the reason shown to the user.
    const QString fault = DatabaseStructure::SystemDatabaseFault(path, Akt_program.dbuser,
                                                                 Akt_program.dbpassword, false);
    if (fault.isEmpty()) return true;
    dm_.Database_system.disconnect();
    dialogs_.error(QStringLiteral("SYSTEM databáze %1 není v pořádku: %2.\nProgram bude nyní "
                                  "ukončen.")
                       .arg(path, fault));
    appendLine(QStringLiteral("DM1: SYSTEM databáze není v pořádku: ") + fault);
    ukoncit_ = true;
    return false;
}

void StartupSequence::startTransaction() {
    try {
        dm_.startSystemTransaction();
    } catch (const db::Error&) {
        // Later database work reports its own errors.
    }
}

void StartupSequence::createFolders() {
    SetBaseFolders();
    // Only PTS and SQL are created. mkpath also succeeds when the folder already exists.
    QDir().mkpath(Akt_program.ptsdir);
    QDir().mkpath(Akt_program.sqldir);
}

bool StartupSequence::writeLog() const {
    if (ukoncit_) return false;
    // QSaveFile replaces the target only on commit, so a failed write keeps the old log.
    QSaveFile file(JoinPath(Akt_program.dumpdir, QStringLiteral("StartUp_log.txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    // The lines are joined with newlines plus a final one and written as UTF-8. For example, lines
    // "a" and "b" give "a\nb\n".
    file.write((lines_.join(u'\n') + u'\n').toUtf8());
    return file.commit();
}

void StartupSequence::farewell(StartupProgress& progress, const Wait& wait) {
    progress.appendLine(QStringLiteral("Ukončování programu"));
    wait(50);
    progress.appendLine(QStringLiteral("Na shledanou :)"));
    wait(150);
}
