/*
 * Logs the program into one firm's database for one accounting year. `login_firma` validates the
 * year and the firm ID and reads the firm's row from the system database. It then checks the
 * database file, creating it when missing, brings its structure up to date and switches the firm
 * connection to it. Only after the switch succeeds does it write the firm into the global program
 * state, the report variables and the main window. After that it points the lock and store objects
 * at the new database, loads the firm profile file and loads today's VAT rates. `SetCostCentre`
 * later changes the cost centre and reopens the datasets that depend on it.
 */
#include "core/login/FirmLogin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/catalogue/TZamek.h"
#include "core/dbhelpers/TSyI.h"
#include "core/files/ProfilIni.h"
#include "core/files/RestoreSwap.h"
#include "core/login/PromenneSestav.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/MainWindowLink.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "core/structure/DatabaseStructure.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Checked only for remote paths, where whether the file exists cannot be tested locally.
constexpr long kIoError = 335544344;  // isc_io_error: the file could not be opened

// The settings every DatabaseStructure in this class is built with, read from the global program
// state at each call.
DatabaseStructureSettings structureSettings() {
    return {Akt_program.sqldir, Akt_program.dumpdir, Akt_program.dbuser, Akt_program.dbpassword};
}

// Values are trimmed, so a padded value such as "T " still compares equal to "T".
QString text(const db::Query& q, const char* column) {
    return q.value(QString::fromLatin1(column)).trimmed();
}

}  // namespace

// The catalogue lambda reads the cost centre and store from the global state when it runs, not
// when the object is built.
FirmLogin::FirmLogin(TDM1& dm, DialogService& dialogs)
    : dm_(dm),
      dialogs_(dialogs),
      rebuildCatalogue_([] { DataViews().InitDataViews(Akt_program.stred, Akt_program.sklad); }) {}

// Refuses empty IDs, path separators, colons and any "..", even one inside a name such as "a..b".
// Example: "../x" is refused.
bool FirmLogin::isSafeFirmId(const QString& firm) {
    const QString id = firm.trimmed();
    return !id.isEmpty() && !id.contains(u'/') && !id.contains(u'\\') && !id.contains(u':') &&
           !id.contains(QStringLiteral(".."));
}

// The data folder is joined without adding a separator, so it must already end in one. Example:
// firm "ABC" and year "2024" give "<datadir>ABC-2024.gdb".
QString FirmLogin::firmDatabasePath(const QString& firm, const QString& year) {
    return Akt_program.datadir + firm + u'-' + year + QStringLiteral(".gdb");
}

// Example: account "123456" and bank "0800" give "123456 / 0800". With SS "77" they give "123456 /
// 0800 SS:77".
QString FirmLogin::accountText(const QString& account, const QString& bankCode, const QString& ss) {
    QString t = account + QStringLiteral(" / ") + bankCode;
    if (!ss.isEmpty()) t += QStringLiteral(" SS:") + ss;
    return t;
}

// The firm's master data as read from FIRMY, applied only once its database is open.
struct FirmLogin::FirmRecord {
    // Sixteen texts taken in order as report variables 0 to 15. The last two are fixed labels, not
    // columns.
    QStringList header;  // report variables 0 to 15
    QString name, ico, dic;
    bool jucto = false;
};

// Order matters: validation, reading the firm, preparing the file and switching the connection all
// come before any global state changes. A failure at any of these steps returns false with the
// previous firm still in place.
bool FirmLogin::login_firma(const QString& firm, const QString& year) {
    damagedFile_.clear();
    bool ok = false;
    // Whitespace around the year is allowed. " 2024 " passes, while "0", "-1" and "20x4" are
    // refused.
    const int yearNumber = year.trimmed().toInt(&ok);
    if (!ok || yearNumber <= 0) {
        dialogs_.error(QStringLiteral("Neplatný rok účetního období: %1").arg(year));
        return false;
    }
    // The firm ID names the database file: one that would lead out of the data folder is
    // not opened.
    if (!isSafeFirmId(firm)) {
        dialogs_.error(QStringLiteral("Neplatné ID firmy: %1").arg(firm));
        return false;
    }
    // Nothing of the firm that is open changes until the new database is ready and open:
    // a switch that fails leaves the open firm, its state and its report variables as
    // they were.
    const std::optional<FirmRecord> record = readFirm(firm);
    // The reason has already been shown to the user.
    if (!record) return false;
    const QString y = year.trimmed();
    const QString path = firmDatabasePath(firm, y);
    // Preparation leaves the open firm's connection alone unless it is this same file. The old
    // firm stays attached until `switchTo` replaces it.
    if (!prepareFirmDatabase(path) || !switchTo(path)) return false;

    applyFirm(firm, y, *record);
    MainWindowLink& window = MainWindowLink::instance();
    // Runs only after the new database is connected.
    runSystemTablesImport();
    window.showDatabaseName(path);
    countCostCentres();

    // The lock and store objects are optional; each is pointed at the new database only when it is
    // set.
    if (locks_ != nullptr) locks_->SetDatabase(dm_.Database_firma);
    // The firm ID can be put into this path because `isSafeFirmId` has already refused separators
    // and "..".
    Akt_program.inifirma = JoinPath(
        Akt_program.basedir, QStringLiteral("Profily/_firma_") + firm + QStringLiteral(".ini"));
    // The previous firm's profile object is replaced, not saved.
    Ini_firma = std::make_unique<IniFile>(Akt_program.inifirma);
    if (store_ != nullptr) store_->SetDatabase(dm_.Database_firma);
    // Rates come last, once the VAT object can be pointed at the new connection.
    loadTodayRates();
    return true;
}

// No try here: a db::Error from the query passes through `login_firma` to its caller.
std::optional<FirmLogin::FirmRecord> FirmLogin::readFirm(const QString& firm) {
    dm_.IBTransaction1.ensureStarted();
    db::Query q(dm_.Database_system, dm_.IBTransaction1);
    q.setSql(QStringLiteral("select * from FIRMY where ID = :ID"));
    q.setParam(QStringLiteral("ID"), firm);
    q.execute();
    // No matching row means the firm is unknown. The user is told, and no record is returned.
    if (!q.next()) {
        dialogs_.error(QStringLiteral("Firma \"%1\" není v seznamu firem - přihlášení do firmy "
                                      "nelze provést.")
                           .arg(firm));
        return std::nullopt;
    }
    FirmRecord r;
    r.header = QStringList{text(q, "NAZEV"),
                           text(q, "ULICE"),
                           text(q, "MESTO"),
                           text(q, "PSC"),
                           text(q, "ICO"),
                           text(q, "DIC"),
                           accountText(text(q, "UCET_CISLO"), text(q, "KOD_BANKY"), text(q, "SS")),
                           text(q, "BANKA"),
                           text(q, "REGISTRACE"),
                           text(q, "WWW"),
                           text(q, "EMAIL"),
                           text(q, "TELEFON1"),
                           text(q, "FAX1"),
                           text(q, "NAZEV2"),
                           QStringLiteral("Jméno uživatele"),
                           QStringLiteral("Kontakt uživatele")};
    r.name = text(q, "NAZEV");
    r.ico = text(q, "ICO");
    r.dic = text(q, "DIC");
    // Only an exact "T" after trimming sets the flag; anything else, including an empty value,
    // clears it.
    r.jucto = text(q, "JUCTO") == QStringLiteral("T");
    q.close();
    return r;
}

void FirmLogin::applyFirm(const QString& firm, const QString& year, const FirmRecord& r) {
    Akt_program.firma = firm;
    Akt_program.rok = year;
    Akt_program.nazevfirmy = r.name;
    Akt_program.ico = r.ico;
    Akt_program.dic = r.dic;
    Akt_program.jucto = r.jucto;
    // Any non-empty DIC marks the firm as a VAT payer.
    Akt_program.platcedph = !r.dic.isEmpty();

    VyprazdniPromenneSestav();
    // Header text i becomes report variable i.
    for (int i = 0; i < r.header.size(); ++i) NastavPromennouSestavy(i, r.header.at(i));
    NastavPromennouSestavy(PromenneIndex::Mena, QStringLiteral("Kč"));
    NastavPromennouSestavy(PromenneIndex::Rok, year);
    NastavPromennouSestavy(PromenneIndex::Stredisko, Akt_program.stred);
    NastavPromennouSestavy(PromenneIndex::Sklad, Akt_program.sklad);
    NastavPromennouSestavy(PromenneIndex::Filtry, QStringLiteral("Filtry sestavy"));
    NastavPromennouSestavy(PromenneIndex::NazevSestavy, QStringLiteral("Název sestavy"));

    MainWindowLink& window = MainWindowLink::instance();
    window.showPanel(MainWindowLink::PanelFirma, firm);
    window.showPanel(MainWindowLink::PanelRok, year);
}

// Order: the transaction is restarted and committed, the VAT object drops the connection, and only
// then does the attachment go.
void FirmLogin::closeFirmDatabase() {
    // The datasets of the old firm are dropped before its attachment goes.
    dm_.restartTransaction();
    if (dm_.IBTransaction1.isActive()) dm_.IBTransaction1.commit();
    Obj_dph().forget();
    dm_.Database_firma.disconnect();
}

// connect may throw db::Error. The transaction is restarted only on a connection that succeeded.
void FirmLogin::reconnectFirm(const QString& path) {
    dm_.Database_firma.connect(ProgramConnectParams(path));
    dm_.restartTransaction();
}

// Paths are compared as strings, so the same file spelled another way counts as not open.
bool FirmLogin::isOpen(const QString& path) const {
    return dm_.Database_firma.isConnected() && dm_.Database_firma.path() == path;
}

QString FirmLogin::restoreHint() {
    return QStringLiteral("Obnovte prosím databázi firmy ze zálohy (Soubor / Zálohy dat "
                          "(lokálně) / Obnova dat ze zálohy); obnovu může provést jen "
                          "supervizor.");
}

// Only local files that exist are inspected. Remote or missing paths, and the Whole and Unknown
// verdicts, give an empty text, which leaves those cases to the trial connection.
QString FirmLogin::damagedFileFault(const QString& path) {
    if (ProgramConnectParams(path).isRemote() || !QFileInfo::exists(path)) return {};
    const db::DatabaseFile file = db::DatabaseFile::check(path);
    const QString notOpened = QStringLiteral("\nFirma nebyla otevřena a do souboru se nic nezapsalo.\n");
    switch (file.verdict) {
    case db::DatabaseFile::Verdict::NotADatabase:
        return QStringLiteral("Soubor %1 není databáze firmy\n(je prázdný, příliš krátký nebo jiného "
                              "druhu).")
                   .arg(path) +
               notOpened + restoreHint();
    case db::DatabaseFile::Verdict::Cut:
        return QStringLiteral("Soubor databáze firmy %1 je poškozený:\nje kratší, než databáze "
                              "potřebuje (%2 z %3 stránek), chybí mu konec - například po "
                              "přerušeném kopírování nebo na zaplněném disku.")
                   .arg(path)
                   .arg(file.pagesInFile)
                   .arg(file.pagesTaken) +
               notOpened + restoreHint();
    case db::DatabaseFile::Verdict::Damaged:
        return QStringLiteral("Soubor databáze firmy %1 je poškozený:\nstránka s přehledem obsazených "
                              "stránek databáze je přepsaná nebo vynulovaná.")
                   .arg(path) +
               notOpened + restoreHint();
    case db::DatabaseFile::Verdict::Whole:
    case db::DatabaseFile::Verdict::Unknown:
        break;
    }
    return {};
}

bool FirmLogin::prepareFirmDatabase(const QString& path) {
    // A path that is already open skips the file checks and goes straight to the version check.
    if (!isOpen(path)) {
        // A damaged file is refused before the engine opens it: the engine writes into every
        // file it opens and grows a cut one back, which then fails only later, page by page.
        if (const QString fault = damagedFileFault(path); !fault.isEmpty()) {
            // `damagedFile_` names the file that was refused; each `login_firma` clears it first.
            damagedFile_ = path;
            dialogs_.error(fault);
            return false;
        }
        try {
            // A separate short-lived connection that ends with this block, so the program's firm
            // connection is untouched.
            db::Database trial;
            trial.connect(ProgramConnectParams(path));
            if (DatabaseStructure::isSystemDatabase(trial)) {
                damagedFile_ = path;
                dialogs_.error(QStringLiteral("Soubor %1 není databáze firmy,\nale systémová databáze "
                                              "programu (seznam firem, uživatelé, sestavy).\nFirma "
                                              "nebyla otevřena.\n")
                                   .arg(path) +
                               restoreHint());
                return false;
            }
        } catch (const db::Error& e) {
            // Only a database that is not there is created; anything else is reported, so a
            // broken network or a locked file never leads to an empty new database.
            const bool missing = ProgramConnectParams(path).isRemote() ? e.hasCode(kIoError)
                                                                       : !QFileInfo::exists(path);
            if (!missing) {
                dialogs_.error(QStringLiteral("Databázi firmy nelze otevřít:\n%1\n\nJe-li soubor "
                                              "poškozený, nepoužívejte jej.\n")
                                   .arg(path) +
                               restoreHint() + QStringLiteral("\n\n") + e.message());
                return false;
            }
            // Files of an interrupted restore or upgrade beside it: the firm is there, only
            // set aside.
            if (RestoreSwap::hasRestoreLeftovers(path) || DatabaseStructure::hasUpgradeLeftovers(path)) {
                dialogs_.error(QStringLiteral("Databáze firmy %1 chybí, ale vedle ní leží soubory "
                                              "nedokončené obnovy dat nebo konverze (*.obnova, "
                                              "*.pred-obnovou-*, *.pred-upgradem, *.chybny-upgrade). "
                                              "Nová prázdná databáze se nezaloží; obraťte se "
                                              "prosím na správce.")
                                   .arg(path));
                return false;
            }
            // A new database still goes through the version check below.
            if (!createFirmDatabase(path)) return false;
        }
    }
    return bringStructureUpToDate(path);
}

bool FirmLogin::switchTo(const QString& path) {
    // Already connected to this file: nothing to switch.
    if (isOpen(path)) return true;
    const QString previous =
        dm_.Database_firma.isConnected() ? dm_.Database_firma.path() : QString();
    // Runs even when nothing is connected, so the transaction is always restarted before the new
    // connection.
    closeFirmDatabase();
    try {
        reconnectFirm(path);
        return true;
    } catch (const db::Error& e) {
        dialogs_.error(
            QStringLiteral("Databázi firmy nelze otevřít:\n%1\n\n%2").arg(path, e.message()));
    }
    // On failure the previously open firm is connected again, or only the transaction is restarted
    // when there was none.
    reopen(previous);
    return false;
}

// The VAT object is pointed at the connection again because `closeFirmDatabase` made it forget the
// old one. A reconnect that fails is reported, and the transaction is still restarted.
void FirmLogin::reopen(const QString& previous) {
    try {
        if (!previous.isEmpty()) {
            reconnectFirm(previous);
            Obj_dph().SetDatabase(dm_.Database_firma, dm_.IBTransaction1);
            return;
        }
    } catch (const db::Error& e) {
        dialogs_.error(QStringLiteral("Databázi firmy nelze znovu otevřít:\n%1\n\n%2")
                           .arg(previous, e.message()));
    }
    dm_.restartTransaction();
}

bool FirmLogin::createFirmDatabase(const QString& path) {
    DatabaseStructure structure(structureSettings(), dialogs_, progress_,
                                &MainWindowLink::instance());
    try {
        structure.CreateFirmDatabase(path);
        return true;
    } catch (const db::Error& e) {
        dialogs_.error(QStringLiteral("FIRMA.MET Nezadařilo se založit novou databázi...\n%1\n\n%2")
                           .arg(path, e.message()));
        return false;
    }
}

bool FirmLogin::bringStructureUpToDate(const QString& path) {
    DatabaseStructure structure(structureSettings(), dialogs_, progress_,
                                &MainWindowLink::instance());
    // The upgrade runs alone on the file: our attachment steps aside meanwhile when it is
    // this very file (a new login into the firm and year that are open).
    const bool ownFile = isOpen(path);
    try {
        // A database that is already current returns at once, without closing the program's
        // connection.
        if (structure.FirmDatabaseVersion(path) >= DatabaseStructure::FirmVersionRequired)
            return true;
        if (ownFile) closeFirmDatabase();
        const UpgradeResult result = structure.CheckFirmDatabaseVersion(path);
        if (ownFile) reopen(path);
        // Both conditions are needed: an upgrade that ran but stopped early, or ended below the
        // required version, is refused.
        if (result.complete() && result.version >= DatabaseStructure::FirmVersionRequired)
            return true;
        dialogs_.error(QStringLiteral("Databáze firmy nemá požadovanou verzi %1 (má verzi %2) - "
                                      "přihlášení do firmy nelze dokončit.\n%3")
                           .arg(DatabaseStructure::FirmVersionRequired)
                           .arg(result.version)
                           .arg(path));
    } catch (const db::Error& e) {
        // Reconnects only when the failure came after this file was closed. A failure in the first
        // version read leaves the connection as it was.
        if (ownFile && !dm_.Database_firma.isConnected()) reopen(path);
        dialogs_.error(
            QStringLiteral("Nelze ověřit verzi databáze firmy:\n%1\n\n%2").arg(path, e.message()));
    }
    return false;
}

void FirmLogin::runSystemTablesImport() {
    const QString marker = JoinPath(Akt_program.exedir, QStringLiteral("ImpSestavy/UPDATE.NOW"));
    // Skipped when no import function is set or the marker file is absent.
    if (!importSystemTables_ || !QFileInfo::exists(marker)) return;
    dialogs_.showMessage(QStringLiteral("Nyní bude provedena automatická aktualizace sestav"));
    // The marker is removed only when the import reports success, so a failed import is offered
    // again at the next login.
    if (importSystemTables_()) QFile::remove(marker);
}

void FirmLogin::countCostCentres() {
    int count = 0;
    try {
        db::Query q(dm_.Database_firma, dm_.IBTransaction1);
        q.setSql(QStringLiteral("select count(*) from STRED"));
        q.execute();
        if (q.next()) count = int(q.value(0).toInt());
        q.close();
    } catch (const db::Error&) {
        // Any database error counts as no cost centres, which leaves the main window in
        // single-centre mode.
        count = 0;
    }
    // Only a count above one switches on several cost centres.
    MainWindowLink::instance().setSeveralCostCentres(count > 1);
}

void FirmLogin::loadTodayRates() {
    Obj_dph().SetDatabase(dm_.Database_firma, dm_.IBTransaction1);
    try {
        // A valid `today_` overrides the current date.
        NactiDnesniSazby(today_.isValid() ? today_ : QDate::currentDate());
        NastavPromennouSestavy(PromenneIndex::Sazba1, Akt_sazba1_s + u'%');
        NastavPromennouSestavy(PromenneIndex::Sazba2, Akt_sazba2_s + u'%');
    } catch (const Tobj_dph::MissingRate&) {
        // The firm stays usable; the rate texts stay empty, so nothing is computed with a
        // rate that does not exist.
        Akt_sazby_s.clear();
        dialogs_.error(Tobj_dph::MissingRate::text());
    } catch (const db::Error& e) {
        // A database error is handled like a missing rate: the rate texts are emptied and the
        // error's message is shown with the missing-rate text.
        Akt_sazby_s.clear();
        dialogs_.error(Tobj_dph::MissingRate::text() + u'\n' + e.message());
    }
}

void FirmLogin::SetCostCentre(const QString& centre) {
    MainWindowLink::instance().showPanel(MainWindowLink::PanelStredisko, centre);
    Akt_program.stred = centre;
    // Changing the cost centre always resets the store to "0".
    Akt_program.sklad = QStringLiteral("0");
    // Called after the globals change, because the catalogue lambda reads them.
    if (rebuildCatalogue_) rebuildCatalogue_();
    NastavPromennouSestavy(PromenneIndex::Rok, Akt_program.rok);
    NastavPromennouSestavy(PromenneIndex::Stredisko, centre);
    NastavPromennouSestavy(PromenneIndex::Sklad, Akt_program.sklad);
    // Without a firm connection only the globals and report variables change.
    if (!dm_.Database_firma.isConnected()) return;

    db::Dataset& adresar = dm_.dataset(QStringLiteral("q_adresar"));
    // Each dataset is closed before its SQL and parameters change and is then reopened for the new
    // centre.
    adresar.close();
    adresar.setParamCheck(true);
    adresar.setSelectSql(QStringLiteral("select * from ADRESAR where STRED = :STRED order by ID"));
    adresar.setParam(QStringLiteral("STRED"), centre);
    adresar.open();
    db::Dataset& cenik = dm_.dataset(QStringLiteral("Q_cenik"));
    cenik.close();
    cenik.setParamCheck(true);
    cenik.setSelectSql(QStringLiteral(
        "select * from CENIK where STRED = :STRED and ID_SKLAD = :SKLAD order by ID"));
    cenik.setParam(QStringLiteral("STRED"), centre);
    cenik.setParam(QStringLiteral("SKLAD"), Akt_program.sklad);
    cenik.open();
}
