#include "shell/backups/DataRestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/login/FirmLogin.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StatusReporter.h"
#include "core/startup/TDM1.h"
#include "core/structure/DatabaseStructure.h"
#include "platform/db/Error.h"
#include "platform/db/ServiceManager.h"
#include "platform/dialogs/DialogService.h"
#include "platform/zip/TZip.h"

namespace {

db::ConnectParams paramsFor(const QString& path) {
    db::ConnectParams p;
    p.path = path;
    p.user = Akt_program.dbuser;
    p.password = Akt_program.dbpassword;
    return p;
}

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

QString DataRestore::databaseFor(const QString& entryName) {
    static const QRegularExpression form(QStringLiteral("^DATA/([^/\\\\:]+)\\.fbk$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = form.match(entryName);
    if (!m.hasMatch() || m.captured(1).startsWith(u'.')) return {};
    return Akt_program.datadir + m.captured(1) + QStringLiteral(".gdb");
}

bool DataRestore::reopen() {
    try {
        if (!dm_.Database_system.isConnected()) dm_.Database_system.connect(
            paramsFor(Akt_program.datadir + QStringLiteral("System_data.gdb")));
        dm_.startSystemTransaction();
    } catch (const db::Error& e) {
        dialogs_.error(QStringLiteral("Systémovou databázi nelze otevřít: ") + e.message());
        return false;
    }
    if (Akt_program.firma.isEmpty() || Akt_program.rok.isEmpty()) return true;
    return login_.login_firma(Akt_program.firma, Akt_program.rok);
}

bool DataRestore::Restore(const QString& archive) {
    QVector<Job> jobs;
    QTemporaryDir staging(QFileInfo(archive).absolutePath() + QStringLiteral("/.obnova-XXXXXX"));
    try {
        TZip zip(dialogs_);
        zip.OpenArchive(archive);
        for (const TFileInfo& e : zip.entries()) {
            const QString live = databaseFor(e.fileName);
            if (!live.isEmpty()) {
                zip.FileSpecs << e.fileName;
                jobs.push_back({e.fileName, staging.path() + u'/' + e.fileName, live, {}, {}});
            }
        }
        if (jobs.isEmpty()) {
            dialogs_.error(QStringLiteral("Archiv ") + archive +
                           QStringLiteral(" neobsahuje žádnou zálohu databáze (DATA/*.fbk)."));
            return false;
        }
        if (!staging.isValid()) throw ZipException(QStringLiteral("Dočasnou složku nelze vytvořit."));
        zip.ExtractFolder = staging.path();
        status_.showStatus(QStringLiteral("Rozbaluji zálohu..."));
        zip.Extract();
    } catch (const ZipException& e) {
        status_.showStatus(QString());
        dialogs_.error(QStringLiteral("Zálohu nelze přečíst: ") + e.text());
        return false;
    }

    if (paramsFor(Akt_program.datadir).isRemote()) {
        // Kept for the administrator of the server.
        staging.setAutoRemove(false);
        QStringList lines;
        for (const Job& j : jobs) lines << j.fbk + QStringLiteral("  ->  ") + j.live;
        status_.showStatus(QString());
        dialogs_.information(
            QStringLiteral("Databáze jsou na serveru; obnovu provede správce serveru (gbak -c) "
                           "při odpojených uživatelích. Soubory zálohy a databáze, na jejichž "
                           "místo patří:\n") +
            lines.join(u'\n'));
        return false;
    }

    // Every database is restored beside the live one first; a failure replaces nothing.
    const QDateTime now = now_.isValid() ? now_ : QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (Job& j : jobs) {
        j.fresh = j.live + QStringLiteral(".obnova");
        j.kept = j.live + QStringLiteral(".pred-obnovou-") + stamp;
        QFile::remove(j.fresh);
        status_.showStatus(QStringLiteral("Obnovuji databázi ") + QFileInfo(j.live).fileName() +
                           QStringLiteral("..."));
        try {
            db::ServiceManager::restore(j.fbk, paramsFor(j.fresh));
        } catch (const db::Error& e) {
            for (const Job& done : jobs) QFile::remove(done.fresh);
            status_.showStatus(QString());
            dialogs_.error(QStringLiteral("Obnova nebyla provedena, data zůstala beze změny.\n") +
                           e.message());
            return false;
        }
    }

    // No other program may work with a database that is replaced.
    for (const Job& j : jobs) {
        if (!QFileInfo::exists(j.live)) continue;
        try {
            db::Database check;
            check.connect(paramsFor(j.live));
            if (DatabaseStructure::otherAttachments(check)) {
                for (const Job& done : jobs) QFile::remove(done.fresh);
                status_.showStatus(QString());
                dialogs_.warning(QStringLiteral("Databázi ") + j.live +
                                 QStringLiteral(" právě používá jiná stanice - obnovu nyní nelze "
                                                "provést. Zkuste to prosím později."));
                return false;
            }
        } catch (const db::Error&) {
            // A broken live file is exactly what a restore replaces.
        }
    }

    // The program's own connections end; what the user did is committed first.
    try {
        if (dm_.IBTransaction1.isActive()) dm_.IBTransaction1.commit();
    } catch (const db::Error&) {
    }
    dm_.Database_firma.disconnect();
    dm_.Database_system.disconnect();

    QVector<const Job*> swapped;
    QString failure;
    for (const Job& j : jobs) {
        const bool hadLive = QFileInfo::exists(j.live);
        if (hadLive && !QFile::rename(j.live, j.kept)) {
            failure = QStringLiteral("Databázi ") + j.live + QStringLiteral(" nelze přejmenovat.");
            break;
        }
        if (!QFile::rename(j.fresh, j.live)) {
            if (hadLive) QFile::rename(j.kept, j.live);
            failure = QStringLiteral("Obnovenou databázi nelze dát na místo ") + j.live;
            break;
        }
        swapped.push_back(&j);
    }
    if (!failure.isEmpty()) {
        // Back as it was.
        for (const Job* j : swapped) {
            QFile::remove(j->live);
            QFile::rename(j->kept, j->live);
        }
        for (const Job& j : jobs) QFile::remove(j.fresh);
        reopen();
        status_.showStatus(QString());
        dialogs_.error(QStringLiteral("Obnova nebyla provedena, data zůstala beze změny.\n") + failure);
        return false;
    }
    const bool open = reopen();
    status_.showStatus(QString());
    QStringList kept;
    for (const Job& j : jobs)
        if (QFileInfo::exists(j.kept)) kept << j.kept;
    dialogs_.information(QStringLiteral("Data byla obnovena ze zálohy ") + archive +
                         QStringLiteral(".\nObnoveno databází: %1.").arg(jobs.size()) +
                         (kept.isEmpty() ? QString()
                                         : QStringLiteral("\nPůvodní soubory zůstaly uloženy jako:\n") +
                                               kept.join(u'\n')));
    return open;
}
