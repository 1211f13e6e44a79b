/*
 * Free functions for files, folders and outside programs on Linux. Date templates expand
 * placeholders by plain text replacement, copying never overwrites, file-use checks probe both
 * flock and fcntl locks, and whole-file writes go through QSaveFile so the target changes only on
 * commit. RunElevated and RunAndWait share prepare, startFailure and ended to build a RunResult.
 * RunAndWait keeps the windows painted through BusyScope and, on timeout, leaves the QProcess to
 * delete itself once the child ends.
 */
#include "core/files/FilesUtils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "core/text/Strings.h"
#include "platform/dialogs/BusyScope.h"

namespace {

// Zero-pads to the width: digits(7, 2) gives "07", while a wider value such as 123 at width 2
// stays "123".
QString digits(int value, int width) { return QString::number(value).rightJustified(width, u'0'); }

// Only the error text is filled in; every other field keeps RunResult's defaults.
RunResult startFailure(const QProcess& process) {
    RunResult result;
    result.error = process.errorString();
    return result;
}

// Fills the result of a process that has ended.
RunResult ended(const QProcess& process) {
    RunResult result;
    result.started = true;
    result.waited = true;
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    // Qt's error text is taken only for a crash; a normal non-zero exit leaves the error empty,
    // and the code tells the outcome.
    if (result.crashed) result.error = process.errorString();
    return result;
}

// "60 min", "1,5 s".
QString waitText(int ms) {
    // From 60 000 ms up this shows whole minutes, truncated, so 90 000 gives "1 min"; below that
    // it shows seconds with a decimal comma, so 1500 gives "1,5 s".
    if (ms >= 60'000) return QStringLiteral("%1 min").arg(ms / 60'000);
    return QString::number(ms / 1000.0).replace(u'.', u',') + QStringLiteral(" s");
}

void prepare(QProcess& process, const QString& program, const QStringList& arguments,
             const QString& workingFolder) {
    process.setProgram(program);
    process.setArguments(arguments);
    // An empty folder keeps the working directory that QProcess inherits from this process.
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    // The child's output goes straight to this process's stdout and stderr, so nothing has to be
    // read from pipes.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
}

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A write that stopped part way, or failed for want of space (a full disk, a quota, a file
// size limit): the file system's own text for it says nothing to the user ("Unknown error").
bool isDiskFull(const QFileDevice& file, qint64 written) {
    // Bytes written with no error recorded means the disk accepted less than asked, which is taken
    // as lack of space.
    if (written >= 0 && file.error() == QFileDevice::NoError) return true;
    if (file.error() == QFileDevice::ResourceError) return true;
    const QString reason = file.errorString();
    // QFileDevice has no distinct code for these cases, so Qt's message is compared with the C
    // library's texts for no space, file too large and quota exceeded.
    return reason == systemText(ENOSPC) || reason == systemText(EFBIG) || reason == systemText(EDQUOT);
}

}  // namespace

QString ExpandDateTemplate(const QString& pattern, const QDateTime& moment) {
    const QDate d = moment.date();
    const QTime t = moment.time();
    // Longer placeholders come before their prefixes ($MM before $M, $LLL before $L), so the order
    // of this table matters. For example, on day 5 of month 3, "$DD.$M" gives "05.3" rather than
    // the "$D" value followed by a stray "D".
    const std::pair<QString, QString> placeholders[] = {
        {"$R", QString::number(d.year())},   {"$MM", digits(d.month(), 2)},
        {"$M", QString::number(d.month())},  {"$DD", digits(d.day(), 2)},
        {"$D", QString::number(d.day())},    {"$HH", digits(t.hour(), 2)},
        {"$H", QString::number(t.hour())},   {"$NN", digits(t.minute(), 2)},
        {"$N", QString::number(t.minute())}, {"$SS", digits(t.second(), 2)},
        {"$S", QString::number(t.second())}, {"$LLL", digits(t.msec(), 3)},
        {"$L", QString::number(t.msec())},
    };
    QString text = pattern;
    for (const auto& [placeholder, value] : placeholders) ReplaceAll(text, placeholder, value);
    return text;
}

bool CopyFileNoOverwrite(const QString& source, const QString& target) {
    // The early check turns an existing target into a plain false without attempting the copy.
    if (QFileInfo::exists(target)) return false;
    return QFile::copy(source, target);
}

int CopyFilesByMask(const QString& sourceFolder, const QString& targetFolder, const QString& mask,
                    QStringList* failed) {
    const QDir source(sourceFolder);
    const QDir target(targetFolder);
    int copied = 0;
    // Hidden makes dot-files that match the mask count too, while Files leaves out subfolders.
    for (const QFileInfo& file : source.entryInfoList({mask}, QDir::Files | QDir::Hidden)) {
        const QString to = target.filePath(file.fileName());
        // A false result with the target present means an existing file was kept, which is not a
        // failure; only a missing target adds the source to the list.
        if (CopyFileNoOverwrite(file.absoluteFilePath(), to))
            ++copied;
        else if (failed != nullptr && !QFileInfo::exists(to))  // not kept: the copy failed
            *failed << file.absoluteFilePath();
    }
    return copied;
}

QString GetShortPath(const QString& path) {
    QString unquoted = path;
    // remove works on the local copy: "\"/a b/c\"" becomes "/a b/c".
    return unquoted.remove(u'"');
}

FileUse FileUseOf(const QString& file) {
    if (!QFileInfo::exists(file)) return FileUse::Free;
    // Opening read-write is the writability test, so a failure here reports Unwritable without
    // probing locks. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return FileUse::Unwritable;
    // A non-blocking exclusive flock fails when another open file description holds a flock on the
    // file.
    bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!inUse) {
        // flock and POSIX record locks are separate, so F_GETLK also asks whether a write lock
        // would conflict with an fcntl lock. Zero start and length from value-initialisation cover
        // the whole file, and F_UNLCK back means none.
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        inUse = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }
    ::close(fd);  // also releases our flock
    return inUse ? FileUse::Locked : FileUse::Free;
}

bool IsFileInUse(const QString& file) { return FileUseOf(file) != FileUse::Free; }

bool TryRewriteFile(const QString& file) {
    // Truncate creates a missing file or empties an existing one; the QFile closes when it leaves
    // scope.
    if (IsFileInUse(file)) return false;
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void DeleteFolderFiles(const QString& folder) {
    // An empty path would make QDir stand for the current directory, so it is refused.
    if (folder.isEmpty()) return;
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // Each result is ignored, so one undeletable file does not stop the rest.
        QFile::remove(entry.absoluteFilePath());
    }
}

void DeleteFolderTree(const QString& folder) {
    // Same guard as above: an empty path would otherwise remove the current directory's tree.
    if (folder.isEmpty()) return;
    QDir(folder).removeRecursively();
}

QString SpecialFolderPath(SpecialFolder folder) {
    switch (folder) {
        case SpecialFolder::Desktop:
            return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        case SpecialFolder::Documents:
            return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return {};
}

QString PrivateUserFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Used when Qt reports no location: a hidden folder in the home directory.
    if (folder.isEmpty()) folder = QDir::home().filePath(QStringLiteral(".vorka"));
    if (!ForceFolder(folder)) return {};
    // Applied every time, also to a folder that already existed: owner-only read, write and
    // search.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

bool ForceFolder(const QString& path) { return !path.isEmpty() && QDir().mkpath(path); }

RunResult RunElevated(const QString& program, const QStringList& arguments,
                      const QString& workingFolder, int timeoutMs) {
    if (program.isEmpty()) {
        RunResult result;
        result.error = QStringLiteral("Není zadán program.");
        return result;
    }
    // With a zero timeout the program is started detached: started is set, waited stays unset and
    // no exit code is known.
    if (timeoutMs == 0) {
        RunResult result;
        QProcess process;
        prepare(process, program, arguments, workingFolder);
        result.started = process.startDetached();
        if (!result.started) result.error = process.errorString();
        return result;
    }
    QProcess process;
    prepare(process, program, arguments, workingFolder);
    process.start();
    if (!process.waitForStarted()) return startFailure(process);
    if (process.waitForFinished(timeoutMs)) return ended(process);
    // On timeout the process is killed, and the wait gives the kill time to take effect before the
    // QProcess is destroyed.
    process.kill();
    process.waitForFinished();
    RunResult result;
    result.started = true;
    result.waited = true;
    result.timedOut = true;
    // The code is forced to 0 on timeout, so callers must read timedOut rather than the code.
    result.exitCode = 0;
    return result;
}

RunResult RunAndWait(const QString& program, const QStringList& arguments,
                     const QString& workingFolder, int timeoutMs) {
    // The QProcess is held in a unique_ptr so that on timeout ownership can be released to the
    // still-running child instead of destroying the object with it.
    auto process = std::make_unique<QProcess>();
    prepare(*process, program, arguments, workingFolder);
    process->start();
    if (!process->waitForStarted()) return startFailure(*process);
    // BusyScope covers only the wait, from a successful start until return.
    const BusyScope waiting;
    QElapsedTimer clock;
    clock.start();
    // Waiting in 100 ms slices lets events be pumped between slices; with the 60 000 ms default
    // that is about 600 slices before giving up.
    while (!process->waitForFinished(100)) {
        // A false return with the process no longer running means it ended between checks, so the
        // loop ends and the result is read below.
        if (process->state() == QProcess::NotRunning) break;
        if (clock.elapsed() >= timeoutMs) {
            // The program goes on by itself; the program stops waiting for it.
            QProcess* running = process.release();
            // deleteLater on finished frees the released QProcess once the child ends; until then
            // it lives without an owner.
            QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
            RunResult result;
            result.started = true;
            result.timedOut = true;
            result.error = QStringLiteral("Program %1 neskončil do %2 - běží dál a jeho výsledek "
                                          "není znám.")
                               .arg(QFileInfo(program).fileName(), waitText(timeoutMs));
            return result;
        }
        BusyScope::pump();
    }
    return ended(*process);
}


std::optional<QByteArray> ReadFileLimited(const QString& path, QString& error, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Soubor %1 nelze otevřít.").arg(path);
        return std::nullopt;
    }
    // A file known to be too long is refused before any of it is read.
    const bool tooLong = !file.isSequential() && file.size() > maxBytes;
    // Reading one byte past the limit lets a sequential device of unknown size show as too long.
    // With a limit of 10, an 11-byte stream reads 11 bytes and is refused.
    const QByteArray bytes = tooLong ? QByteArray() : file.read(maxBytes + 1);
    if (tooLong || bytes.size() > maxBytes) {
        error = QStringLiteral("Soubor %1 je příliš velký (nejvýše %2 B).").arg(path).arg(maxBytes);
        return std::nullopt;
    }
    return bytes;
}

qint64 MemoryFitLimit(int memoryPerByte) {
    qint64 available = -1;
    QFile info(QStringLiteral("/proc/meminfo"));
    if (info.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!info.atEnd()) {
            const QByteArray line = info.readLine().simplified();
            // simplified collapses the blanks, so "MemAvailable:   2048000 kB" splits into three
            // parts and gives 2048000 × 1024 bytes.
            if (!line.startsWith("MemAvailable:")) continue;
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() >= 2) available = parts[1].toLongLong() * 1024;
            break;
        }
    }
    // Used when the line is missing or unreadable: free physical pages times the page size.
    if (available < 0) available = qint64(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    // A negative figure clamps to 0 and a memoryPerByte below 1 counts as 1, so there is no
    // division by zero. 4 GiB available at 8 bytes per byte gives 512 MiB.
    return std::max<qint64>(available, 0) / std::max(memoryPerByte, 1);
}

QString WriteFileWhole(const QString& path, const QByteArray& data) {
    // Unbuffered: a write the disk cuts short is seen here, not lost in a flush.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString());
    const qint64 written = file.write(data);
    // commit runs only when every byte was written; an uncommitted QSaveFile discards its
    // temporary, so the target keeps its old content.
    if (written != data.size() || !file.commit())
        return QStringLiteral("Soubor %1 nelze zapsat: %2")
            .arg(path, isDiskFull(file, written) ? QStringLiteral("na disku není dost místa.") : file.errorString());
    return {};
}

QString FileAndFolderLines(const QString& path) {
    const QFileInfo file(path);
    // The folder comes from the absolute path, shown with native separators, so a relative input
    // still names its full folder.
    return QStringLiteral("Soubor: %1\nSložka: %2")
        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
}

QString WrittenFileMessage(const QString& path) {
    return QStringLiteral("Hotovo\n") + FileAndFolderLines(path);
}
