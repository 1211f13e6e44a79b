/*
 * Puts restored database files in place of the live ones, journalled so that a crash at any point
 * can be settled. `run` takes a lock file in the data folder, writes the whole plan as a JSON
 * journal, and then renames each live file to its kept name and each restored file to the live
 * name. On a failed rename it calls `undo`. `recover` takes the same lock, reads a journal left by
 * a killed run, and finishes or reverts each entry. It deletes the journal only when every entry
 * is settled, then clears abandoned staging folders and stray "*.obnova" files. The journal file
 * and the lock file are the state that `run` and `recover` share.
 */
#include "core/files/RestoreSwap.h"

#include "core/files/RunFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <utility>

namespace {

bool exists(const QString& path) { return QFileInfo::exists(path); }

// Adds "/" only when it is missing, so "data" and "data/" both give "data/.obnova-vymena.json".
QString withSlash(const QString& dir) { return dir.endsWith(u'/') ? dir : dir + u'/'; }

// One JSON object per entry, in the order the renames will follow.
QByteArray journalText(const QVector<RestoreSwap::Entry>& entries) {
    QJsonArray list;
    for (const RestoreSwap::Entry& e : entries)
        list.append(QJsonObject{{QStringLiteral("live"), e.live},
                                {QStringLiteral("fresh"), e.fresh},
                                {QStringLiteral("kept"), e.kept}});
    return QJsonDocument(list).toJson();
}

// Entries are returned even when `readable` comes back false, so `finish` still acts on them. A
// file that does not parse as an array yields an empty list.
QVector<RestoreSwap::Entry> readJournal(const QString& path, bool* readable) {
    QVector<RestoreSwap::Entry> entries;
    QFile file(path);
    *readable = file.open(QIODevice::ReadOnly);
    if (!*readable) return entries;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    *readable = doc.isArray();
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        RestoreSwap::Entry e{o.value(QStringLiteral("live")).toString(),
                             o.value(QStringLiteral("fresh")).toString(),
                             o.value(QStringLiteral("kept")).toString()};
        // A single entry lacking any field marks the whole journal unreadable, so `recover` keeps
        // the journal for the administrator.
        if (e.live.isEmpty() || e.fresh.isEmpty() || e.kept.isEmpty()) *readable = false;
        entries.push_back(e);
    }
    return entries;
}

}  // namespace

RestoreSwap::RestoreSwap(QString dataDir) : dataDir_(std::move(dataDir)) {}

QString RestoreSwap::journalPath(const QString& dataDir) {
    return withSlash(dataDir) + QStringLiteral(".obnova-vymena.json");
}

QString RestoreSwap::lockPath(const QString& dataDir) {
    return withSlash(dataDir) + QStringLiteral(".obnova-vymena.lock");
}

// Always false when the live file exists. Otherwise true when a sibling "<name>.pred-obnovou-*" or
// "<name>.obnova" is there, hidden ones included. Example: a missing "a.gdb" with "a.gdb.obnova"
// beside it gives true.
bool RestoreSwap::hasRestoreLeftovers(const QString& live) {
    const QFileInfo info(live);
    if (info.exists()) return false;
    const QStringList side =
        info.dir().entryList({info.fileName() + QStringLiteral(".pred-obnovou-*"),
                              info.fileName() + QStringLiteral(".obnova")},
                             QDir::Files | QDir::Hidden);
    return !side.isEmpty();
}

QString RestoreSwap::run(const QVector<Entry>& entries) {
    QLockFile lock(lockPath(dataDir_));
    // tryLock(0) does not wait: a concurrent `run` or `recover` holding the lock makes this call
    // refuse at once.
    if (!lock.tryLock(0)) return QStringLiteral("Jiná obnova dat právě probíhá.");
    // An existing journal is the only record of where the files of an unsettled swap went.
    // Overwriting it would lose that record, so the swap is refused until `recover` has dealt with
    // it.
    if (exists(journalPath(dataDir_)))
        return QStringLiteral("Předchozí obnova dat nebyla dokončena (záznam %1).")
            .arg(journalPath(dataDir_));
    // QSaveFile writes to a temporary file and renames it on commit, so a crash while writing
    // leaves either no journal or a whole one.
    QSaveFile journal(journalPath(dataDir_));
    if (!journal.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || journal.write(journalText(entries)) < 0 ||
        !journal.commit())
        return QStringLiteral("Záznam o výměně souborů nelze zapsat do ") + journalPath(dataDir_);

    QString failure;
    int renames = 0;
    // Counts each successful rename and hands the running count to the hook. Two entries whose
    // live files both exist report 1, 2, 3 and 4.
    const auto renamed = [&] {
        if (afterRename_) afterRename_(++renames);
    };
    for (const Entry& e : entries) {
        // A live file that does not exist is not set aside; only the restored file is moved in, so
        // no kept file appears for that entry.
        if (exists(e.live)) {
            if (!QFile::rename(e.live, e.kept)) {
                failure = QStringLiteral("Databázi ") + e.live + QStringLiteral(" nelze přejmenovat.");
                break;
            }
            renamed();
        }
        if (!QFile::rename(e.fresh, e.live)) {
            failure = QStringLiteral("Obnovenou databázi nelze dát na místo ") + e.live;
            break;
        }
        renamed();
    }
    // The journal is removed only after every rename, so its presence always marks an unfinished
    // swap.
    if (failure.isEmpty()) {
        QFile::remove(journalPath(dataDir_));
        return {};
    }
    const QString back = undo(entries);
    // When `undo` could not put everything back, the journal stays, and the next `recover` acts on
    // it.
    if (back.isEmpty()) QFile::remove(journalPath(dataDir_));
    return back.isEmpty() ? failure : failure + u'\n' + back;
}

// Puts every live file back from its kept copy; the restored file returns to its own name.
// Empty when every database is back as it was.
QString RestoreSwap::undo(const QVector<Entry>& entries) {
    // An entry without a kept file is left as it is, including one whose restored file already
    // took the place of a missing live file.
    QStringList problems;
    for (const Entry& e : entries) {
        if (!exists(e.kept)) continue;
        // QFile::rename does not overwrite, so the live file goes back to the restored name only
        // when that name is free. When the restored file still exists, the live file stays where
        // it is and the next check reports the entry.
        if (exists(e.live) && !exists(e.fresh) && !QFile::rename(e.live, e.fresh)) {
            problems << QStringLiteral("Soubor %1 nelze vrátit na %2.").arg(e.live, e.fresh);
            continue;
        }
        // The kept file cannot return while anything still occupies the live name, and a rename
        // that fails is also reported.
        if (exists(e.live) || !QFile::rename(e.kept, e.live))
            problems << QStringLiteral("Původní databázi %1 nelze vrátit na místo %2.")
                            .arg(e.kept, e.live);
    }
    return problems.join(u'\n');
}

// Completes each entry of an interrupted swap: the live file set aside, the restored one in
// its place. An entry whose restored file is gone gets its kept file back.
QStringList RestoreSwap::finish(const QVector<Entry>& entries) {
    // Cases per entry. With the restored file present, the live file is set aside if the kept name
    // is free, then the restored file moves in. With the restored file gone and the live one
    // missing, the kept file returns. Any other state is left untouched.
    QStringList done;
    for (const Entry& e : entries) {
        if (exists(e.fresh)) {
            // A live file that cannot be set aside leaves the entry as it is. The check in
            // `recover` then sees the restored file still present and keeps the journal.
            if (exists(e.live) && !exists(e.kept) && !QFile::rename(e.live, e.kept)) continue;
            if (!exists(e.live) && QFile::rename(e.fresh, e.live))
                done << QStringLiteral("Obnova databáze %1 dokončena (původní soubor: %2).")
                            .arg(e.live, e.kept);
        } else if (!exists(e.live) && exists(e.kept) && QFile::rename(e.kept, e.live)) {
            done << QStringLiteral("Databáze %1 vrácena do stavu před obnovou.").arg(e.live);
        }
    }
    return done;
}

QStringList RestoreSwap::recover(const QString& dataDir) {
    QStringList done;
    QLockFile lock(lockPath(dataDir));
    if (!lock.tryLock(0)) return done;  // a restore of another program is under way
    const QString path = journalPath(dataDir);
    if (exists(path)) {
        bool readable = false;
        const QVector<Entry> entries = readJournal(path, &readable);
        done << finish(entries);
        // The journal goes only when it was readable and every entry ends with its live file
        // present and its restored file gone. Example: one entry whose kept name was already taken
        // keeps its restored file, so the journal stays and a line is added.
        bool whole = readable;
        for (const Entry& e : entries)
            whole = whole && exists(e.live) && !exists(e.fresh);
        if (whole) {
            QFile::remove(path);
        } else {
            done << QStringLiteral("Přerušenou obnovu dat nelze dokončit; soubory v %1 a záznam "
                                   "%2 ponechány beze změny pro správce.")
                        .arg(dataDir, path);
        }
    }
    // Staging folders whose restore no longer runs.
    const bool restoreRuns = RunFolder::removeAbandoned(dataDir, stagingPrefix());
    // Databases a killed restore made beside the live ones: no swap needs them once no
    // restore runs and no journal names them.
    const QDir dir(dataDir);
    // Stray "*.obnova" files are deleted only when no staging folder is held and no journal
    // remains, because an unsettled journal may name such a file as its restored copy.
    if (!restoreRuns && !exists(path))
        for (const QString& name : dir.entryList({QStringLiteral("*.obnova")}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
    return done;
}
