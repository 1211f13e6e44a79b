/*
 * Opens the module list windows of the main menu and keeps one window per view key in windows_, so
 * two menu items naming the same view share a window. registerHandlers binds the menu ids of
 * ModuleOpening's tables to open(), the document lists, the firm, year and cost-centre choices,
 * the code lists and the transfers. The pick functions run a modal list window through showPick
 * and return the chosen key. Each window takes its environment from env_ when it is created. A
 * firm or year change closes all windows before logging in, so the next open builds them for the
 * new firm.
 */
#include "shell/mainwindow/ui/ModuleOpener.h"

#include <QDate>
#include <QWidget>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dialogs/ui/TDVolba.h"
#include "core/files/ProfilIni.h"
#include "core/login/FirmLogin.h"
#include "core/startup/ProgramState.h"
#include "core/startup/StatusScope.h"
#include "core/startup/TDM1.h"
#include "platform/db/Dataset.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/LookupServices.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "shell/users/Tobj_user.h"
#include "platform/db/Error.h"
#include "shell/definitions/ui/TDP_filtry2.h"
#include "shell/definitions/ui/TDP_sestavy2.h"
#include "shell/codelists/ui/TDCiselniky.h"
#include "shell/list/ui/TDataPohled0.h"
#include "shell/list/ui/TFDialog_ACCESS.h"
#include "shell/mainwindow/ui/TFmain.h"

ModuleOpener::ModuleOpener(DataViewCatalogue& catalogue, EnvFactory env, QWidget* owner)
    : QObject(owner), catalogue_(catalogue), env_(std::move(env)), owner_(owner) {
    // program_ points at the first opener constructed and is cleared only by that opener's
    // destructor.
    if (!program_) program_ = this;
    // FILTRY and SEST get their own window classes; views without a class get the base window in
    // create().
    setWindowClass(QStringLiteral("FILTRY"), [](ListWindowEnv e, const Tdatapohled& v, QWidget* o) {
        return new TDP_filtry2(std::move(e), v, o);
    });
    setWindowClass(QStringLiteral("SEST"), [](ListWindowEnv e, const Tdatapohled& v, QWidget* o) {
        return new TDP_sestavy2(std::move(e), v, o);
    });
}

ModuleOpener::~ModuleOpener() {
    if (program_ == this) program_ = nullptr;
    closeAll();
    // codeLists_ is a guarded pointer, so if its window was already deleted this deletes null.
    delete codeLists_.data();
}

ListWindowEnv ModuleOpener::programEnv() {
    // Each part is filled only while its global exists, so a missing DM1, Fmain or Obj_user leaves
    // null pointers and empty texts.
    ListWindowEnv e;
    if (DM1) {
        e.firm = &DM1->Database_firma;
        e.system = &DM1->Database_system;
        e.tx = &DM1->IBTransaction1;
    }
    if (Fmain) e.counters = Fmain->syI();
    if (Obj_user) {
        e.userId = Obj_user->ID_uzivatele;
        e.userName = Obj_user->Jmeno;
        e.lockHolder = Obj_user->Stanice;
        e.supervisor = Obj_user->Supervisor;
    }
    e.costCentre = Akt_program.stred;
    e.catalogue = &DataViews();
    e.profile = Ini_uzivatel.get();
    // The code confirmation is asked through the main window when there is one, and otherwise
    // through TFDialog_ACCESS's own dialog.
    e.confirmCode = [](const QString& warning) {
        if (Fmain) return Fmain->PotvrzeniKodem(warning) == DialogButton::Ok;
        return TFDialog_ACCESS::PotvrzeniKodem(warning);
    };
    return e;
}

TDataPohled0* ModuleOpener::create(const QString& view, const Tdatapohled& record, QWidget* owner) {
    TDataPohled0* w = nullptr;
    auto it = classes_.constFind(view);
    if (it != classes_.constEnd()) {
        // env_() is called at every creation, so a window built after a firm change gets the
        // environment as it stands then.
        w = it.value()(env_(), record, owner);
    } else {
        // Only the base window gets forBaseWindow's disabled actions; a registered class receives
        // the record unchanged.
        w = new TDataPohled0(env_(), ModuleOpening::forBaseWindow(view, record), owner);
        // The address book and the price list offer the wipe of their rows.
        if (view == QLatin1String("ADR") || view == QLatin1String("CEN"))
            w->initItem()->setVisible(true);
    }
    w->FormCreate();
    return w;
}

Tdatapohled ModuleOpener::recordOf(const QString& view) const {
    // A view found in the catalogue, or any view that does not build its own, comes from the
    // catalogue; the rest get a bare record carrying only Kod.
    if (catalogue_.contains(view) || !ModuleOpening::buildsOwnView(view))
        return catalogue_.Datapohled(view);
    Tdatapohled own;
    own.Kod = view;
    return own;
}

TDataPohled0* ModuleOpener::open(const QString& view, bool freeOnClose, ModuleOpening::Mode mode) {
    // A window building its own view waits for its module to register it.
    if (ModuleOpening::buildsOwnView(view) && !classes_.contains(view)) return nullptr;
    // Own-view windows without a class have already returned above, so they add no entry. For a
    // new view operator[] inserts a null entry, which create() fills below.
    QPointer<TDataPohled0>& w = windows_[view];
    // A window that was deleted, or that is no longer marked Zije, is rebuilt; freeOnClose and the
    // STRED connection are set only then, so each window is connected once.
    if (w.isNull() || !w->Zije) {
        w = create(view, recordOf(view), owner_);
        w->Uvolnit_pri_zavreni = freeOnClose;
        // A cost centre added or deleted in the list changes what the menu offers.
        if (view == QLatin1String("STRED"))
            connect(w, &QDialog::finished, this, &ModuleOpener::recountCostCentres);
    }
    // Plain leaves whatever mode the window already had. Any other mode goes through the setter
    // registered for the view in modes_, and nothing happens when there is none.
    if (mode != ModuleOpening::Mode::Plain) {
        auto setter = modes_.constFind(view);
        if (setter != modes_.constEnd()) setter.value()(*w, mode);
    }
    // A window still open behind others gets no show of its own: read its rows again here,
    // so it shows what other windows wrote meanwhile (payments of documents, new rows).
    if (w->isVisible()) w->Nacti_data();
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void ModuleOpener::closeAll() {
    // The opener is disconnected before close so that finishing the STRED window does not recount
    // cost centres in the middle of the mass close.
    for (QPointer<TDataPohled0>& w : windows_) {
        if (w.isNull()) continue;
        w->disconnect(this);
        w->close();
        TDataPohled0::release(w.data());
    }
    // Clearing drops the keys as well, so every view is created anew on its next open.
    windows_.clear();
}

void ModuleOpener::registerHandlers(MenuDispatcher& dispatcher) {
    for (const ModuleOpening::Module& m : ModuleOpening::modules()) {
        const QString action = QString::fromLatin1(m.action);
        // An id the dispatcher already has is skipped, because registering it again would throw;
        // the earlier handler stays.
        if (dispatcher.hasHandler(action)) continue;
        const QString view = QString::fromLatin1(m.view);
        const bool freeOnClose = m.freeOnClose;
        const ModuleOpening::Mode mode = m.mode;
        // The lambda copies the view, flag and mode and captures this, so it calls into this
        // opener.
        dispatcher.registerHandler(action,
                                   [this, view, freeOnClose, mode] { open(view, freeOnClose, mode); });
    }
    for (const ModuleOpening::DocumentItem& d : ModuleOpening::documentItems()) {
        const QString action = QString::fromLatin1(d.action);
        if (dispatcher.hasHandler(action)) continue;
        const QString kind = QString::fromLatin1(d.kind);
        dispatcher.registerHandler(action, [this, kind] { ZobrazSeznamDokladu(kind); });
    }
    const std::pair<const char*, bool (ModuleOpener::*)()> choices[] = {
        {"mnu_volbafirmyClick", &ModuleOpener::mnu_volbafirmyClick},
        {"mnu_volbarokuClick", &ModuleOpener::mnu_volbarokuClick},
        {"mnu_volbastrediskaClick", &ModuleOpener::mnu_volbastrediskaClick},
    };
    for (const auto& [id, handler] : choices) {
        const QString action = QString::fromLatin1(id);
        if (!dispatcher.hasHandler(action))
            dispatcher.registerHandler(action, [this, h = handler] { (this->*h)(); });
    }
    if (!dispatcher.hasHandler(QStringLiteral("mnu_interniciselnikClick")))
        dispatcher.registerHandler(QStringLiteral("mnu_interniciselnikClick"),
                                   [this] { openCodeLists(); });
    for (const char* kind : {"PRP", "PRV"}) {
        // This builds "mnu_prpClick" and "mnu_prvClick". kind points at a string literal, so the
        // captured pointer stays valid.
        const QString action =
            QStringLiteral("mnu_%1Click").arg(QString::fromLatin1(kind).toLower());
        if (!dispatcher.hasHandler(action))
            dispatcher.registerHandler(action,
                                       [this, kind] { openTransfer(QString::fromLatin1(kind)); });
    }
}

bool ModuleOpener::ZobrazSeznamDokladu(const QString& kind) {
    const StatusScope status(status_, QStringLiteral("Seznam dokladů dokladové řady ") + kind);
    // prepareLineParams resets lineParams_ before the catalogue is asked, so a kind missing from
    // the catalogue still resets the defaults; a kind that is not a document resets nothing.
    const bool known =
        ModuleOpening::prepareLineParams(kind, lineParams_) && catalogue_.contains(kind);
    if (known)
        open(kind, false);
    else
        status.show(QStringLiteral("Tento typ dokladu není dosud implementován..."));
    return known;
}

bool ModuleOpener::openTransfer(const QString& kind) {
    // Without a counter, or with one cost centre or none, no list opens: transfers_ is told false
    // instead.
    const bool several = costCentres_ && costCentres_() > 1;
    if (!several) {
        if (transfers_) transfers_(false);
        return false;
    }
    return ZobrazSeznamDokladu(kind);
}

void ModuleOpener::recountCostCentres() {
    // Nothing happens unless both callbacks are set; only db::Error is caught here.
    if (!costCentres_ || !transfers_) return;
    try {
        transfers_(costCentres_() > 1);
    } catch (const db::Error&) {
        // No firm database to count in: the menu stays as the last login left it.
    }
}

TDCiselniky* ModuleOpener::openCodeLists() {
    // The window is created once and reused while it lives. Without a system database or
    // transaction nothing is created or shown, and nullptr is returned.
    if (codeLists_.isNull()) {
        const ListWindowEnv env = env_();
        if (!env.system || !env.tx) return nullptr;
        codeLists_ = new TDCiselniky(*env.system, *env.tx, DialogService::instance(), owner_);
    }
    codeLists_->show();
    codeLists_->raise();
    codeLists_->activateWindow();
    return codeLists_;
}

QString ModuleOpener::pick(const QString& view, const std::function<void(Tdatapohled&)>& adjust) {
    // Returns Vybrano as the window left it, without looking at the dialog's result, unlike
    // pickSeveral.
    return showPick(view, adjust, true)->Datapohled().Vybrano;
}

QStringList ModuleOpener::pickSeveral(const QString& view) {
    // The pick runs in Rezim 2 on the catalogue's view and returns an empty list unless the dialog
    // was accepted.
    const PickWindow w = showPick(view, {}, true, 2);
    if (w->result() != QDialog::Accepted) return {};
    return w->Datapohled().Vybrane_seznam;
}

// The window's view goes back into the catalogue, so what the user changed during the pick
// (the sort) stays for the next one; the catalogue keeps its own select and browse mode.
ModuleOpener::PickWindow ModuleOpener::showPick(const QString& view,
                                                const std::function<void(Tdatapohled&)>& adjust,
                                                bool putBack, std::uint8_t mode) {
    const Tdatapohled own = catalogue_.Datapohled(view);
    // adjust works on a copy, so the catalogue's record stays as it is during the pick.
    Tdatapohled record = own;
    if (adjust) adjust(record);
    // Rezim is set after adjust, so adjust cannot change the mode.
    record.Rezim = mode;
    PickWindow w(create(view, record, owner_));
    if (beforePickShown) beforePickShown(*w);
    w->exec();
    // With putBack false nothing goes back into the catalogue.
    if (!putBack) return w;
    Tdatapohled back = w->Datapohled();
    back.Rezim = 0;
    // The select and parameters come from the catalogue's copy, so a filter set by adjust, such as
    // VyberJPohyby's TYP, lasts only for this pick.
    back.SQL_select = own.SQL_select;
    back.Parametry = own.Parametry;
    catalogue_.putBack(view, back);
    return w;
}

QString ModuleOpener::pickWithModuleWindow(const QString& view) {
    QPointer<TDataPohled0>& w = windows_[view];
    // A module window shown modeless cannot turn modal: it is left alone and a new one serves.
    if (w.isNull() || !w->Zije || w->isVisible()) {
        // A visible window gets a separate pick window instead; a missing window, or one no longer
        // Zije, is rebuilt and kept in windows_.
        if (!w.isNull() && w->isVisible()) return pick(view);
        w = create(view, recordOf(view), owner_);
    }
    // Rezim is 1 for the modal run and goes back to 0, so the window later shown from the menu is
    // a list again.
    w->Datapohled().Rezim = 1;
    if (beforePickShown) beforePickShown(*w);
    w->exec();
    w->Datapohled().Rezim = 0;
    return w->Datapohled().Vybrano;
}

QString ModuleOpener::VyberPokladnu() {
    const QString picked = pick(QStringLiteral("POKLADNY"));
    // The data module's cash-desk query shows the desks as they are now.
    if (DM1 && DM1->isAvailable(QStringLiteral("q_pokladny"))) {
        db::Dataset& q = DM1->dataset(QStringLiteral("q_pokladny"));
        q.close();
        q.open();
    }
    const ListWindowEnv env = env_();
    // The shared transaction is committed only when it is active, and it is kept open afterwards.
    if (env.tx && env.tx->isActive()) env.tx->commitRetaining();
    return picked;
}

QString ModuleOpener::VyberJPohyby(const QString& type) {
    return pick(QStringLiteral("JPOHYBY"), [&](Tdatapohled& v) {
        // An empty type keeps the catalogue's select and parameters.
        if (type.isEmpty()) return;
        v.SQL_select = QStringLiteral("Select * from JPOHYBY where ( TYP = :TYP)");
        v.Parametry.insert(QStringLiteral("TYP"), type);
    });
}

QString ModuleOpener::VyberVztah(const QString& condition) {
    // The condition is a view's own text (its Podminka), never the user's.
    return pick(QStringLiteral("VZTAH"), [&](Tdatapohled& v) {
        // For example, a condition ID like '5%' becomes "Select * from VZTAH where (ID like '5%')
        // order by ID"; without a condition every row is listed by ID.
        v.SQL_select = condition.isEmpty() ? QStringLiteral("Select * from VZTAH order by ID")
                                           : QStringLiteral("Select * from VZTAH where (") +
                                                 condition + QStringLiteral(") order by ID");
    });
}

QString ModuleOpener::VyberUcet(const QString& prefix) {
    return pick(QStringLiteral("OSNOVA"), [&](Tdatapohled& v) {
        // For example, prefix "31" becomes the parameter "31%", which matches the accounts whose
        // ID starts with 31; an empty prefix keeps the catalogue's query.
        if (prefix.isEmpty()) return;
        v.SQL_select = QStringLiteral("Select * from OSNOVA where ID like :PREFIX order by ID");
        v.Parametry.insert(QStringLiteral("PREFIX"), prefix + QLatin1Char('%'));
    });
}

bool ModuleOpener::VyberBankovniPolozku(QString& datum, Decimal& castka, QString& vs, QString& ss,
                                        QString& popis, QString& predkontace) {
    const PickWindow w = showPick(QStringLiteral("BANKA"), {}, true);
    // The row the window stood on, whether or not it was picked.
    const ListModel& m = w->logic().model();
    const int row = w->currentRow();
    datum = m.value(row, QStringLiteral("DATUM")).toString();
    castka = m.value(row, QStringLiteral("CASTKA")).toDecimal();
    vs = m.value(row, QStringLiteral("VS")).trimmed();
    ss = m.value(row, QStringLiteral("SS")).trimmed();
    popis = m.value(row, QStringLiteral("POPIS1")).trimmed();
    predkontace = m.value(row, QStringLiteral("PREDKONTACE")).trimmed();
    // Returns true only when the window recorded a chosen key. DATUM is the one text output that
    // is not trimmed.
    return !w->Datapohled().Vybrano.isEmpty();
}

bool ModuleOpener::VyberZCiselniku(db::Database& system, db::Transaction& tx, const QString& group,
                                   const QString& preselection, const QString& shownFields,
                                   const QString& resultField, QString& result, bool countOnly) {
    db::Dataset q(system, tx);
    q.setSelectSql(QStringLiteral("Select * from ciselnik where id = :ID order by poradi"));
    q.setParam(QStringLiteral("ID"), group);
    q.open();
    // countOnly answers whether the group has at least one row, without showing any dialog.
    if (countOnly) return !q.eof();
    TDVolba volba(DialogService::instance());
    return volba.VyberDataset(QStringLiteral("Vyberte prosím..."), q, shownFields, resultField,
                              preselection, result);
}

bool ModuleOpener::VyberZTabulky(db::Database& system, db::Transaction& tx, const QString& table,
                                 const QString& preselection, const QString& field,
                                 QString& result) {
    // The table and the field must be the system database's own.
    const QString quoted = system.quotedTable(table.trimmed());
    // A table or field the system database cannot quote gives false before any query runs; the
    // same field is then both shown and returned.
    if (quoted.isEmpty() || system.quotedColumn(table.trimmed(), field.trimmed()).isEmpty())
        return false;
    db::Dataset q(system, tx);
    q.setSelectSql(QStringLiteral("Select * from ") + quoted);
    q.open();
    TDVolba volba(DialogService::instance());
    return volba.VyberDataset(QStringLiteral("Vyberte prosím..."), q, field, field, preselection,
                              result);
}

QString ModuleOpener::VyberDoklad(const QString& kind, QString& description) {
    description.clear();
    // env is read once, so the STRED filter and the description lookup use the same cost centre.
    const ListWindowEnv env = env_();
    // A local variant of the all-documents view: nothing of it goes back into the catalogue.
    const QString key = showPick(QStringLiteral("DOKLADY"), [&](Tdatapohled& v) {
        v.Zakazane_akce = QStringLiteral("OKZJDTSF");
        // PHO lists all documents of the kind in the cost centre; other kinds list only those
        // whose paid amount is null or differs from the total.
        v.SQL_select =
            kind == QLatin1String("PHO")
                ? QStringLiteral(
                      "Select * from DOKLADY where (doklad_typ=:DOKLAD_TYP) and (stred=:STRED) "
                      "order by CISLO_DOKLADU")
                : QStringLiteral(
                      "Select * from DOKLADY where (doklad_typ=:DOKLAD_TYP) and (stred=:STRED) "
                      " and ((uhrazeno_kc<>celkemkc) or (uhrazeno_kc is null)) order by "
                      "CISLO_DOKLADU");
        v.Parametry.insert(QStringLiteral("DOKLAD_TYP"), kind);
        v.Parametry.insert(QStringLiteral("STRED"), env.costCentre);
        v.Kod_nahradni = kind;
        v.Pole_pozice = QStringLiteral("CISLO_DOKLADU");
    }, false)->Datapohled().Vybrano;
    // Without q_doklady the description stays empty, as cleared at the start.
    if (DM1 && DM1->isAvailable(QStringLiteral("q_doklady")))
        description = LookupServices::PositionDocument(DM1->dataset(QStringLiteral("q_doklady")),
                                                       kind, env.costCentre, key);
    if (env.tx && env.tx->isActive()) env.tx->commitRetaining();
    return key;
}

ModuleOpener::FirmSwitch ModuleOpener::programFirmSwitch() {
    FirmSwitch s;
    // Each callback looks up its global when it is called, not when the switch is built, and gives
    // null or false while that global is missing.
    s.firms = []() -> db::Dataset* {
        return DM1 ? &DM1->dataset(QStringLiteral("T_firmy")) : nullptr;
    };
    s.centres = []() -> db::Dataset* {
        return DM1 ? &DM1->dataset(QStringLiteral("t_stred")) : nullptr;
    };
    s.login = [](const QString& firm, const QString& year) {
        return Fmain && Fmain->firmLogin() && Fmain->firmLogin()->login_firma(firm, year);
    };
    s.setCostCentre = [](const QString& centre) {
        if (Fmain && Fmain->firmLogin()) Fmain->firmLogin()->SetCostCentre(centre);
    };
    s.remember = [](const QString& firm, const QString& year) {
        if (Obj_user) Obj_user->rememberFirm(firm, year);
    };
    return s;
}

namespace {

std::optional<int> yearBound(const db::Dataset& firms, const char* column) {
    const db::Value v = firms.field(QString::fromLatin1(column));
    // A null or blank bound means no limit.
    if (v.isNull() || v.trimmed().isEmpty()) return std::nullopt;
    return int(v.toInt());
}

bool locateFirm(db::Dataset& firms, const QString& id) {
    // Reopening starts from the first row. On a match the cursor stays there for yearBound to
    // read; otherwise it ends past the last row.
    firms.close();
    firms.open();
    while (!firms.eof()) {
        // Only the dataset's ID is trimmed before the comparison.
        if (firms.field(QStringLiteral("ID")).trimmed() == id) return true;
        firms.next();
    }
    return false;
}

}  // namespace

bool ModuleOpener::mnu_volbafirmyClick() {
    db::Dataset* firms = switch_.firms ? switch_.firms() : nullptr;
    if (!firms) return false;
    // The dataset is reopened so the choice lists the firms as they are now; a cancelled choice
    // closes it again.
    firms->close();
    firms->open();
    TDVolba volba(DialogService::instance(), owner_);
    QString chosen;
    if (!volba.VyberDataset(QStringLiteral("Zvolte prosím firmu"), *firms, QStringLiteral("Nazev"),
                            QStringLiteral("ID"), QString(), chosen)) {
        firms->close();
        return false;
    }
    int year = Akt_program.rok.toInt();
    // A year of 0, which toInt gives for an empty or non-numeric rok, falls back to the calendar
    // year.
    if (year == 0) year = QDate::currentDate().year();
    // For example, year 2024 for a firm with MINOBDOBI 2019 and MAXOBDOBI 2022 becomes 2022; a
    // firm that is not found keeps the year unclamped.
    if (locateFirm(*firms, chosen))
        year = ModuleOpening::yearInRange(year, yearBound(*firms, "MINOBDOBI"),
                                          yearBound(*firms, "MAXOBDOBI"));
    firms->close();
    // Windows close before the login, so they are gone even when the login fails. The firm becomes
    // current and is remembered only after the login succeeds.
    closeAll();
    if (!switch_.login || !switch_.login(chosen, QString::number(year))) return false;
    Akt_program.firma = chosen;
    if (switch_.remember) switch_.remember(chosen, QString::number(year));
    return true;
}

bool ModuleOpener::mnu_volbarokuClick() {
    db::Dataset* firms = switch_.firms ? switch_.firms() : nullptr;
    if (!firms) return false;
    const int current = Akt_program.rok.toInt();
    std::optional<int> minYear, maxYear;
    // A firm that is not found leaves both bounds empty, and yearChoice then offers only the
    // current year.
    if (locateFirm(*firms, Akt_program.firma)) {
        minYear = yearBound(*firms, "MINOBDOBI");
        maxYear = yearBound(*firms, "MAXOBDOBI");
    }
    firms->close();
    const auto [from, to] = ModuleOpening::yearChoice(current, minYear, maxYear);
    TDVolba volba(DialogService::instance(), owner_);
    int chosen = current;
    // Cancelling, or choosing the same year, returns false without closing any window.
    if (!volba.VyberCislo(QStringLiteral("Zvolte účetní období"), from, to, current, chosen) ||
        chosen == current)
        return false;
    closeAll();
    // The login makes the year current; a login that fails leaves the open year as it was.
    if (!switch_.login || !switch_.login(Akt_program.firma, QString::number(chosen))) return false;
    if (switch_.remember) switch_.remember(Akt_program.firma, QString::number(chosen));
    return true;
}

bool ModuleOpener::mnu_volbastrediskaClick() {
    db::Dataset* centres = switch_.centres ? switch_.centres() : nullptr;
    if (!centres) return false;
    centres->close();
    centres->open();
    TDVolba volba(DialogService::instance(), owner_);
    QString chosen;
    const bool ok =
        volba.VyberDataset(QStringLiteral("Zvolte prosím středisko"), *centres,
                           QStringLiteral("Nazev;ID"), QStringLiteral("ID"), QString(), chosen);
    if (!ok) return false;
    // The catalogue is reset with Akt_program's cost centre and warehouse as they stand after
    // setCostCentre. Unlike a firm change, the windows stay open.
    if (switch_.setCostCentre) switch_.setCostCentre(chosen);
    catalogue_.InitDataViews(Akt_program.stred, Akt_program.sklad);
    // Open lists show the new cost centre at once; hidden ones follow when shown again.
    for (const QPointer<TDataPohled0>& w : std::as_const(windows_))
        if (!w.isNull() && w->isVisible()) w->Nacti_data();
    return true;
}
