#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/files/FilesUtils.h"

class DialogService;
class FirmLogin;
class StatusReporter;
class TDM1;
class ZipException;

// "Obnova dat ze zálohy": puts the databases of a backup archive back in place. The archive
// is unpacked into a folder beside the live data; each firm's DATA/<name>.fbk, and the
// shared system database only when the user says so, is restored by Firebird into a new
// file beside the live <name>.gdb and checked. Only when every restore succeeded and no other
// program is attached, the program's own statements and connections are closed and the
// files are swapped through RestoreSwap (each live file kept as
// "<name>.gdb.pred-obnovou-<time>"); then the system database and the firm are opened again
// (FirmLogin::login_firma). Databases on a server are not replaced from here: the message
// says which backup file belongs in place of which database. The caller has checked the
// supervisor and the confirmation code.
class DataRestore {
public:
    DataRestore(TDM1& dm, FirmLogin& login, DialogService& dialogs, StatusReporter& status);

    // True when the databases were replaced and the firm is open again.
    bool Restore(const QString& archive);

    // The live database a DATA/<name>.fbk entry belongs to: <datadir><name>.gdb; "" for any
    // other entry.
    static QString databaseFor(const QString& entryName);
    void setNow(const QDateTime& now) { now_ = now; }

    // The question before the shared system database is restored too.
    static QString systemDatabaseWarning();
    // What the user is told when the confirmation code was not copied right.
    static QString wrongCode();
    // What the user is told when a live database file cannot be written.
    static QString unwritableLive(const QString& live);
    // What the user is told when the archive cannot be unpacked.
    static QString unreadableArchive(const QString& archive, const ZipException& e);

private:
    bool reopen();
    // Whether a program other than this one works with the live database (Locked): its
    // attachments when the engine may open it; for a file cut short or damaged (which the
    // engine would write into, and which is kept as it was), or one the engine cannot open,
    // the lock the engine of any program holds on it, or Unwritable when this program may
    // not open it for writing.
    FileUse liveUse(const QString& live);
    bool heldHere(const QString& live) const;
    // Throws db::Error when the restored file does not open as a database.
    void checkRestored(const QString& path);

    TDM1& dm_;
    FirmLogin& login_;
    DialogService& dialogs_;
    StatusReporter& status_;
    QDateTime now_;
};
