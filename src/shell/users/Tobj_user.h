#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "shell/mainwindow/MenuDispatcher.h"

class DialogService;
class FirmLogin;
class MainMenuState;
class PasswordChange;
class TDM1;

// The logged-in user: login against UZIVATEL of the system database, the rights letters
// applied to the main menu, the user profile, the forced password change, and the firm,
// year and cost centre the login opens. Also the checks that actions changing users,
// rights or stored SQL make before they run.
class Tobj_user {
public:
    struct Credentials {
        QString jmeno;
        QString heslo;
    };
    enum class Outcome {
        None,
        LoggedIn,
        Cancelled,
        SystemDatabaseUnavailable,
        UnknownUser,
        WrongPassword,
        FirmNotOpened,
    };
    // Shows the login dialog with the sorted names; nothing when cancelled.
    using AskLogin = std::function<std::optional<Credentials>(const QStringList& names)>;
    // Shows the password dialog over the change until it is stored (true) or cancelled.
    using AskPasswordChange = std::function<bool(PasswordChange& change)>;

    Tobj_user(TDM1& dm, DialogService& dialogs, MainMenuState& menu, FirmLogin& firms);

    void setLoginPrompt(AskLogin ask) { askLogin_ = std::move(ask); }
    void setPasswordPrompt(AskPasswordChange ask) { askPassword_ = std::move(ask); }

    // True when the user is logged in and the firm and year are open. A database error is
    // shown and ends the login with false.
    bool Login();
    Outcome lastOutcome() const { return outcome_; }
    bool isLoggedIn() const { return outcome_ == Outcome::LoggedIn; }
    MenuAccess access(bool busy = false) const;

    // After a login whose firm file was refused as damaged, a supervisor is asked whether
    // to restore the data from a backup now; `restore` runs the restore (true when done) and
    // the firm is then opened again. True when the firm is open in the end; false at once for
    // any other outcome and for a user who is not a supervisor.
    bool restoreDamagedFirm(const std::function<bool()>& restore);
    static QString restoreQuestion() { return QStringLiteral("Obnovit data ze zálohy nyní?"); }

    // Actions that only a supervisor may take: changing rights letters or the supervisor
    // flag, changing stored SQL (reports, filters, code lists), restoring data. Shows the
    // refusal otherwise. A supervisor whose password was accepted qualifies also when the
    // firm did not open (a damaged firm file is restored that way).
    bool requireSupervisor();
    // A user may change his own password; anyone else's only a supervisor.
    bool mayChangePasswordOf(const QString& userId) const;
    // Sets a user's password without the old one (the users list): a supervisor's action,
    // refused with a message to anyone else. Users change their own through PasswordChange.
    bool SetPasswordOf(const QString& userId, const QString& password, bool mustChange);

    // The firm and year the user chose are stored in the user's record, so the next login
    // opens them. In a unit of work of its own; false with the error shown when it failed.
    bool rememberFirm(const QString& firm, const QString& year);

    // The status-bar text of the user: the name, a supervisor's between ">" and "<".
    static QString statusText(const QString& jmeno, bool supervisor);
    // The user profile path: basedir + "Profily/" + the name made safe as a file name.
    static QString profilePath(const QString& jmeno);
    static QString systemDatabaseText() {
        return QStringLiteral(
            "MNU_PRIHLASENI: neni možno otevřít systémovou databázi dm1.database_system.open");
    }

    QString ID_uzivatele;
    QString Jmeno;
    QString Stanice;  // ID + " " + the machine tag: owner text of edit locks
    QString Moduly;
    QString Profil;
    bool Supervisor = false;

private:
    bool systemDatabaseReady();
    QStringList userNames();
    bool finish(const Credentials& typed);
    // Opens the firm, year and cost centre of the user's record read at the login.
    bool openFirm();
    void clear();

    TDM1& dm_;
    DialogService& dialogs_;
    MainMenuState& menu_;
    FirmLogin& firms_;
    AskLogin askLogin_;
    AskPasswordChange askPassword_;
    Outcome outcome_ = Outcome::None;
    QString firm_, year_, centre_;
};

// The program-wide user object, created with the main window.
extern Tobj_user* Obj_user;
