#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class DialogService;
class FirmLogin;
class StatusReporter;
class TDM1;

// "Obnova dat ze zálohy": puts the databases of a backup archive back in place. Each
// DATA/<name>.fbk of the archive is restored by Firebird into a new file beside the live
// <name>.gdb; only when every restore succeeded and no other program is attached, the
// program's own connections are closed, each live file is kept as
// "<name>.gdb.pred-obnovou-<time>" and the new file takes its name; then the system database
// and the firm are opened again (FirmLogin::login_firma). Databases on a server are not
// replaced from here: the message says which backup file belongs in place of which database.
// The caller has checked the supervisor and the confirmation code.
class DataRestore {
public:
    DataRestore(TDM1& dm, FirmLogin& login, DialogService& dialogs, StatusReporter& status);

    // True when the databases were replaced and the firm is open again.
    bool Restore(const QString& archive);

    // The live database a DATA/<name>.fbk entry belongs to: <datadir><name>.gdb; "" for any
    // other entry.
    static QString databaseFor(const QString& entryName);
    void setNow(const QDateTime& now) { now_ = now; }

private:
    bool reopen();

    TDM1& dm_;
    FirmLogin& login_;
    DialogService& dialogs_;
    StatusReporter& status_;
    QDateTime now_;
};
