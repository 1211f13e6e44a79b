#include "shell/backups/DataBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "core/files/FilesUtils.h"
#include "core/files/IniFile.h"
#include "core/files/RunFolder.h"
#include "core/login/FirmLogin.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StatusReporter.h"
#include "core/startup/StatusScope.h"
#include "core/startup/TDM1.h"
#include "core/structure/DatabaseStructure.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/ServiceManager.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/zip/TZip.h"

namespace {

constexpr int kMaxYears = 200;
// Years before this one asked of a server for a firm without a lower bound.
constexpr int kMaxYearsAsked = 30;

QString base() {
    QString b = Akt_program.basedir;
    if (!b.isEmpty() && !b.endsWith(u'/')) b += u'/';
    return b;
}

QString datePart(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

bool isLocal(const QString& path) { return !ProgramConnectParams(path).isRemote(); }

QString systemDatabase() { return Akt_program.datadir + QStringLiteral("System_data.gdb"); }

QString noRunFolderText() { return QStringLiteral("Dočasnou složku zálohy nelze vytvořit."); }

}  // namespace

// The backup's progress on the status line (at most once per percent) and, when the program
// has one, in its progress window, whose Cancel stops the backup between databases and the
// packing of the archive.
class DataBackup::Progress : public ZipProgress {
public:
    Progress(StatusReporter& status, ZipProgress* window) : status_(status), window_(window) {}
    void fileStarted(const QString& name) override {
        name_ = name;
        if (window_) window_->fileStarted(name);
    }
    bool bytesDone(quint64 done, quint64 total) override {
        const int percent = total ? int(done * 100 / total) : 100;
        if (percent != shown_) {
            shown_ = percent;
            status_.showStatus(QStringLiteral("Ukládám zálohu %1 ... %2 %").arg(name_).arg(percent));
        }
        if (window_ && !window_->bytesDone(done, total)) cancelled_ = true;
        return !cancelled_;
    }
    void finished() override {}
    bool cancelled() const { return cancelled_; }

private:
    StatusReporter& status_;
    ZipProgress* window_;
    QString name_;
    int shown_ = -1;
    bool cancelled_ = false;
};

namespace {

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

// A file as the file system knows it, whatever its name.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> idOfOpen(const QFile& file) {
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

std::optional<FileId> idOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// How long a backup waits for another one putting its archive in place.
constexpr int kPublishWaitMs = 30'000;
// A publishing lock older than this is taken for one a killed program left (also when it was
// held on another computer sharing the folder): putting an archive in place is one rename.
constexpr int kPublishStaleMs = 60'000;

QString writtenMeanwhile(const QString& archive) {
    return QStringLiteral("Archiv ") + archive +
           QStringLiteral(" mezitím zapsala jiná záloha (například z jiné složky dat); "
                          "tato záloha do něj zapsána nebyla. Spusťte ji prosím znovu.");
}

// Gives the archive made in `staged` its name, when the archive of that name is still the one
// that was there when the backup began (`before`; none when there was none): another backup
// that wrote that name meanwhile (a second data folder sharing the base folder) is never
// overwritten, the later one fails. The backups of one folder take turns through a lock beside
// the archive, so the check and the rename are one step.
bool publish(const std::filesystem::path& staged, const QString& archive,
             const std::optional<FileId>& before, QString& error) {
    const QFileInfo info(archive);
    QLockFile lock(info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".zamek")));
    lock.setStaleLockTime(kPublishStaleMs);
    if (!lock.tryLock(kPublishWaitMs)) {
        error = QStringLiteral("Archiv ") + archive +
                QStringLiteral(" právě zapisuje jiná záloha; spusťte prosím zálohu znovu.");
        return false;
    }
    if (idOf(archive) != before) {
        error = writtenMeanwhile(archive);
        return false;
    }
    std::error_code failed;
    std::filesystem::rename(staged, QFile::encodeName(archive).toStdString(), failed);
    if (failed) {
        error = QStringLiteral("Archiv ") + archive + QStringLiteral(" nelze zapsat: ") +
                QString::fromStdString(failed.message());
        return false;
    }
    return true;
}

}  // namespace

// The archive name as the backup found it when it began: the archive there then, held open so
// that it stays the same file to compare with, or none.
class DataBackup::ArchiveAtStart {
public:
    explicit ArchiveAtStart(QString archive) : name_(std::move(archive)), file_(name_) {
        id_ = file_.open(QIODevice::ReadOnly) ? idOfOpen(file_) : idOf(name_);
    }
    const QString& name() const { return name_; }
    const std::optional<FileId>& id() const { return id_; }
    // Whether the name still holds that archive (or still none).
    bool unchanged() const { return idOf(name_) == id_; }

private:
    QString name_;
    QFile file_;
    std::optional<FileId> id_;
};

DataBackup::DataBackup(TDM1& dm, DialogService& dialogs, StatusReporter& status)
    : dm_(dm), dialogs_(dialogs), status_(status) {}

QDate DataBackup::today() const { return today_.isValid() ? today_ : QDate::currentDate(); }

QString DataBackup::archiveNameFor(const QString& kind, const QDate& day) {
    const QString folder = BackupFolder() + u'/' + datePart(day);
    const QString firmYear = Akt_program.firma + u'-' + Akt_program.rok;
    if (kind == QLatin1String("FL")) return folder + QStringLiteral(" zaloha firma ") + firmYear + QStringLiteral(".zip");
    if (kind == QLatin1String("FLB"))
        return folder + QStringLiteral(" BEZP zaloha firma ") + firmYear + QStringLiteral(".zip");
    if (kind == QLatin1String("FA"))
        return folder + QStringLiteral(" zaloha firma ") + Akt_program.firma + QStringLiteral(".zip");
    return folder + QStringLiteral(" zaloha VSE.zip");
}

QString DataBackup::supportArchiveNameFor(const QDate& day) {
    return SupportBackupFolder() + u'/' + datePart(day) +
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
    const bool oneFirm = kind == QLatin1String("FA");
    if (thisYear)
        result << FirmLogin::firmDatabasePath(Akt_program.firma, Akt_program.rok);
    else if (isLocal(systemDatabase()))
        result << filesInDataFolder(oneFirm ? Akt_program.firma : QString());
    else
        result << yearsOnServer(oneFirm);
    QStringList present;
    for (const QString& path : result)
        if (!present.contains(path) && (!isLocal(path) || QFileInfo::exists(path))) present << path;
    return present;
}

QStringList DataBackup::filesInDataFolder(const QString& firm) {
    const QDir dir(Akt_program.datadir);
    const QString prefix = firm.toLower() + u'-';
    QStringList result;
    for (const QString& name : dir.entryList({QStringLiteral("*.gdb")}, QDir::Files, QDir::Name)) {
        const QString stem = name.left(name.size() - 4).toLower();
        if (!firm.isEmpty()) {
            bool isYear = false;
            if (!stem.startsWith(prefix)) continue;
            stem.mid(prefix.size()).toInt(&isYear);
            if (!isYear) continue;
        }
        result << Akt_program.datadir + name;
    }
    return result;
}

QStringList DataBackup::yearsOnServer(bool oneFirm) {
    QStringList result;
    if (!dm_.Database_system.isConnected()) return result;
    db::Transaction tx(dm_.Database_system, db::TxKind::Report);
    db::Query q(dm_.Database_system, tx);
    q.setSql(QStringLiteral("select ID, MINOBDOBI, MAXOBDOBI from FIRMY") +
             (oneFirm ? QStringLiteral(" where ID = :ID") : QString()) + QStringLiteral(" order by ID"));
    if (oneFirm) q.setParam(QStringLiteral("ID"), Akt_program.firma);
    q.execute();
    const int thisYear = today().year();
    while (q.next()) {
        const QString firm = q.value(0).trimmed();
        if (!FirmLogin::isSafeFirmId(firm)) continue;
        // The bounds are optional: without them every year up to the next one is asked for.
        const int from = q.value(1).isNull() ? thisYear - kMaxYearsAsked : int(q.value(1).toInt());
        const int to = std::max({q.value(2).isNull() ? 0 : int(q.value(2).toInt()), thisYear + 1,
                                 firm == Akt_program.firma ? Akt_program.rok.toInt() : 0});
        for (int year = std::max(from, to - kMaxYears); year <= to; ++year) {
            const QString path = FirmLogin::firmDatabasePath(firm, QString::number(year));
            if (DatabaseStructure::databaseExists(path, Akt_program.dbuser, Akt_program.dbpassword))
                result << path;
        }
    }
    return result;
}

QStringList DataBackup::backupInto(const QStringList& databases, const QString& folder,
                                   QVector<QPair<QString, QString>>& files, Progress& progress) {
    QStringList failures;
    const auto total = quint64(databases.size());
    for (quint64 i = 0; i < total; ++i) {
        const QString& path = databases[int(i)];
        const QString entry = entryNameFor(path);
        const QString fbk = folder + u'/' + QFileInfo(entry).fileName();
        progress.fileStarted(QFileInfo(path).fileName());
        if (!progress.bytesDone(i, total)) break;
        status_.showStatus(QStringLiteral("Provádím zálohu databáze ") + QFileInfo(path).fileName() +
                           QStringLiteral("... "));
        try {
            db::ServiceManager::backup(
                ProgramConnectParams(path), fbk,
                [&progress, i, total](const QString&) { progress.bytesDone(i, total); });
            files.push_back({fbk, entry});
        } catch (const db::Error& e) {
            failures << path + QStringLiteral(": ") + e.message();
        }
        if (progress.cancelled()) break;
    }
    return failures;
}

int DataBackup::pack(const RunFolder& run, const ArchiveAtStart& start, bool addToArchive,
                     const QString& password, const QVector<QPair<QString, QString>>& files,
                     const QStringList& specs, Progress& progress, QString& error) {
    // The archive is made in the run's folder and takes its name only when whole; an archive
    // it adds to is its start (linked, not copied) and stays as it was until then. An archive
    // another backup put under the name while this one backed its databases up is neither
    // added to nor replaced.
    const QString& archive = start.name();
    const std::filesystem::path staged = QFile::encodeName(run.filePath(QFileInfo(archive).fileName())).toStdString();
    const std::filesystem::path target = QFile::encodeName(archive).toStdString();
    if (!start.unchanged()) {
        error = writtenMeanwhile(archive);
        return 0;
    }
    std::error_code failed;
    if (addToArchive && start.id()) {
        std::filesystem::create_hard_link(target, staged, failed);
        if (!failed && idOf(QFile::decodeName(staged.c_str())) != start.id()) {
            error = writtenMeanwhile(archive);
            return 0;
        }
        if (failed) {
            failed.clear();
            std::filesystem::copy_file(target, staged, failed);
        }
        if (failed) {
            error = QStringLiteral("Archiv ") + archive + QStringLiteral(" nelze doplnit: ") +
                    QString::fromStdString(failed.message());
            return 0;
        }
    }
    int count = 0;
    try {
        TZip zip(dialogs_);
        zip.setProgress(&progress);
        zip.OpenArchive(QFile::decodeName(staged.c_str()));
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
    if (count <= 0) return count;
    return publish(staged, archive, start.id(), error) ? count : 0;
}

void DataBackup::sayNotDone(const QString& zipError, const QStringList& failures) {
    QString text = QStringLiteral("Záloha nebyla provedena !");
    if (!zipError.isEmpty()) text += u'\n' + zipError;
    if (!failures.isEmpty())
        text += QStringLiteral("\nTyto databáze se nepodařilo zálohovat:\n") + failures.join(u'\n');
    dialogs_.error(text);
}

bool DataBackup::BackupData(const QString& kind) {
    const StatusScope status(status_, QStringLiteral("Provádím zálohu databází... "));
    // What the user has done so far belongs into the backup.
    dm_.commitRetaining();
    const QString archive = archiveNameFor(kind, today());
    ForceFolder(BackupFolder());
    const ArchiveAtStart start(archive);
    RunFolder::removeAbandoned(BackupFolder(), BackupRunPrefix());
    const RunFolder run(BackupFolder(), BackupRunPrefix());
    if (!run.isValid()) {
        sayNotDone(noRunFolderText(), {});
        return false;
    }
    const std::unique_ptr<ZipProgress> window = TZip::newProgressWindow();
    Progress progress(status_, window.get());
    QVector<QPair<QString, QString>> files;
    const QStringList failures = backupInto(databasesFor(kind), run.path(), files, progress);
    QString zipError;
    const int count = progress.cancelled() || files.isEmpty()
                          ? 0
                          : pack(run, start, true, QString(), files,
                                 QStringList(commonSpecs()) << base() + QStringLiteral("VORKA.INI"),
                                 progress, zipError);
    if (window) window->finished();
    if (progress.cancelled()) {
        sayNotDone(QStringLiteral("Záloha byla zrušena."), {});
        return false;
    }
    if (count <= 0) {
        sayNotDone(zipError, failures);
        return false;
    }
    QString text = QStringLiteral("Záloha provedena do souboru ZIP s názvem: ") + archive +
                   QStringLiteral("\rPočet souborů zahrnutých v této záloze je %1.").arg(count) +
                   QStringLiteral("\rPočet databází v záloze je %1.").arg(files.size());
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
    const StatusScope status(status_, QStringLiteral("Provádím zálohu databází... "));
    dm_.commitRetaining();
    const QString archive = supportArchiveNameFor(today());
    ForceFolder(SupportBackupFolder());
    const ArchiveAtStart start(archive);
    RunFolder::removeAbandoned(SupportBackupFolder(), BackupRunPrefix());
    // The archive replaces one of the same day when whole (pack); older versions built it
    // under this name beside it.
    QFile::remove(archive + QStringLiteral(".novy"));
    const RunFolder run(SupportBackupFolder(), BackupRunPrefix());
    if (!run.isValid()) {
        sayNotDone(noRunFolderText(), {});
        return {};
    }
    const std::unique_ptr<ZipProgress> window = TZip::newProgressWindow();
    Progress progress(status_, window.get());
    QVector<QPair<QString, QString>> files;
    const QStringList failures = backupInto(databasesFor(QStringLiteral("FL")), run.path(), files, progress);
    // The progress window closes before the closing message; its Cancel leaves no archive.
    const auto notDone = [&](const QString& zipError, const QStringList& failed) {
        if (window) window->finished();
        sayNotDone(progress.cancelled() ? QStringLiteral("Záloha byla zrušena.") : zipError,
                   progress.cancelled() ? QStringList() : failed);
        return QString();
    };
    if (progress.cancelled()) return notDone({}, {});
    // Support looks at the databases: an archive that lacks one of them is not made (nor mailed).
    if (!failures.isEmpty()) return notDone({}, failures);
    const QString ini = run.filePath(QStringLiteral("VORKA.INI"));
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
    const int count = files.isEmpty()
                          ? 0
                          : pack(run, start, false, password, files,
                                 {TillReceiptFolder(Akt_program.exedir) + QStringLiteral("/*.TXT"),
                                  dump + QStringLiteral("/*"), base() + QStringLiteral("SQL/*"),
                                  base() + QStringLiteral("PTS/*.pts"),
                                  base() + QStringLiteral("PTS/autor/*.pts"),
                                  base() + QStringLiteral("Profily/*.ini"),
                                  base() + QStringLiteral("v-orka*.txt")},
                                 progress, zipError);
    if (progress.cancelled() || count <= 0) return notDone(zipError, {});
    if (window) window->finished();
    QString text = QStringLiteral("Záloha provedena do souboru ZIP s názvem: \r") + archive +
                   QStringLiteral("\rPočet souborů zahrnutých v této záloze je %1.").arg(count) +
                   QStringLiteral("\rSoubory jsou pro bezpečný přenos emailem zaheslovány :)");
    if (generated)
        text += QStringLiteral("\rHeslo archivu: ") + password +
                QStringLiteral("\r(sdělte je podpoře jinou cestou než e-mailem; program si je nepamatuje)");
    dialogs_.showMessage(text);
    return archive;
}
