/*
 * Reads and raises the structure version of the system and firm databases, and creates new
 * databases from scripts. check reads the VERZE row and announces the conversion. upgrade then
 * claims the file within the process, refuses when other programs are attached, and has runSteps
 * run each numbered script through Tobj_UpdateFB, writing the new version after each one. Before
 * each step, a local database that nobody else uses is copied, and the copy is renamed back when
 * the step fails. Copies left behind by a crash are judged by recoverUpgrade. New local databases
 * are built under a separate name and renamed only when complete.
 */
#include "core/structure/DatabaseStructure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <QSysInfo>

#include <filesystem>
#include <ibase.h>
#include <system_error>

#include "core/reports/AuthorDefinitions.h"
#include "core/reports/AuthorFilters.h"
#include "core/startup/StatusReporter.h"
#include "core/structure/ConversionProgress.h"
#include "core/structure/Tobj_UpdateFB.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

// Holds what differs between the system and firm databases. Only the two static instances returned
// by systemKind and firmKind exist, and check tells them apart by their addresses.
struct DatabaseStructure::Kind {
    QString label;          // "SYSTEM" or "FIRMA"
    QString table;          // key/value table holding VERZE
    QString scriptPrefix;   // "SYSTEM_" or "FIRMA_"
    QString askText;        // shown before an upgrade
    QString summaryEnd;     // after the error count of the summary
    bool clearAfterScript;  // system: empty the statement view after each script
};

namespace {

// Puts `from` in the place of `to` with one rename (an existing `to` is replaced at once).
bool replaceFile(const QString& from, const QString& to) {
    // std::filesystem::rename replaces an existing target. The error_code overload reports a
    // failure instead of throwing, and the names are passed in the local file-name encoding.
    std::error_code failed;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), failed);
    return !failed;
}

}  // namespace

const DatabaseStructure::Kind& DatabaseStructure::systemKind() {
    // A function-local static gives one Kind object for the whole run, which makes the address
    // comparison in check valid.
    static const Kind kind{QStringLiteral("SYSTEM"),
                           QStringLiteral("SYSTEMINFO_S"),
                           QStringLiteral("SYSTEM_"),
                           QStringLiteral("Požadovaná verze databáze SYSTEM je vyšší než verze na "
                                          "disku. Bude provedena konverze..."),
                           QStringLiteral(" chyb."),
                           true};
    return kind;
}

const DatabaseStructure::Kind& DatabaseStructure::firmKind() {
    static const Kind kind{QStringLiteral("FIRMA"),
                           QStringLiteral("SYSTEMINFO_F"),
                           QStringLiteral("FIRMA_"),
                           QStringLiteral("Požadovaná verze databáze FIRMA je vyšší než verze na "
                                          "disku. Bude provedena konverze...\n"),
                           QStringLiteral(" chyb"),
                           false};
    return kind;
}

namespace {

// Databases being upgraded by this program: a second upgrade of the same file waits for
// nobody and is refused.
class UpgradeClaim {
public:
    // The claim is held only when no other UpgradeClaim in this process holds the same key. The
    // mutex makes the test and the insert one step, so two threads cannot both claim one file.
    explicit UpgradeClaim(const QString& file) : key_(keyOf(file)) {
        QMutexLocker lock(&mutex());
        held_ = !claimed().contains(key_);
        if (held_) claimed().insert(key_);
    }
    ~UpgradeClaim() {
        // A refused claim removes nothing, so it never releases the entry of the claim that holds
        // the file.
        if (!held_) return;
        QMutexLocker lock(&mutex());
        claimed().remove(key_);
    }
    bool held() const { return held_; }

private:
    static QString keyOf(const QString& file) {
        const QFileInfo info(file);
        // For an existing file the canonical path makes different spellings of it one key; a
        // missing or remote path is used as written, so then only identical text matches.
        return info.exists() ? info.canonicalFilePath() : file;
    }
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    static QSet<QString>& claimed() {
        static QSet<QString> s;
        return s;
    }
    QString key_;
    bool held_ = false;
};

db::ConnectParams paramsFor(const QString& file, const DatabaseStructureSettings& s) {
    db::ConnectParams p;
    p.path = file;
    p.user = s.user;
    p.password = s.password;
    return p;
}

// For example, v = 12 gives the text for the conversion from version 12 to version 13.
QString stepText(int v) {
    return QStringLiteral("Konverze z verze %1 na verzi %2").arg(v).arg(v + 1);
}

QString firstErrors(const QStringList& log) {
    QStringList errors;
    for (int i = 0; i < log.size(); ++i) {
        if (log.at(i).startsWith(QLatin1String("ERR exec:")) && i + 1 < log.size())
            errors << log.at(i + 1);
        if (errors.size() == 3) break;
    }
    return errors.join(QLatin1Char('\n'));
}

}  // namespace

DatabaseStructure::DatabaseStructure(DatabaseStructureSettings settings, DialogService& dialogs,
                                     ConversionProgress* progress, StatusReporter* status)
    : settings_(std::move(settings)), dialogs_(dialogs), progress_(progress), status_(status) {}

// Tries the exact name first, then a case-insensitive match among the folder's files, so that a
// script whose name differs in letter case is still found on a case-sensitive file system. Returns
// empty when neither finds a file.
QString DatabaseStructure::findScript(const QString& dir, const QString& name) {
    const QString exact = QDir(dir).filePath(name);
    if (QFileInfo::exists(exact)) return exact;
    const QStringList found =
        QDir(dir).entryList({name}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : found) {
        if (f.compare(name, Qt::CaseInsensitive) == 0) return QDir(dir).filePath(f);
    }
    return {};
}

QString DatabaseStructure::logPath() const {
    return QDir(settings_.dumpDir).filePath(logFileName());
}

void DatabaseStructure::report(const QString& text) {
    if (status_) status_->showStatus(text);
}

int DatabaseStructure::SystemDatabaseVersion(const QString& file) const {
    return readVersion(file, systemKind());
}

int DatabaseStructure::FirmDatabaseVersion(const QString& file) const {
    return readVersion(file, firmKind());
}

// Returns 0 when the key/value table is missing, which reads as a database without any versioned
// structure. Returns -1 when the VERZE row is absent or not a whole number, and the stored number
// otherwise. Connection failures and other database errors propagate to the caller.
int DatabaseStructure::readVersion(const QString& file, const Kind& kind) const {
    db::Database database;
    database.connect(paramsFor(file, settings_));
    db::Transaction tx(database, db::TxKind::ReadList);
    db::Query q(database, tx);
    q.setSql(QStringLiteral("SELECT \"VALUE\" FROM %1 WHERE ID = 'VERZE'").arg(kind.table));
    try {
        q.execute();
    } catch (const db::Error& e) {
        if (e.isMissingObject()) return 0;
        throw;
    }
    if (!q.next()) return -1;
    bool ok = false;
    const int version = q.value(0).trimmed().toInt(&ok);
    return ok ? version : -1;
}

UpgradeResult DatabaseStructure::CheckSystemDatabaseVersion(const QString& file) {
    return check(file, systemKind());
}

UpgradeResult DatabaseStructure::CheckFirmDatabaseVersion(const QString& file) {
    return check(file, firmKind());
}

UpgradeResult DatabaseStructure::check(const QString& file, const Kind& kind) {
    // The two Kind objects are singletons, so comparing addresses tells which database kind was
    // passed.
    const bool system = &kind == &systemKind();
    const int required = system ? SystemVersionRequired : FirmVersionRequired;
    UpgradeResult r;
    r.version = readVersion(file, kind);
    // When the stored version already reaches the required one, nothing else is done and r carries
    // only that version.
    if (r.version >= required) return r;
    // Only the firm message has the database file appended to it.
    dialogs_.showMessage(system ? kind.askText : kind.askText + file);
    return upgrade(file, r.version, required, kind);
}

UpgradeResult DatabaseStructure::UpgradeSystemDatabase(const QString& file, int from, int to) {
    return upgrade(file, from, to, systemKind());
}

UpgradeResult DatabaseStructure::UpgradeFirmDatabase(const QString& file, int from, int to) {
    return upgrade(file, from, to, firmKind());
}

bool DatabaseStructure::otherAttachments(db::Database& database) {
    // Attachments of other programs; this program's own (embedded, or remote from this
    // process) do not count.
    db::Transaction tx(database, db::TxKind::ReadList);
    db::Query q(database, tx);
    q.setSql(
        QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS A "
                       "WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND A.MON$SYSTEM_FLAG = 0 "
                       "AND A.MON$REMOTE_PROTOCOL IS NOT NULL "
                       "AND NOT (A.MON$REMOTE_PID = :PID AND UPPER(A.MON$REMOTE_HOST) = :HOST)"));
    q.setParam(QStringLiteral("PID"), std::int64_t(QCoreApplication::applicationPid()));
    q.setParam(QStringLiteral("HOST"), QSysInfo::machineHostName().toUpper());
    q.execute();
    // When the count query returns no row, it counts as no other attachment.
    return q.next() && q.value(0).toInt() > 0;
}

// Stricter than otherAttachments: any user attachment besides this connection counts, including
// other connections of this same process. A copy of the file is only taken when this check passes.
bool DatabaseStructure::onlyAttachment(db::Database& database) {
    db::Transaction tx(database, db::TxKind::ReadList);
    db::Query q(database, tx);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS A WHERE A.MON$ATTACHMENT_ID <> "
                            "CURRENT_CONNECTION AND A.MON$SYSTEM_FLAG = 0"));
    q.execute();
    return q.next() && q.value(0).toInt() == 0;
}

// True only when exactly the system key/value table is found. A database holding both tables, the
// firm table alone or neither table is not treated as a system database.
bool DatabaseStructure::isSystemDatabase(db::Database& database) {
    db::Transaction tx(database, db::TxKind::ReadList);
    db::Query q(database, tx);
    q.setSql(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                            "WHERE RDB$RELATION_NAME IN (:SYSTEM, :FIRM)"));
    q.setParam(QStringLiteral("SYSTEM"), systemKind().table);
    q.setParam(QStringLiteral("FIRM"), firmKind().table);
    q.execute();
    QStringList tables;
    while (q.next()) tables << q.value(0).trimmed();
    return tables == QStringList{systemKind().table};
}

UpgradeResult DatabaseStructure::upgrade(const QString& file, int from, int to, const Kind& kind) {
    UpgradeResult r;
    r.version = from;
    const QString busy = kind.label + QStringLiteral(": databázi ") + file +
                         QStringLiteral(
                             " právě používá jiná stanice nebo jiný upgrade - upgrade "
                             "databáze nyní nelze provést. Zkuste to prosím později.");
    // The claim lives until upgrade returns and is released by its destructor, whichever branch
    // returns.
    UpgradeClaim claim(file);
    if (!claim.held()) {
        r.refused = true;
        dialogs_.warning(busy);
        return r;
    }
    Tobj_UpdateFB runner(progress_);
    try {
        runner.ConnectDatabase(file, settings_.user, settings_.password);
        // The same busy message serves all three refusals: the file is claimed elsewhere in this
        // process, other programs are attached, or the connection failed; in the last case the
        // database error is appended.
        if (otherAttachments(runner.database())) {
            r.refused = true;
            dialogs_.warning(busy);
            return r;
        }
    } catch (const db::Error& e) {
        r.refused = true;
        dialogs_.warning(busy + QLatin1Char('\n') + e.message());
        return r;
    }
    // The runner shows progress only when a progress window was given.
    runner.Zobrazovat = progress_ != nullptr;
    runSteps(runner, file, from, to, kind, r);
    runner.CloseDatabase();
    // The firm statement view is cleared once here at the end; the system one is cleared after
    // each script in runStep.
    if (!kind.clearAfterScript) runner.ClearMemo();
    runner.HideProgress();
    summarize(runner, kind, r);
    return r;
}

void DatabaseStructure::runSteps(Tobj_UpdateFB& runner, const QString& file, int from, int to,
                                 const Kind& kind, UpgradeResult& r) {
    // Steps run in version order and the first one that fails or lacks its script ends the
    // upgrade: the version stays where the last complete step left it.
    for (int v = from; v < to; ++v) {
        // Chyby counts the errors of one step only; it is reset so that runStep adds each step's
        // errors to r.errors exactly once.
        runner.Chyby = 0;
        runner.ShowStep(stepText(v));
        report(stepText(v));
        // For example, a firm upgrade at v = 7 looks for FIRMA_7_8.MET.
        const QString name = kind.scriptPrefix + QStringLiteral("%1_%2.MET").arg(v).arg(v + 1);
        const QString script = findScript(settings_.sqlDir, name);
        if (script.isEmpty()) {
            // The expected full path is kept for the summary, although no file exists there.
            r.missingScript = QDir(settings_.sqlDir).filePath(name);
            r.reason = QStringLiteral("chybí script ") + name;
            dialogs_.showMessage(
                QStringLiteral("Není možné najít soubor se scriptem pro UPGRADE databáze\n") +
                r.missingScript);
            return;
        }
        if (!runStep(runner, file, script, v, kind, r)) {
            r.failedStep = v;
            return;
        }
        // r.version advances only after runStep has succeeded, which includes writing the new
        // version row.
        r.version = v + 1;
        const QString done =
            QStringLiteral("Konverze z VER-%1 na VER-%2 provedena OK.").arg(v).arg(v + 1);
        runner.ShowStep(done);
        report(done);
    }
}

bool DatabaseStructure::runStep(Tobj_UpdateFB& runner, const QString& file, const QString& script,
                                int v, const Kind& kind, UpgradeResult& r) {
    // All or nothing: a local database is copied before the step and put back when the step
    // fails. A database on a server cannot be copied from here, nor one this program still
    // has open elsewhere; the scripts are written so that a second run completes what a
    // failed one left half done. The copy stays until the step is committed, so a crash
    // inside the step is undone at the next start.
    QString snapshot;
    // The lock file marks this database's copy as in use, so a recoverUpgrade run elsewhere skips
    // it. tryLock(0) fails at once when the lock is held, and the destructor releases the lock
    // when the step returns.
    QLockFile lock(upgradeLockName(file));
    // A remote database, or one with another attachment, gets no copy, and its step runs without
    // the undo.
    if (!paramsFor(file, settings_).isRemote() && onlyAttachment(runner.database())) {
        if (lock.tryLock(0)) snapshot = takeSnapshot(runner, file);
        // Once a copy is called for, failing to get one ends the step before the script runs. This
        // covers a lock held elsewhere, a failed copy, or a leftover copy that recovery did not
        // resolve.
        if (snapshot.isEmpty()) {
            r.reason = QStringLiteral("kopii databáze před konverzí nelze vytvořit (%1)")
                           .arg(snapshotName(file));
            return false;
        }
    }
    // Notes that the script adds are counted from here, so that a step that is undone can drop
    // them again.
    const int notesBefore = runner.Notes.size();
    bool ok = runner.ProcessScriptFile(script);
    if (ok) {
        if (kind.clearAfterScript) runner.ClearMemo();
        // The version row is written last, through UPDATE OR INSERT, so a missing row is created.
        // For example, v = 7 stores '8'.
        ok = runner.ExecSQL(
            QStringLiteral("UPDATE OR INSERT INTO %1 (ID, \"VALUE\") VALUES ('VERZE', '%2') "
                           "MATCHING (ID)")
                .arg(kind.table)
                .arg(v + 1));
    }
    // The step's errors are added whether the step succeeded or not, so the summary counts every
    // failed statement.
    r.errors += runner.Chyby;
    if (!ok) {
        r.reason = runner.firstFailure();
        if (!snapshot.isEmpty()) {
            // After a successful restore, the step's notes are dropped because the data they
            // describe was undone. Otherwise the reason names the copy that is left for recovery.
            r.restored = restoreSnapshot(runner, file, snapshot);
            if (r.restored)
                runner.Notes = runner.Notes.mid(0, notesBefore);
            else
                r.reason += QStringLiteral("\nDatabázi se nepodařilo vrátit, její kopie před "
                                           "konverzí je %1.")
                                .arg(snapshot);
        }
    } else if (!snapshot.isEmpty()) {
        // A committed step no longer needs its copy.
        QFile::remove(snapshot);
    }
    r.notes = runner.Notes;
    return ok;
}

QString DatabaseStructure::takeSnapshot(Tobj_UpdateFB& runner, const QString& file) {
    // The copy is taken with the file closed; nobody else is attached (checked before).
    const QString snapshot = snapshotName(file);
    runner.CloseDatabase();
    // A copy already there is the leftover of a step a crash interrupted: it is dealt with
    // first, never overwritten by the half-changed file.
    if (QFileInfo::exists(snapshot)) recoverUpgrade(file, true);
    // A copy is made only when none remains after recovery. A leftover that could not be resolved
    // is kept, and the empty result makes runStep refuse the step.
    const bool copied = !QFileInfo::exists(snapshot) && QFile::copy(file, snapshot);
    try {
        // When reconnecting fails, the fresh copy is removed so that no copy suggests an
        // interrupted step, and the database error propagates out of the upgrade.
        runner.ConnectDatabase(file, settings_.user, settings_.password);
    } catch (const db::Error&) {
        if (copied) QFile::remove(snapshot);
        throw;
    }
    return copied ? snapshot : QString();
}

bool DatabaseStructure::restoreSnapshot(Tobj_UpdateFB& runner, const QString& file,
                                        const QString& snapshot) {
    // The connection is closed first, so the runner no longer holds the file that the rename
    // replaces; the runner stays disconnected afterwards.
    runner.CloseDatabase();
    // One rename puts the copy in the file's place: at no moment is the file missing.
    return replaceFile(snapshot, file);
}

// True only when the database file itself is gone and a copy or failed-upgrade file remains under
// its name.
bool DatabaseStructure::hasUpgradeLeftovers(const QString& file) {
    return !QFileInfo::exists(file) &&
           (QFileInfo::exists(snapshotName(file)) || QFileInfo::exists(failedUpgradeName(file)));
}

QStringList DatabaseStructure::RecoverInterruptedUpgrades(const QString& dataDir) {
    QStringList done;
    const QDir dir(dataDir);
    QStringList files;
    // Each leftover stands for its name without the last suffix; for example,
    // "X.gdb.pred-upgradem" stands for "X.gdb". Hidden files are included. The contains test lets
    // a database with both kinds of leftover be recovered once.
    for (const QString& name : dir.entryList({QStringLiteral("*.pred-upgradem"), QStringLiteral("*.chybny-upgrade")},
                                             QDir::Files | QDir::Hidden)) {
        const QString file = dir.filePath(name.left(name.lastIndexOf(u'.')));
        if (!files.contains(file)) files << file;
    }
    for (const QString& file : files)
        if (const QString line = recoverUpgrade(file, false); !line.isEmpty()) done << line;
    return done;
}

// `locked` is true when the caller already holds the upgrade lock, as takeSnapshot does. Returns a
// line for the report, or empty when there is nothing to report or another process is upgrading
// the file.
QString DatabaseStructure::recoverUpgrade(const QString& file, bool locked) {
    QLockFile lock(upgradeLockName(file));
    if (!locked && !lock.tryLock(0)) return {};  // its upgrade runs now
    const QString snapshot = snapshotName(file);
    const QString failed = failedUpgradeName(file);
    QString line;
    if (QFileInfo::exists(snapshot)) {
        // Only a file named System_data.gdb, in any letter case, is read as a system database;
        // every other name is read as a firm database.
        const Kind& kind = QFileInfo(file).fileName().compare(QStringLiteral("System_data.gdb"), Qt::CaseInsensitive) == 0
                               ? systemKind()
                               : firmKind();
        bool putBack = !QFileInfo::exists(file);
        if (!putBack) {
            try {
                const int before = readVersion(snapshot, kind);
                const int now = readVersion(file, kind);
                // The file's version is compared with the copy's. A lower version leaves the copy
                // for the administrator. A higher version means the step was committed, so the
                // copy is deleted. An equal version means the step was interrupted before it was
                // committed, so the copy is put back.
                if (now < before)
                    return QStringLiteral("Kopie %1 z přerušené konverze je novější než databáze; "
                                          "ponechána pro správce.")
                        .arg(snapshot);
                // In this case putBack stays false, so the copy is removed and no line is
                // reported.
                if (now > before) QFile::remove(snapshot);
                putBack = now == before;
            } catch (const db::Error& e) {
                return QStringLiteral("Kopii %1 z přerušené konverze databáze nelze posoudit: %2")
                    .arg(snapshot, e.message());
            }
        }
        if (putBack) {
            if (!replaceFile(snapshot, file))
                return QStringLiteral("Databázi %1 se nepodařilo vrátit z kopie %2 z přerušené konverze.")
                    .arg(file, snapshot);
            line = QStringLiteral("Přerušená konverze databáze %1 byla vrácena, databáze je ve stavu před ní.")
                       .arg(file);
        }
    }
    // The failed-upgrade file is removed only when the database exists at this point. The two
    // early returns above keep it, along with the copy.
    if (QFileInfo::exists(file)) QFile::remove(failed);
    return line;
}

// Notes are saved to the log and shown first, whatever the outcome; the result message follows.
void DatabaseStructure::summarize(Tobj_UpdateFB& runner, const Kind& kind, const UpgradeResult& r) {
    const QString head = kind.label + QStringLiteral(": upgrade databáze ");
    if (!r.notes.isEmpty()) {
        // What the scripts changed in the data stays on record in the log.
        runner.SaveLog(logPath());
        dialogs_.showMessage(head + QStringLiteral("upravil tato data:\n") +
                             r.notes.join(QLatin1Char('\n')));
    }
    if (r.complete()) {
        dialogs_.showMessage(head + QStringLiteral("proveden - 0 chyb"));
        return;
    }
    // For example, a failure in the step from 8 to 9 leaves r.version at 8, and the message says
    // so.
    const QString stays = QStringLiteral(", databáze zůstává ve verzi %1.").arg(r.version);
    if (!r.missingScript.isEmpty()) {
        dialogs_.warning(head + QStringLiteral("nebyl dokončen - chybí script ") +
                         QFileInfo(r.missingScript).fileName() + stays);
        return;
    }
    QString text = head + QStringLiteral("nebyl dokončen - %1").arg(r.errors) + kind.summaryEnd +
                   QLatin1Char('\n') + stepText(r.failedStep) + QStringLiteral(" se nezdařila") +
                   stays;
    if (r.restored) text += QStringLiteral(" Změny této konverze byly vráceny.");
    if (!r.reason.isEmpty()) text += QStringLiteral("\nPříčina: ") + r.reason;
    // Only when the scripts counted errors is the log saved and opened after the warning.
    if (r.errors == 0) {
        dialogs_.warning(text);
        return;
    }
    dialogs_.warning(text + QStringLiteral("\nBude zobrazen log soubor."));
    runner.SaveLogAndShow(logPath());
}

void DatabaseStructure::CreateFirmDatabase(const QString& file) {
    dialogs_.showMessage(QStringLiteral("Založení nové firemní databáze..."));
    // A local database is built under a name of its own and takes its real name only when
    // complete, so no half-built file is ever found by the next login, even after a crash.
    const db::ConnectParams target = paramsFor(file, settings_);
    // A remote database is built under its final name, because a client cannot rename files on the
    // server.
    const QString building = target.isRemote() ? file : buildingName(file);
    if (!target.isRemote()) {
        // An existing local database is never overwritten, and a building file left by an earlier
        // run is removed first.
        if (QFileInfo::exists(file))
            throw db::Error(QStringLiteral("Databáze %1 již existuje.").arg(file));
        QFile::remove(building);
    }
    Tobj_UpdateFB runner(progress_);
    runner.CreateDatabase(building, settings_.user, settings_.password);
    runner.Zobrazovat = progress_ != nullptr;
    runner.Chyby = 0;
    runner.ShowStep(QStringLiteral("Založení nové firemní databáze"));
    const QString script = findScript(settings_.sqlDir, QStringLiteral("firma.met"));
    QString failure;
    if (script.isEmpty())
        failure = QStringLiteral("soubor se scriptem %1 nebyl nalezen")
                      .arg(QDir(settings_.sqlDir).filePath(QStringLiteral("firma.met")));
    else if (!runner.ProcessScriptFile(script))
        failure = runner.firstFailure();
    // The statement view is cleared whether or not the script succeeded.
    runner.ClearMemo();
    if (failure.isEmpty()) {
        // The database is closed before it is renamed, and a remote database, whose building name
        // is its final name, is not renamed at all.
        runner.CloseDatabase();
        if (building != file && !QFile::rename(building, file))
            failure = QStringLiteral("soubor %1 nelze přejmenovat na %2").arg(building, file);
    }
    if (failure.isEmpty()) {
        runner.HideProgress();
        dialogs_.showMessage(QStringLiteral("FIRMA: nová databáze založena - 0 chyb"));
        return;
    }
    // A failure drops the half-built database and opens the log only when statements failed. The
    // error then carries the error count and the first failure.
    discard(runner, building);
    runner.HideProgress();
    if (runner.Chyby > 0) runner.SaveLogAndShow(logPath());
    throw db::Error(QStringLiteral("FIRMA: novou databázi se nepodařilo založit (%1 chyb), "
                                   "rozpracovaná databáze byla odstraněna.\nNezdařilo se: %2")
                        .arg(runner.Chyby)
                        .arg(failure));
}

// Reconnects when needed so that the database can be dropped through its server. When dropping
// fails, the connection is closed instead. For a local path the file is then removed directly,
// which also covers a failed drop.
void DatabaseStructure::discard(Tobj_UpdateFB& runner, const QString& file) {
    try {
        if (!runner.database().isConnected())
            runner.ConnectDatabase(file, settings_.user, settings_.password);
        runner.database().drop();
    } catch (const db::Error&) {
        runner.CloseDatabase();
    }
    if (!paramsFor(file, settings_).isRemote()) QFile::remove(file);
}

namespace {

// Keeps the first error a reader reports, for a message of the caller's own.
class FirstErrorDialogs : public DialogService {
public:
    // Answers every message with Ok and keeps only the first error text, so the importers run
    // without asking the user anything and the caller can quote that error.
    DialogButton message(DialogType type, const QString& text, DialogButtons,
                         DialogButton) override {
        if (type == DialogType::Error && error.isEmpty()) error = text;
        return DialogButton::Ok;
    }
    QString error;
};

// Runs the script on a new database at the path; any failure removes the file and raises
// db::Error naming the first statements that failed.
void runScriptOnNewDatabase(const QString& path, const QString& scriptFile, const QString& user,
                            const QString& password) {
    // Script errors do not throw; they are counted in Chyby and checked after the runner is
    // closed. The runner lives inside the try block, so on an exception it is destroyed before the
    // file is removed.
    int failed = 0;
    QString errors;
    try {
        Tobj_UpdateFB runner;
        runner.CreateDatabase(path, user, password);
        runner.ProcessScriptFile(scriptFile);
        runner.CloseDatabase();
        failed = runner.Chyby;
        errors = firstErrors(runner.Log);
    } catch (const db::Error&) {
        QFile::remove(path);
        throw;
    }
    if (failed == 0) return;
    QFile::remove(path);
    throw db::Error(QStringLiteral("Script %1 skončil s %2 chybami:\n%3")
                        .arg(QFileInfo(scriptFile).fileName())
                        .arg(failed)
                        .arg(errors));
}

// Gives the finished database its name; a failure removes it.
void takeFinalName(const QString& building, const QString& path) {
    if (QFile::rename(building, path)) return;
    QFile::remove(building);
    throw db::Error(QStringLiteral("Soubor %1 nelze přejmenovat na %2.").arg(building, path));
}

// Removes a database this run created and could not finish: on a server through the server.
void dropUnfinished(const QString& path, const QString& user, const QString& password) {
    // Whether the database is local is decided from the path alone.
    if (!db::ConnectParams{path}.isRemote()) {
        QFile::remove(path);
        return;
    }
    try {
        db::Database unfinished;
        unfinished.connect({path, user, password});
        unfinished.drop();
    } catch (const db::Error&) {
        // Left for the next installer run, which names the unusable file.
    }
}

// Both checks run before anything is created, so a refusal leaves no file behind.
void checkNewPath(const QString& path, const QString& scriptFile) {
    if (QFileInfo::exists(path))
        throw db::Error(QStringLiteral("Databáze %1 již existuje.").arg(path));
    if (!QFileInfo::exists(scriptFile))
        throw db::Error(QStringLiteral("Soubor se scriptem %1 nebyl nalezen.").arg(scriptFile));
}

}  // namespace

void DatabaseStructure::createSystemDatabase(const QString& path, const QString& sqlDir,
                                             const QString& user, const QString& password,
                                             const QString& definitions) {
    QString script = findScript(sqlDir, QStringLiteral("system.met"));
    // When no script is found, the exact path is used anyway, so that checkNewPath names it in its
    // error.
    if (script.isEmpty()) script = QDir(sqlDir).filePath(QStringLiteral("system.met"));
    checkNewPath(path, script);
    // A client cannot rename a file on a server: there the database is built at its name and
    // dropped when the definitions do not go in.
    const bool remote = db::ConnectParams{path}.isRemote();
    const QString building = remote ? path : buildingName(path);
    // This runs before the script, so a building file left by an earlier run never mixes with the
    // new one.
    if (!remote) QFile::remove(building);  // half-built by an earlier run that did not finish
    runScriptOnNewDatabase(building, script, user, password);
    // An empty definitions path skips the import, and the database is then used with only its
    // script structure.
    if (!definitions.isEmpty()) {
        FirstErrorDialogs dialogs;
        bool imported = false;
        try {
            db::Database system;
            system.connect({building, user, password});
            // The filters are imported only when the definitions went in and a filtry.csv lies in
            // the same folder.
            imported = AuthorDefinitions::import(definitions, system, dialogs);
            // The shipped filters travel beside the definitions.
            const QString filters =
                QFileInfo(definitions).dir().filePath(QStringLiteral("filtry.csv"));
            if (imported && QFileInfo::exists(filters))
                imported = AuthorFilters::import(filters, system, dialogs);
        } catch (const db::Error& e) {
            // An exception's message takes the place of any error the dialogs kept.
            dialogs.error = e.message();
        }
        if (!imported) {
            // An unfinished database is removed as a file when local, or dropped through the
            // server when remote.
            dropUnfinished(building, user, password);
            throw db::Error(QStringLiteral("Definice sestav z %1 se nepodařilo naimportovat: %2")
                                .arg(definitions, dialogs.error));
        }
    }
    if (!remote) takeFinalName(building, path);
}

bool DatabaseStructure::databaseExists(const QString& path, const QString& user,
                                       const QString& password) {
    // A local path is checked as a file. A remote one is probed by connecting: any failure other
    // than an I/O error, such as a refused password, counts as the database existing.
    if (!db::ConnectParams{path}.isRemote()) return QFileInfo::exists(path);
    try {
        db::Database probe;
        probe.connect({path, user, password});
        return true;
    } catch (const db::Error& e) {
        return !e.hasCode(isc_io_error);
    }
}

void DatabaseStructure::createDatabaseFromScript(const QString& path, const QString& scriptFile,
                                                 const QString& user, const QString& password) {
    // A client cannot rename a file on a server: there the database is built at its name and a
    // failed script drops it.
    checkNewPath(path, scriptFile);
    if (db::ConnectParams{path}.isRemote()) {
        runScriptOnNewDatabase(path, scriptFile, user, password);
        return;
    }
    const QString building = buildingName(path);
    QFile::remove(building);
    runScriptOnNewDatabase(building, scriptFile, user, password);
    takeFinalName(building, path);
}

// Returns empty when the system database is usable, and otherwise a reason. The checks run in
// order: the key/value table, a numeric VERZE, and, when `definitions` is set, the SESTAVY table
// with at least one row whose AUTORSKA is 'T'. Any database error gives the "cannot open" reason
// with its message.
QString DatabaseStructure::SystemDatabaseFault(const QString& path, const QString& user,
                                               const QString& password, bool definitions) {
    try {
        db::Database system;
        system.connect({path, user, password});
        db::Transaction tx(system, db::TxKind::ReadList);
        if (!system.tableExists(systemKind().table))
            return QStringLiteral("nemá tabulky (chybí %1)").arg(systemKind().table);
        db::Query q(system, tx);
        q.setSql(QStringLiteral("SELECT \"VALUE\" FROM SYSTEMINFO_S WHERE ID = 'VERZE'"));
        q.execute();
        bool versioned = false;
        if (q.next()) q.value(0).trimmed().toInt(&versioned);
        // The first query is closed before a second query runs on the same transaction.
        q.close();
        if (!versioned) return QStringLiteral("chybí v ní číslo verze (VERZE)");
        if (!definitions) return {};
        if (!system.tableExists(QStringLiteral("SESTAVY")))
            return QStringLiteral("chybí v ní tabulka sestav (SESTAVY)");
        db::Query author(system, tx);
        author.setSql(QStringLiteral("SELECT COUNT(*) FROM SESTAVY WHERE AUTORSKA = 'T'"));
        author.execute();
        if (!author.next() || author.value(0).toInt() == 0)
            return QStringLiteral("chybí v ní dodané definice sestav");
        return {};
    } catch (const db::Error& e) {
        return QStringLiteral("nelze ji otevřít: ") + e.message();
    }
}
