#include "shell/backups/DataRestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/files/FilesUtils.h"
#include "core/files/RestoreSwap.h"
#include "core/files/RunFolder.h"
#include "core/login/FirmLogin.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StatusReporter.h"
#include "core/startup/TDM1.h"
#include "core/structure/DatabaseStructure.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/ServiceManager.h"
#include "platform/dialogs/DialogService.h"
#include "platform/zip/TZip.h"

namespace {

// One database of the restore: the archive entry, its unpacked .fbk in the staging folder, the
// live .gdb it replaces, the freshly restored file and the name the live file is kept under. fresh
// and kept stay empty until the restore loop fills them.
struct Job {
    QString entry;
    QString fbk;
    QString live;
    QString fresh;
    QString kept;
};

}  // namespace

DataRestore::DataRestore(TDM1& dm, FirmLogin& login, DialogService& dialogs, StatusReporter& status)
    : dm_(dm), login_(login), dialogs_(dialogs), status_(status) {}

// The capture may not contain a slash, backslash or colon and may not start with a dot, so the
// result is always a plain file name directly in the data folder. The match ignores case. Example:
// "DATA/ABC.fbk" or "data/ABC.FBK" gives datadir + "ABC.gdb", while "DATA/sub/ABC.fbk" gives "".
QString DataRestore::databaseFor(const QString& entryName) {
    static const QRegularExpression form(QStringLiteral("^DATA/([^/\\\\:]+)\\.fbk$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(entryName);
    if (!m.hasMatch() || m.captured(1).startsWith(u'.')) return {};
    return Akt_program.datadir + m.captured(1) + QStringLiteral(".gdb");
}

// Used after the swap, when both attachments have been closed. The system database is connected
// only if it is not connected already, and its transaction is started again. A db::Error is shown
// and gives false. With no firm or year chosen, success needs only the system database. Otherwise
// the result of the firm login counts.
bool DataRestore::reopen() {
    try {
        if (!dm_.Database_system.isConnected())
            dm_.Database_system.connect(
                ProgramConnectParams(Akt_program.datadir + QStringLiteral("System_data.gdb")));
        dm_.startSystemTransaction();
    } catch (const db::Error& e) {
        dialogs_.error(QStringLiteral("Systémovou databázi nelze otevřít: ") + e.message());
        return false;
    }
    if (Akt_program.firma.isEmpty() || Akt_program.rok.isEmpty()) return true;
    return login_.login_firma(Akt_program.firma, Akt_program.rok);
}

// Turns the packer's fault into the user's message. Only the three known faults add "Data zůstala
// beze změny."; ZipFault::Other falls through to the packer's own text alone.
QString DataRestore::unreadableArchive(const QString& archive, const ZipException& e) {
    const QString unchanged = QStringLiteral("\nData zůstala beze změny.");
    switch (e.fault()) {
    case ZipFault::NotAZip:
        return QStringLiteral("Zálohu nelze přečíst: soubor ") + archive +
               QStringLiteral(" není archiv ZIP, nebo je poškozený či neúplný.\nVyberte prosím jinou "
                              "zálohu.") +
               unchanged;
    case ZipFault::DamagedEntry:
        return QStringLiteral("Zálohu nelze přečíst: soubor ") + e.entry() +
               QStringLiteral(" je v archivu ") + archive +
               QStringLiteral(" poškozený (nesouhlasí jeho kontrolní součet).\nVyberte prosím jinou "
                              "zálohu.") +
               unchanged;
    case ZipFault::NoSpace:
        return QStringLiteral("Zálohu nelze rozbalit: na disku s daty není dost volného místa.\n"
                              "Uvolněte místo a obnovu opakujte.") +
               unchanged + u'\n' + e.text();
    case ZipFault::Other:
        break;
    }
    return QStringLiteral("Zálohu nelze přečíst: ") + e.text();
}

QString DataRestore::systemDatabaseWarning() {
    // Lines short enough for the message box to show them whole, not behind "Podrobnosti".
    return QStringLiteral(
        "Záloha obsahuje také systémovou databázi. Má se obnovit i ona?\n\n"
        "Její obnovou se ztratí všechny změny systémové databáze provedené po záloze - i u "
        "ostatních firem.\n"
        "Systémová databáze je společná všem firmám: uživatelé a jejich hesla a práva, seznam "
        "firem,\ndefinice sestav, filtry a číselníky se vrátí do stavu ke dni zálohy.");
}

// Each failure before the swap returns false with nothing replaced. A failed swap returns false
// after reopening what is in place. The function returns true only when the swap succeeded and
// reopen() did too.
bool DataRestore::Restore(const QString& archive) {
    const QString dataDir = Akt_program.datadir;
    // remote decides where the staging folder goes and whether anything is swapped at all.
    const bool remote = ProgramConnectParams(dataDir).isRemote();
    // A swap a crash interrupted is finished (or undone) before anything else.
    if (!remote) {
        const QStringList mended = RestoreSwap::recover(dataDir);
        if (!mended.isEmpty()) dialogs_.information(mended.join(u'\n'));
    }

    QVector<Job> jobs;
    // Unpacked beside the live data (the archive may lie on read-only media); a restore that
    // is killed leaves the folder to the next start's clean-up.
    RunFolder staging(remote ? QDir::tempPath() : dataDir, RestoreSwap::stagingPrefix());
    try {
        if (!staging.isValid())
            throw ZipException(QStringLiteral("Dočasnou složku pro obnovu nelze vytvořit v ") + dataDir);
        if (!QFileInfo(archive).isFile())
            throw ZipException(QStringLiteral("soubor ") + archive + QStringLiteral(" neexistuje."));
        TZip zip(dialogs_);
        zip.OpenArchive(archive);
        // The system database's path is built the same way as every entry's, so the comparison
        // below sees like with like.
        const QString systemLive = databaseFor(QStringLiteral("DATA/System_data.fbk"));
        bool askedSystem = false, withSystem = false;
        for (const TFileInfo& e : zip.entries()) {
            const QString live = databaseFor(e.fileName);
            if (live.isEmpty()) continue;
            if (live.compare(systemLive, Qt::CaseInsensitive) == 0) {
                // The question is asked once, at the first system entry, with No as the default.
                // Later system entries reuse that answer.
                if (!askedSystem) withSystem = dialogs_.ask(systemDatabaseWarning(), DialogButton::No);
                askedSystem = true;
                if (!withSystem) continue;
            }
            // Only the chosen entries go into FileSpecs, so the extraction unpacks nothing else.
            zip.FileSpecs << e.fileName;
            jobs.push_back({e.fileName, staging.path() + u'/' + e.fileName, live, {}, {}});
        }
        if (jobs.isEmpty()) {
            dialogs_.error(QStringLiteral("Archiv ") + archive +
                           QStringLiteral(" neobsahuje žádnou zálohu databáze firmy (DATA/*.fbk)."));
            return false;
        }
        zip.ExtractFolder = staging.path();
        // A damaged backup is refused, never restored "anyway".
        zip.AskOnCrcError = false;
        status_.showStatus(QStringLiteral("Rozbaluji zálohu..."));
        // Extract() returns how many files it unpacked. Fewer than the jobs means a cancel or a
        // failure, and is handled like an unreadable archive.
        if (zip.Extract() < jobs.size())
            throw ZipException(QStringLiteral("rozbalení bylo přerušeno, data zůstala beze změny."));
    } catch (const ZipException& e) {
        status_.showStatus(QString());
        dialogs_.error(unreadableArchive(archive, e));
        return false;
    }

    if (remote) {
        // Kept for the administrator of the server.
        staging.keep();
        QStringList lines;
        for (const Job& j : jobs) lines << j.fbk + QStringLiteral("  ->  ") + j.live;
        status_.showStatus(QString());
        dialogs_.information(
            QStringLiteral("Databáze jsou na serveru; obnovu provede správce serveru (gbak -c) "
                           "při odpojených uživatelích. Soubory zálohy a databáze, na jejichž "
                           "místo patří:\n") +
            lines.join(u'\n'));
        // False because nothing was replaced; the staged files stay for the administrator.
        return false;
    }

    // Every database is restored beside the live one and checked first; a failure replaces
    // nothing.
    const QDateTime now = now_.isValid() ? now_ : QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Removes every fresh file made so far. Jobs not yet reached still have an empty fresh, so
    // they are skipped.
    const auto dropFresh = [&jobs] {
        for (const Job& done : jobs)
            if (!done.fresh.isEmpty()) QFile::remove(done.fresh);
    };
    for (Job& j : jobs) {
        j.fresh = j.live + QStringLiteral(".obnova");
        j.kept = j.live + QStringLiteral(".pred-obnovou-") + stamp;
        // Avoids overwriting an earlier kept copy from the same second. If
        // "<live>.pred-obnovou-<stamp>" exists, n=2 gives "...-<stamp>-2", then -3, and so on.
        for (int n = 2; QFileInfo::exists(j.kept); ++n)
            j.kept = j.live + QStringLiteral(".pred-obnovou-%1-%2").arg(stamp).arg(n);
        // A leftover ".obnova" from an earlier run would otherwise stand where the restore writes
        // its new file.
        QFile::remove(j.fresh);
        status_.showStatus(QStringLiteral("Obnovuji databázi ") + QFileInfo(j.live).fileName() +
                           QStringLiteral("..."));
        try {
            db::ServiceManager::restore(j.fbk, ProgramConnectParams(j.fresh));
            // A restore that produces an empty database throws db::Error, so it is handled exactly
            // like a failed restore.
            checkRestored(j.fresh);
        } catch (const db::Error& e) {
            dropFresh();
            status_.showStatus(QString());
            dialogs_.error(QStringLiteral("Obnova nebyla provedena, data zůstala beze změny.\n") +
                           e.message());
            return false;
        }
    }

    // No other program may work with a database that is replaced, whatever state its file is
    // in; a file this program may not write is named as such, not as another station's.
    for (const Job& j : jobs) {
        // Checked only after every restore succeeded, and before this program's connections close,
        // so a refusal leaves the program as it was.
        const FileUse use = liveUse(j.live);
        if (use == FileUse::Free) continue;
        dropFresh();
        status_.showStatus(QString());
        if (use == FileUse::Unwritable)
            dialogs_.error(unwritableLive(j.live));
        else
            dialogs_.warning(QStringLiteral("Databázi ") + j.live +
                             QStringLiteral(" právě používá jiná stanice - obnovu nyní nelze "
                                            "provést. Zkuste to prosím později."));
        return false;
    }

    // The program's own statements, transaction and connections end; what the user did is
    // committed first.
    // The firm's datasets go and the transaction commits before the attachments; statements
    // still held by windows are only let go once their attachment is gone.
    try {
        // The firm's work is committed before the attachments go. An error here is ignored so that
        // the disconnects still happen.
        dm_.restartTransaction();
        if (dm_.IBTransaction1.isActive()) dm_.IBTransaction1.commit();
    } catch (const db::Error&) {
        // The attachments go all the same; what was not committed is taken back.
    }
    dm_.Database_firma.disconnect();
    dm_.Database_system.disconnect();

    QVector<RestoreSwap::Entry> swaps;
    for (const Job& j : jobs) swaps.push_back({j.live, j.fresh, j.kept});
    // An empty string means every swap was done; any other text is the reason shown to the user.
    const QString failure = RestoreSwap(dataDir).run(swaps);
    if (!failure.isEmpty()) {
        // A fresh file is deleted only where a live file is in place. Where the live file is
        // missing, the restored copy stays on disk.
        for (const Job& j : jobs)
            if (QFileInfo::exists(j.live)) QFile::remove(j.fresh);
        // The result is not checked: the failure message is shown either way. Reopening lets the
        // program go on with whatever files are now in place.
        reopen();
        status_.showStatus(QString());
        dialogs_.error(QStringLiteral("Obnova nebyla provedena.\n") + failure);
        return false;
    }
    const bool open = reopen();
    status_.showStatus(QString());
    QStringList kept;
    for (const Job& j : jobs)
        if (QFileInfo::exists(j.kept)) kept << j.kept;
    const QString keptText = kept.isEmpty() ? QString()
                                            : QStringLiteral("\nPůvodní soubory zůstaly uloženy jako:\n") +
                                                  kept.join(u'\n');
    if (!open) {
        dialogs_.error(QStringLiteral("Databáze byly obnoveny ze zálohy ") + archive +
                       QStringLiteral(", ale nepodařilo se je znovu otevřít. Ukončete prosím "
                                      "program a spusťte jej znovu.") +
                       keptText);
        return false;
    }
    dialogs_.information(QStringLiteral("Data byla obnovena ze zálohy ") + archive +
                         QStringLiteral(".\nObnoveno databází: %1.").arg(jobs.size()) + keptText);
    return true;
}

QString DataRestore::wrongCode() {
    return QStringLiteral("Obnova nebyla provedena, data zůstala beze změny.\n"
                          "Ověřovací kód nebyl opsán správně.");
}

QString DataRestore::unwritableLive(const QString& live) {
    return QStringLiteral("Obnova nebyla provedena, data zůstala beze změny.\n"
                          "Soubor databáze ") +
           live +
           QStringLiteral(" nelze otevřít pro zápis. Zkontrolujte prosím přístupová práva "
                          "k souboru.");
}

// When the file is missing, nothing holds it. For a readable file, the engine's attachment count
// decides. A file cut short or damaged is not opened at all. A file that fails to open falls to
// the file-lock test, where this program's own attachment counts as free.
FileUse DataRestore::liveUse(const QString& live) {
    if (!QFileInfo::exists(live)) return FileUse::Free;
    const db::DatabaseFile::Verdict verdict = db::DatabaseFile::check(live).verdict;
    if (verdict != db::DatabaseFile::Verdict::Cut && verdict != db::DatabaseFile::Verdict::Damaged) {
        try {
            db::Database check;
            check.connect(ProgramConnectParams(live));
            return DatabaseStructure::otherAttachments(check) ? FileUse::Locked : FileUse::Free;
        } catch (const db::Error&) {
            // A broken live file is what a restore replaces, unless a program holds it.
        }
    }
    // The lock of this program's own engine does not count: its attachments end before the swap.
    return heldHere(live) ? FileUse::Free : FileUseOf(live);
}

bool DataRestore::heldHere(const QString& live) const {
    // Canonical paths make different spellings of the same file compare equal.
    const QString file = QFileInfo(live).canonicalFilePath();
    for (const db::Database* d : {&dm_.Database_firma, &dm_.Database_system})
        if (d->isConnected() && QFileInfo(d->path()).canonicalFilePath() == file) return true;
    return false;
}

// Opens the restored file with its own attachment and a report transaction. No row, or zero
// relations in RDB$RELATIONS, throws db::Error like any other restore error.
void DataRestore::checkRestored(const QString& path) {
    db::Database restored;
    restored.connect(ProgramConnectParams(path));
    db::Transaction tx(restored, db::TxKind::Report);
    db::Query q(restored, tx);
    q.setSql(QStringLiteral("select count(*) from RDB$RELATIONS"));
    q.execute();
    if (!q.next() || q.value(0).toInt() == 0)
        throw db::Error(QStringLiteral("Obnovená databáze ") + path + QStringLiteral(" je prázdná."));
}
