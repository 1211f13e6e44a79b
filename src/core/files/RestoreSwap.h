#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Puts restored database files in place of the live ones so that a crash or power cut at
// any moment loses nothing. Before the first rename the whole plan (live file, restored file,
// the name the live file is kept under) is written to a journal in the data folder; the
// journal goes only when every file is in place. At the next start, or before the next
// restore, `recover` finishes an interrupted swap, or undoes what cannot be finished, before
// any database is opened.
class RestoreSwap {
public:
    struct Entry {
        QString live;   // the database the program opens
        QString fresh;  // the restored file that takes its place
        QString kept;   // the name the replaced file keeps
    };

    explicit RestoreSwap(QString dataDir);

    // Journals and performs the swap. On a failure what was swapped is put back and the
    // reason returned; empty when every restored file is in place.
    QString run(const QVector<Entry>& entries);
    // Called after each rename with their count so far (a crash there is what `recover` mends).
    void setAfterRename(std::function<void(int)> hook) { afterRename_ = std::move(hook); }

    // Finishes an interrupted swap of `dataDir` and removes staging folders a killed restore
    // left behind. What was done, one line each (nothing when there was nothing to do).
    static QStringList recover(const QString& dataDir);

    // A database that is missing while files of an interrupted restore lie beside it: it must
    // not be replaced by a new empty database.
    static bool hasRestoreLeftovers(const QString& live);

    // The prefix of the RunFolder a restore unpacks into (beside the live data, so that an
    // archive on read-only media can be restored); removed by `recover` when its restore is gone.
    static QString stagingPrefix() { return QStringLiteral(".obnova"); }

private:
    static QString journalPath(const QString& dataDir);
    static QString lockPath(const QString& dataDir);
    static QStringList finish(const QVector<Entry>& entries);
    static QString undo(const QVector<Entry>& entries);

    QString dataDir_;
    std::function<void(int)> afterRename_;
};
