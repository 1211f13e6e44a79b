/*
 * Logs a user in against UZIVATEL in the system database and opens the firm stored for that user,
 * keeping name, id, modules and supervisor flag in public fields of the global Obj_user. Login()
 * readies the database, lists names and asks for credentials through askLogin_. finish() reads the
 * row, checks the password, upgrades an old hash, applies menu rights, opens the profile, may
 * force a new password through askPassword_, then openFirm() logs into the firm. outcome_ records
 * where the sequence stopped; restoreDamagedFirm and requireSupervisor decide by it.
 */
#include "shell/users/Tobj_user.h"

#include <QDir>

#include "core/catalogue/TZamek.h"
#include "core/files/SafeFileName.h"
#include "core/login/FirmLogin.h"
#include "core/startup/IniSettings.h"
#include "core/startup/MainWindowLink.h"
#include "core/login/PasswordHash.h"
#include "core/files/ProfilIni.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/MainMenuState.h"
#include "shell/users/PasswordChange.h"

Tobj_user* Obj_user = nullptr;

namespace {

struct UserRow {
    QString id, jmeno, heslo, firma, stredisko, obdobi, moduly;
    bool supervisor = false;
    bool musiZmenit = false;
};

// Rows are ordered by ID, so when several share a name the first by ID is used. Text columns are
// trimmed; a null OBDOBI becomes empty, any other value is read as an integer and written back in
// decimal.
std::optional<UserRow> readUser(TDM1& dm, const QString& jmeno) {
    db::Query q(dm.Database_system, dm.IBTransaction1);
    q.setSql(
        QStringLiteral("select ID, JMENO, HESLO, FIRMA, STREDISKO, OBDOBI, SUPERVISOR, "
                       "MUSI_ZMENIT, MODULY from UZIVATEL where JMENO = :JMENO order by ID"));
    q.setParam(QStringLiteral("JMENO"), jmeno);
    q.execute();
    if (!q.next()) return std::nullopt;
    UserRow r;
    r.id = q.value(0).trimmed();
    r.jmeno = q.value(1).trimmed();
    r.heslo = q.value(2).trimmed();
    r.firma = q.value(3).trimmed();
    r.stredisko = q.value(4).trimmed();
    r.obdobi = q.isNull(5) ? QString() : QString::number(q.value(5).toInt());
    // A flag is true only for exactly "T" after trimming; anything else reads as false.
    r.supervisor = q.value(6).trimmed() == QStringLiteral("T");
    r.musiZmenit = q.value(7).trimmed() == QStringLiteral("T");
    r.moduly = q.value(8).trimmed();
    q.close();
    return r;
}


}  // namespace

Tobj_user::Tobj_user(TDM1& dm, DialogService& dialogs, MainMenuState& menu, FirmLogin& firms)
    : dm_(dm), dialogs_(dialogs), menu_(menu), firms_(firms) {}

QString Tobj_user::statusText(const QString& jmeno, bool supervisor) {
    // A supervisor is shown wrapped in angle brackets, e.g. ADMIN becomes ">ADMIN<".
    return supervisor ? u'>' + jmeno + u'<' : jmeno;
}

QString Tobj_user::profilePath(const QString& jmeno) {
    // The user name is escaped before it becomes a file name under Profily in the base directory.
    return JoinPath(Akt_program.basedir,
                    QStringLiteral("Profily/") + SafeFileName::escaped(jmeno) + QStringLiteral(".ini"));
}

MenuAccess Tobj_user::access(bool busy) const { return {isLoggedIn(), Moduly, Supervisor, busy}; }

void Tobj_user::clear() {
    Jmeno.clear();
    ID_uzivatele.clear();
    Moduly.clear();
    Stanice.clear();
    Supervisor = false;
    // outcome_ returns to None, so the checks of a new login do not see the previous one's result.
    outcome_ = Outcome::None;
}

bool Tobj_user::systemDatabaseReady() {
    try {
        // Connects only when not yet connected; an error in connecting or in starting the
        // transaction gives false.
        if (!dm_.Database_system.isConnected()) {
            db::ConnectParams p;
            p.path = Akt_program.datadir + QStringLiteral("System_data.gdb");
            p.user = Akt_program.dbuser;
            p.password = Akt_program.dbpassword;
            dm_.Database_system.connect(p);
        }
        dm_.IBTransaction1.ensureStarted();
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

QStringList Tobj_user::userNames() {
    db::Query q(dm_.Database_system, dm_.IBTransaction1);
    q.setSql(QStringLiteral("select JMENO from UZIVATEL where JMENO is not null order by JMENO"));
    q.execute();
    QStringList names;
    while (q.next()) names << q.value(0).trimmed();
    // Sorted again case-insensitively, so the list order ignores case whatever the database
    // collation.
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool Tobj_user::Login() {
    clear();
    // Rights are withdrawn before anything can fail, so a failed login leaves no menu of the
    // previous user open.
    menu_.withdrawRights();
    QStringList names;
    if (systemDatabaseReady()) {
        try {
            names = userNames();
        } catch (const db::Error&) {
            outcome_ = Outcome::SystemDatabaseUnavailable;
        }
    } else {
        outcome_ = Outcome::SystemDatabaseUnavailable;
    }
    if (outcome_ == Outcome::SystemDatabaseUnavailable) {
        dialogs_.error(systemDatabaseText());
        return false;
    }
    // Without an askLogin_ callback the login counts as cancelled.
    const std::optional<Credentials> typed = askLogin_ ? askLogin_(names) : std::nullopt;
    if (!typed) {
        outcome_ = Outcome::Cancelled;
        return false;
    }
    // The login runs from the main window's timer and menu: a database error ends it here.
    try {
        return finish(*typed);
    } catch (const db::Error& e) {
        // An error after openFirm set LoggedIn is blamed on the firm; an earlier one on the system
        // database.
        outcome_ = outcome_ == Outcome::LoggedIn ? Outcome::FirmNotOpened
                                                 : Outcome::SystemDatabaseUnavailable;
        dialogs_.error(e.message());
        return false;
    }
}

bool Tobj_user::finish(const Credentials& typed) {
    Jmeno = typed.jmeno;
    std::optional<UserRow> row;
    try {
        row = readUser(dm_, typed.jmeno);
    } catch (const db::Error&) {
        outcome_ = Outcome::SystemDatabaseUnavailable;
        dialogs_.error(systemDatabaseText());
        return false;
    }
    if (!row) {
        outcome_ = Outcome::UnknownUser;
        dialogs_.showMessage(QStringLiteral("Nesprávné uživatelské jméno "));
        return false;
    }
    // A wrong name and a wrong password give different messages and outcomes.
    if (!PasswordChange::matches(typed.heslo, row->heslo)) {
        outcome_ = Outcome::WrongPassword;
        dialogs_.showMessage(QStringLiteral("Špatné heslo"));
        return false;
    }
    // A non-empty stored hash that needs rehashing is rewritten from the typed password, keeping
    // the must-change flag.
    if (!row->heslo.isEmpty() && PasswordHash::needsRehash(row->heslo)) {
        try {
            PasswordChange::store(dm_.Database_system, dm_.IBTransaction1, row->id, typed.heslo,
                                  row->musiZmenit);
        } catch (const db::Error&) {
            // The old hash still opens the account; it is upgraded at a later login.
        }
    }
    Moduly = row->moduly;
    menu_.ApplyUserRights(Moduly);
    // The Profily folder is created on each login, so the profile file has a directory to live in.
    QDir().mkpath(JoinPath(Akt_program.basedir, QStringLiteral("Profily")));
    Profil = profilePath(Jmeno);
    Ini_uzivatel = std::make_unique<IniFile>(Profil);
    ID_uzivatele = row->id;
    Stanice = TZamek::holderOf(ID_uzivatele);

    // The forced change uses the login password as the old one; its result only decides the
    // confirmation message, and the login continues either way.
    if (row->musiZmenit && askPassword_) {
        PasswordChange change(dm_.Database_system, dm_.IBTransaction1, ID_uzivatele, true,
                              typed.heslo);
        if (askPassword_(change)) dialogs_.showMessage(QStringLiteral("Změna hesla provedena ..."));
    }
    Supervisor = row->supervisor;
    MainWindowLink::instance().showPanel(MainWindowLink::PanelUzivatel,
                                         statusText(Jmeno, Supervisor));
    firm_ = row->firma;
    year_ = row->obdobi;
    // A blank cost centre defaults to "000".
    centre_ = row->stredisko.isEmpty() ? QStringLiteral("000") : row->stredisko;
    return openFirm();
}

bool Tobj_user::openFirm() {
    // Logged in from here on: the firm login below may already need the user's access.
    outcome_ = Outcome::LoggedIn;
    // The cost centre is published before the firm login and set on the firm only after it
    // succeeds.
    Akt_program.stred = centre_;
    if (!firms_.login_firma(firm_, year_)) {
        outcome_ = Outcome::FirmNotOpened;
        return false;
    }
    firms_.SetCostCentre(centre_);
    ReadIni(IniPart::Modules);
    return true;
}

bool Tobj_user::restoreDamagedFirm(const std::function<bool()>& restore) {
    // Restoring is offered only after a firm failed to open with a damaged file recorded, to a
    // supervisor, and with a restore callback given.
    if (outcome_ != Outcome::FirmNotOpened || firms_.damagedFile().isEmpty() || !Supervisor ||
        !restore)
        return false;
    // The question defaults to Yes; a No or a failed restore returns false and keeps the
    // FirmNotOpened outcome.
    if (!dialogs_.ask(restoreQuestion(), DialogButton::Yes) || !restore()) return false;
    try {
        return openFirm();
    } catch (const db::Error& e) {
        outcome_ = Outcome::FirmNotOpened;
        dialogs_.error(e.message());
        return false;
    }
}

bool Tobj_user::rememberFirm(const QString& firm, const QString& year) {
    if (!isLoggedIn()) return false;
    try {
        // A unit of work with its own transaction, apart from IBTransaction1; it is committed only
        // after execute succeeds.
        db::UnitOfWork unit(dm_.Database_system);
        db::Query q(dm_.Database_system, unit.tx());
        q.setSql(QStringLiteral("update UZIVATEL set FIRMA = :FIRMA, OBDOBI = :OBDOBI where ID = :ID"));
        q.setParams({{QStringLiteral("FIRMA"), firm},
                     {QStringLiteral("OBDOBI"), year.toInt()},
                     {QStringLiteral("ID"), ID_uzivatele}});
        q.execute();
        unit.commit();
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
        return false;
    }
    return true;
}

bool Tobj_user::requireSupervisor() {
    // Also passes for a supervisor whose firm failed to open, since the user was already checked
    // by then.
    if ((isLoggedIn() || outcome_ == Outcome::FirmNotOpened) && Supervisor) return true;
    dialogs_.warning(MenuDispatcher::refusalText(MenuDispatcher::Outcome::SupervisorOnly));
    return false;
}

bool Tobj_user::mayChangePasswordOf(const QString& userId) const {
    if (!isLoggedIn()) return false;
    // Users may change their own password, compared by trimmed, case-insensitive ID; supervisors
    // may change anyone's.
    return Supervisor || userId.trimmed().compare(ID_uzivatele, Qt::CaseInsensitive) == 0;
}

bool Tobj_user::SetPasswordOf(const QString& userId, const QString& password, bool mustChange) {
    if (!(isLoggedIn() && Supervisor)) {
        dialogs_.warning(MenuDispatcher::refusalText(MenuDispatcher::Outcome::SupervisorOnly));
        return false;
    }
    // Database errors from store are not caught here and reach the caller.
    PasswordChange::store(dm_.Database_system, dm_.IBTransaction1, userId.trimmed(), password,
                          mustChange);
    return true;
}
