#include "shell/backups/DataBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "core/files/FilesUtils.h"
#include "core/files/IniFile.h"
#include "core/login/FirmLogin.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StatusReporter.h"
#include "core/startup/TDM1.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/ServiceManager.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/zip/TZip.h"

namespace {

constexpr int kMaxYears = 200;

QString base() {
    QString b = Akt_program.basedir;
    if (!b.isEmpty() && !b.endsWith(u'/')) b += u'/';
    return b;
}

QString datePart(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

db::ConnectParams paramsFor(const QString& path) {
    db::ConnectParams p;
    p.path = path;
    p.user = Akt_program.dbuser;
    p.password = Akt_program.dbpassword;
    return p;
}

bool isLocal(const QString& path) { return !paramsFor(path).isRemote(); }

QString systemDatabase() { return Akt_program.datadir + QStringLiteral("System_data.gdb"); }

// The archive's progress on the status line, at most once per percent.
class StatusZipProgress : public ZipProgress {
public:
    explicit StatusZipProgress(StatusReporter& status) : status_(status) {}
    void fileStarted(const QString& name) override { name_ = name; }
    bool bytesDone(quint64 done, quint64 total) override {
        const int percent = total ? int(done * 100 / total) : 100;
        if (percent != shown_) {
            shown_ = percent;
            status_.showStatus(QStringLiteral("Ukládám zálohu %1 ... %2 %").arg(name_).arg(percent));
        }
        return true;
    }
    void finished() override {}

private:
    StatusReporter& status_;
    QString name_;
    int shown_ = -1;
};

QString randomPassword() {
    static const QString letters =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString password;
    for (int i = 0; i < 20; ++i)
        password += letters[int(QRandomGenerator::system()->bounded(quint32(letters.size())))];
    return password;
}

// The common files of every archive, relative to the base folder.
const QStringList& commonSpecs() {
    static const QStringList specs{QStringLiteral("PTS/*.pts"), QStringLiteral("Profily/*.ini"),
                                   QStringLiteral("v-orka*.txt")};
    return specs;
}

}  // namespace

DataBackup::DataBackup(TDM1& dm, DialogService& dialogs, StatusReporter& status)
    : dm_(dm), dialogs_(dialogs), status_(status) {}

QDate DataBackup::today() const { return today_.isValid() ? today_ : QDate::currentDate(); }

QString DataBackup::archiveNameFor(const QString& kind, const QDate& day) {
    const QString folder = base() + QStringLiteral("Zálohy dat/") + datePart(day);
    const QString firmYear = Akt_program.firma + u'-' + Akt_program.rok;
    if (kind == QLatin1String("FL")) return folder + QStringLiteral(" zaloha firma ") + firmYear + QStringLiteral(".zip");
    if (kind == QLatin1String("FLB"))
        return folder + QStringLiteral(" BEZP zaloha firma ") + firmYear + QStringLiteral(".zip");
    if (kind == QLatin1String("FA"))
        return folder + QStringLiteral(" zaloha firma ") + Akt_program.firma + QStringLiteral(".zip");
    return folder + QStringLiteral(" zaloha VSE.zip");
}

QString DataBackup::supportArchiveNameFor(const QDate& day) {
    return base() + QStringLiteral("Zálohy pro support/") + datePart(day) +
           QStringLiteral(" SUPPORT zaloha firma ") + Akt_program.firma + u'-' + Akt_program.rok +
           QStringLiteral(".zip");
}

QString DataBackup::entryNameFor(const QString& databasePath) {
    QString path = databasePath;
    if (!path.startsWith(u'/') && path.contains(u':')) path = path.mid(path.indexOf(u':') + 1);
    return QStringLiteral("DATA/") + QFileInfo(path).completeBaseName() + QStringLiteral(".fbk");
}

QStringList DataBackup::databasesFor(const QString& kind) {
    QStringList result{systemDatabase()};
    const bool thisYear = kind == QLatin1String("FL") || kind == QLatin1String("FLB");
    if (thisYear) {
        result << FirmLogin::firmDatabasePath(Akt_program.firma, Akt_program.rok);
    } else if (dm_.Database_system.isConnected()) {
        db::Transaction tx(dm_.Database_system, db::TxKind::Report);
        db::Query q(dm_.Database_system, tx);
        const bool oneFirm = kind == QLatin1String("FA");
        q.setSql(QStringLiteral("select ID, MINOBDOBI, MAXOBDOBI from FIRMY") +
                 (oneFirm ? QStringLiteral(" where ID = :ID") : QString()) + QStringLiteral(" order by ID"));
        if (oneFirm) q.setParam(QStringLiteral("ID"), Akt_program.firma);
        q.execute();
        while (q.next()) {
            const QString firm = q.value(0).trimmed();
            if (!FirmLogin::isSafeFirmId(firm)) continue;
            int from = int(q.value(1).toInt());
            int to = int(q.value(2).toInt());
            if (q.value(1).isNull() || q.value(2).isNull() || to < from || to - from > kMaxYears) {
                if (firm != Akt_program.firma) continue;
                from = to = Akt_program.rok.toInt();
            }
            for (int year = from; year <= to; ++year)
                result << FirmLogin::firmDatabasePath(firm, QString::number(year));
        }
    }
    QStringList present;
    for (const QString& path : result)
        if (!present.contains(path) && (!isLocal(path) || QFileInfo::exists(path))) present << path;
    return present;
}

QStringList DataBackup::backupInto(const QStringList& databases, const QString& folder,
                                   QVector<QPair<QString, QString>>& files) {
    QStringList failures;
    for (const QString& path : databases) {
        const QString entry = entryNameFor(path);
        const QString fbk = folder + u'/' + QFileInfo(entry).fileName();
        status_.showStatus(QStringLiteral("Provádím zálohu databáze ") + QFileInfo(path).fileName() +
                           QStringLiteral("... "));
        try {
            db::ServiceManager::backup(paramsFor(path), fbk);
            files.push_back({fbk, entry});
        } catch (const db::Error& e) {
            failures << path + QStringLiteral(": ") + e.message();
        }
    }
    return failures;
}

int DataBackup::pack(const QString& archive, const QString& password,
                     const QVector<QPair<QString, QString>>& files, const QStringList& specs,
                     QString& error) {
    int count = 0;
    try {
        TZip zip(dialogs_);
        StatusZipProgress progress(status_);
        zip.setProgress(&progress);
        zip.OpenArchive(archive);
        if (!password.isEmpty()) zip.SetPassword(password);
        zip.AddOptions = TZip::AddKeepFolders;
        zip.BaseFolder = base();
        zip.NamedFiles = files;
        zip.FileSpecs = specs;
        count = zip.Add();
    } catch (const ZipException& e) {
        error = e.text();
    }
    status_.showStatus(QString());
    return count;
}

void DataBackup::sayNotDone(const QString& zipError, const QStringList& failures) {
    QString text = QStringLiteral("Záloha nebyla provedena !");
    if (!zipError.isEmpty()) text += u'\n' + zipError;
    if (!failures.isEmpty()) text += u'\n' + failures.join(u'\n');
    dialogs_.error(text);
}

bool DataBackup::BackupData(const QString& kind) {
    status_.showStatus(QStringLiteral("Provádím zálohu databází... "));
    // What the user has done so far belongs into the backup.
    dm_.commitRetaining();
    const QString archive = archiveNameFor(kind, today());
    ForceFolder(QFileInfo(archive).absolutePath());
    QTemporaryDir staging(QFileInfo(archive).absolutePath() + QStringLiteral("/.zaloha-XXXXXX"));
    QVector<QPair<QString, QString>> files;
    const QStringList failures = staging.isValid()
                                     ? backupInto(databasesFor(kind), staging.path(), files)
                                     : QStringList{QStringLiteral("Dočasnou složku zálohy nelze vytvořit.")};
    QString zipError;
    const int count = pack(archive, QString(), files,
                           QStringList(commonSpecs()) << base() + QStringLiteral("VORKA.INI"),
                           zipError);
    if (count <= 0 || files.isEmpty()) {
        sayNotDone(zipError, failures);
        return false;
    }
    QString text = QStringLiteral("Záloha provedena do souboru ZIP s názvem: ") + archive +
                   QStringLiteral("\rPočet souborů zahrnutých v této záloze je %1.").arg(count);
    if (!failures.isEmpty()) {
        dialogs_.warning(text + QStringLiteral("\rTyto databáze se nepodařilo zálohovat:\n") +
                         failures.join(u'\n'));
        return true;
    }
    dialogs_.showMessage(text);
    return true;
}

QByteArray DataBackup::iniWithoutDataPassword(const QByteArray& ini) {
    QList<QByteArray> kept;
    bool inData = false;
    for (const QByteArray& line : ini.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.startsWith('[')) inData = t.toLower() == "[data]";
        const int eq = int(t.indexOf('='));
        if (inData && eq > 0 && t.left(eq).trimmed().toLower() == "password") continue;
        kept << line;
    }
    return kept.join('\n');
}

QString DataBackup::SupportBackup() {
    status_.showStatus(QStringLiteral("Provádím zálohu databází... "));
    dm_.commitRetaining();
    const QString archive = supportArchiveNameFor(today());
    ForceFolder(QFileInfo(archive).absolutePath());
    QFile::remove(archive);
    QTemporaryDir staging(QFileInfo(archive).absolutePath() + QStringLiteral("/.zaloha-XXXXXX"));
    QVector<QPair<QString, QString>> files;
    const QStringList failures =
        staging.isValid() ? backupInto(databasesFor(QStringLiteral("FL")), staging.path(), files)
                          : QStringList{QStringLiteral("Dočasnou složku zálohy nelze vytvořit.")};
    const QString ini = staging.path() + QStringLiteral("/VORKA.INI");
    {
        QFile source(base() + QStringLiteral("VORKA.INI"));
        QFile copy(ini);
        if (source.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
            copy.write(iniWithoutDataPassword(source.readAll()));
    }
    if (QFileInfo::exists(ini)) files.push_back({ini, QStringLiteral("VORKA.INI")});
    QString password = IniFile(IniFilePath()).readString(QStringLiteral("Support"), QStringLiteral("Heslo"), {});
    const bool generated = password.isEmpty();
    if (generated) password = randomPassword();

    const QString dump = QDir(Akt_program.dumpdir).absolutePath();
    QString zipError;
    const int count = pack(archive, password, files,
                           {TillReceiptFolder(Akt_program.exedir) + QStringLiteral("/*.TXT"),
                            dump + QStringLiteral("/*"), base() + QStringLiteral("SQL/*"),
                            base() + QStringLiteral("PTS/*.pts"),
                            base() + QStringLiteral("PTS/autor/*.pts"),
                            base() + QStringLiteral("Profily/*.ini"),
                            base() + QStringLiteral("v-orka*.txt")},
                           zipError);
    if (count <= 0 || files.isEmpty()) {
        sayNotDone(zipError, failures);
        QFile::remove(archive);
        return {};
    }
    QString text = QStringLiteral("Záloha provedena do souboru ZIP s názvem: \r") + archive +
                   QStringLiteral("\rPočet souborů zahrnutých v této záloze je %1.").arg(count) +
                   QStringLiteral("\rSoubory jsou pro bezpečný přenos emailem zaheslovány :)");
    if (generated)
        text += QStringLiteral("\rHeslo archivu: ") + password +
                QStringLiteral("\r(sdělte je podpoře jinou cestou než e-mailem; program si je nepamatuje)");
    if (!failures.isEmpty())
        text += QStringLiteral("\rTyto databáze se nepodařilo zálohovat:\n") + failures.join(u'\n');
    dialogs_.showMessage(text);
    return archive;
}
