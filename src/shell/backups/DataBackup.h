#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QPair>

class DialogService;
class RunFolder;
class StatusReporter;
class TDM1;

// The local backups of "Zálohy dat (lokálně)" and the password-protected support archive.
// Every database goes through Firebird's own backup (the services manager) while the program
// keeps working with it; the .fbk files go into a zip archive as DATA/<name>.fbk together with
// the report templates, profiles, the program's text files and VORKA.INI. Nothing is copied
// from a live database file.
class DataBackup {
public:
    DataBackup(TDM1& dm, DialogService& dialogs, StatusReporter& status);

    // The databases of a kind: "FL" the system database and the current firm's year; "FA"
    // the system database and every "<firm>-<year>.gdb" of the data folder; "ALL" (and any
    // other) every "*.gdb" of the data folder. With the data on a server, "FA" and "ALL" take
    // the years of the firm (of every firm) that the server opens, whatever the firm's year
    // bounds say. Local files that are not there are left out.
    QStringList databasesFor(const QString& kind);
    // <base>Zálohy dat/yyyy-mm-dd zaloha firma F-R.zip (FL), ... firma F.zip (FA),
    // ... zaloha VSE.zip (ALL), ... BEZP zaloha firma F-R.zip (FLB).
    static QString archiveNameFor(const QString& kind, const QDate& day);
    static QString supportArchiveNameFor(const QDate& day);
    // The entry name of a database's backup: DATA/<file name without extension>.fbk.
    static QString entryNameFor(const QString& databasePath);

    // Makes the backup of the kind and says how it went (the number of files and of
    // databases stored, the databases that could not be taken); false when nothing was
    // stored. An archive of the same name (the same day) gets the new entries. The Cancel of
    // the progress window stops it and leaves the archive as it was (none when there was none).
    // The archive name's state is taken when the backup begins: an archive another backup
    // wrote under that name meanwhile (a second data folder sharing the base folder) fails
    // this one, saying so, and stays as the other backup wrote it.
    bool BackupData(const QString& kind);
    // Makes the support archive (replacing one of the same day) encrypted with the [Support]
    // password of VORKA.INI, or, when that is not set, with a random password shown once in
    // the closing message. Its VORKA.INI has no [Data] password. A database that cannot be
    // backed up fails it (named in the message; no archive is made), and so does an archive
    // another backup wrote under that name meanwhile. It shows the same progress window as
    // the local backups, whose Cancel leaves no archive. The archive's file name, or "" when
    // none was made.
    QString SupportBackup();

    // The VORKA.INI text without the password line of its [Data] section.
    static QByteArray iniWithoutDataPassword(const QByteArray& ini);

    void setToday(const QDate& day) { today_ = day; }

private:
    class Progress;
    class ArchiveAtStart;
    // The "*.gdb" files of the data folder, of one firm's years when `firm` is given.
    static QStringList filesInDataFolder(const QString& firm);
    QStringList yearsOnServer(bool oneFirm);
    // Backs the databases up into `folder` until the progress is cancelled; the failures,
    // each naming its database.
    QStringList backupInto(const QStringList& databases, const QString& folder,
                           QVector<QPair<QString, QString>>& files, Progress& progress);
    // Packs the files and those matching `specs` into the archive (added to the archive of
    // that name there when the backup began when `addToArchive`, else replacing it; encrypted
    // with `password` when one is given), made in the run's folder and put in place when
    // whole, unless another backup wrote that archive name since this one began (`start`): the
    // number packed, with the reason in `error` when it failed (the archive then as it was, or
    // as the other backup wrote it).
    int pack(const RunFolder& run, const ArchiveAtStart& start, bool addToArchive,
             const QString& password, const QVector<QPair<QString, QString>>& files,
             const QStringList& specs, Progress& progress, QString& error);
    // "Záloha nebyla provedena !" with the packer's reason and the databases that failed.
    void sayNotDone(const QString& zipError, const QStringList& failures);
    QDate today() const;

    TDM1& dm_;
    DialogService& dialogs_;
    StatusReporter& status_;
    QDate today_;
};
