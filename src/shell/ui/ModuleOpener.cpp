/*
 * Opens the list windows (TDataPohled0) of catalogue views, keeping at most one modeless window
 * per view name in windows_. It also registers menu handlers that open them. Each window gets the
 * view record from the catalogue and an environment from the factory given to the constructor;
 * programEnv() builds that environment from the program's globals. The pick functions show a view
 * modally in choice mode (Rezim 1) and return the chosen key (Vybrano), after optionally adjusting
 * the record's select and parameters. closeAll(), also run by the destructor, closes and deletes
 * the held windows.
 */
#include "shell/ui/ModuleOpener.h"

#include <QWidget>

#include "core/DataViewCatalogue.h"
#include "core/ProfilIni.h"
#include "core/ProgramState.h"
#include "core/TDM1.h"
#include "platform/dialogs/DialogService.h"
#include "shell/LookupServices.h"
#include "shell/MenuDispatcher.h"
#include "shell/Tobj_user.h"
#include "shell/ui/TDataPohled0.h"
#include "shell/ui/TFDialog_ACCESS.h"
#include "shell/ui/TFmain.h"

ModuleOpener::ModuleOpener(DataViewCatalogue& catalogue, EnvFactory env, QWidget* owner)
    : QObject(owner), catalogue_(catalogue), env_(std::move(env)), owner_(owner) {}

ModuleOpener::~ModuleOpener() { closeAll(); }

ListWindowEnv ModuleOpener::programEnv() {
    ListWindowEnv e;
    // Each global is optional: a missing DM1, Fmain or Obj_user leaves those fields at their
    // defaults.
    if (DM1) {
        e.firm = &DM1->Database_firma;
        e.system = &DM1->Database_system;
        e.tx = &DM1->IBTransaction1;
    }
    if (Fmain) e.counters = Fmain->syI();
    if (Obj_user) {
        e.userId = Obj_user->ID_uzivatele;
        e.userName = Obj_user->Jmeno;
        e.supervisor = Obj_user->Supervisor;
    }
    e.costCentre = Akt_program.stred;
    e.profile = Ini_uzivatel.get();
    // Confirmation goes through the main window when it exists, otherwise through the standalone
    // access dialog.
    e.confirmCode = [](const QString& warning) {
        if (Fmain) return Fmain->PotvrzeniKodem(warning) == DialogButton::Ok;
        return TFDialog_ACCESS::PotvrzeniKodem(warning);
    };
    return e;
}

TDataPohled0* ModuleOpener::create(const QString& view, const Tdatapohled& record, QWidget* owner) {
    // A class registered for the view name in classes_ builds the window; otherwise the generic
    // TDataPohled0 serves.
    auto it = classes_.constFind(view);
    if (it != classes_.constEnd()) return it.value()(env_(), record, owner);
    return new TDataPohled0(env_(), record, owner);
}

TDataPohled0* ModuleOpener::open(const QString& view, bool freeOnClose) {
    // operator[] inserts a null pointer for a view not seen before, so the test below creates its
    // window.
    QPointer<TDataPohled0>& w = windows_[view];
    // A window is rebuilt when it was deleted (the QPointer is null) or its Zije flag is false;
    // otherwise the existing one is only brought forward, and freeOnClose is applied only to a new
    // window.
    if (w.isNull() || !w->Zije) {
        w = create(view, catalogue_.Datapohled(view), owner_);
        w->Uvolnit_pri_zavreni = freeOnClose;
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void ModuleOpener::closeAll() {
    for (QPointer<TDataPohled0>& w : windows_) {
        if (w.isNull()) continue;
        // close() lets the window run its own closing first; the explicit delete then frees it.
        // Entries already deleted are null and skipped.
        w->close();
        delete w.data();
    }
    windows_.clear();
}

void ModuleOpener::registerHandlers(MenuDispatcher& dispatcher) {
    for (const ModuleOpening::Module& m : ModuleOpening::modules()) {
        const QString action = QString::fromLatin1(m.action);
        // An action that already has a handler keeps it, so handlers registered before this call
        // take precedence.
        if (dispatcher.hasHandler(action)) continue;
        const QString view = QString::fromLatin1(m.view);
        const bool freeOnClose = m.freeOnClose;
        dispatcher.registerHandler(action, [this, view, freeOnClose] { open(view, freeOnClose); });
    }
    for (const ModuleOpening::DocumentItem& d : ModuleOpening::documentItems()) {
        const QString action = QString::fromLatin1(d.action);
        if (dispatcher.hasHandler(action)) continue;
        const QString kind = QString::fromLatin1(d.kind);
        dispatcher.registerHandler(action, [this, kind] { ZobrazSeznamDokladu(kind); });
    }
    // Yields the actions mnu_prpClick and mnu_prvClick; kind points to a string literal, so
    // capturing the pointer by value stays valid.
    for (const char* kind : {"PRP", "PRV"}) {
        const QString action = QStringLiteral("mnu_%1Click").arg(QString::fromLatin1(kind).toLower());
        if (!dispatcher.hasHandler(action))
            dispatcher.registerHandler(action, [this, kind] { openTransfer(QString::fromLatin1(kind)); });
    }
}

bool ModuleOpener::ZobrazSeznamDokladu(const QString& kind) {
    // The status callback is optional; each message is dropped when none is set.
    const auto status = [this](const QString& text) {
        if (status_) status_(text);
    };
    status(QStringLiteral("Seznam dokladů dokladové řady ") + kind);
    // prepareLineParams fills lineParams_ for the kind first; the view opens only when that
    // succeeds and the catalogue knows the kind. The status line is cleared afterwards in both
    // cases.
    const bool known = ModuleOpening::prepareLineParams(kind, lineParams_) && catalogue_.contains(kind);
    if (known) open(kind, false);
    else status(QStringLiteral("Tento typ dokladu není dosud implementován..."));
    status(QString());
    return known;
}

bool ModuleOpener::openTransfer(const QString& kind) {
    // With no cost-centre counter, or a count of 1 or less, the transfer callback gets false and
    // no list opens; a count of 2 opens the document list of the kind.
    const bool several = costCentres_ && costCentres_() > 1;
    if (!several) {
        if (transfers_) transfers_(false);
        return false;
    }
    return ZobrazSeznamDokladu(kind);
}

QString ModuleOpener::pick(const QString& view, const std::function<void(Tdatapohled&)>& adjust) {
    Tdatapohled record = catalogue_.Datapohled(view);
    if (adjust) adjust(record);
    // Rezim is set after adjust, so no adjustment can switch off choice mode.
    record.Rezim = 1;
    // The window is owned here and deleted on return, after its chosen key is copied out.
    std::unique_ptr<TDataPohled0> w(create(view, record, owner_));
    if (beforePickShown) beforePickShown(*w);
    w->exec();
    return w->Datapohled().Vybrano;
}

QString ModuleOpener::pickWithModuleWindow(const QString& view) {
    QPointer<TDataPohled0>& w = windows_[view];
    // A module window shown modeless cannot turn modal: it is left alone and a new one serves.
    if (w.isNull() || !w->Zije || w->isVisible()) {
        // A visible module window leaves the choice to a throwaway window from pick(); a dead one
        // is replaced in windows_ and kept after the choice.
        if (!w.isNull() && w->isVisible()) return pick(view);
        w = create(view, catalogue_.Datapohled(view), owner_);
    }
    w->Datapohled().Rezim = 1;
    if (beforePickShown) beforePickShown(*w);
    w->exec();
    // Back to Rezim 0, so that a later open() of the same view shows a normal module window.
    w->Datapohled().Rezim = 0;
    return w->Datapohled().Vybrano;
}

QString ModuleOpener::VyberJPohyby(const QString& type) {
    return pick(QStringLiteral("JPOHYBY"), [&](Tdatapohled& v) {
        // An empty type keeps the view's own select from the catalogue.
        if (type.isEmpty()) return;
        v.SQL_select = QStringLiteral("Select * from JPOHYBY where ( TYP = :TYP)");
        v.Parametry.insert(QStringLiteral("TYP"), type);
    });
}

QString ModuleOpener::VyberVztah(const QString& condition) {
    // The condition is a view's own text (its Podminka), never the user's.
    return pick(QStringLiteral("VZTAH"), [&](Tdatapohled& v) {
        v.SQL_select = condition.isEmpty()
                           ? QStringLiteral("Select * from VZTAH order by ID")
                           : QStringLiteral("Select * from VZTAH where (") + condition + QStringLiteral(") order by ID");
    });
}

QString ModuleOpener::VyberUcet(const QString& prefix) {
    return pick(QStringLiteral("OSNOVA"), [&](Tdatapohled& v) {
        if (prefix.isEmpty()) return;
        v.SQL_select = QStringLiteral("Select * from OSNOVA where ID like :PREFIX order by ID");
        // The prefix gets a trailing %, so "31" matches every account ID starting with 31.
        v.Parametry.insert(QStringLiteral("PREFIX"), prefix + QLatin1Char('%'));
    });
}

QString ModuleOpener::VyberDoklad(const QString& kind, QString& description) {
    description.clear();
    const ListWindowEnv env = env_();
    const QString key = pick(QStringLiteral("DOKLADY"), [&](Tdatapohled& v) {
        v.Zakazane_akce = QStringLiteral("OKZJDTSF");
        // PHO lists every document of the type in the cost centre; other kinds keep only those
        // whose paid amount differs from the total or is null.
        v.SQL_select = kind == QLatin1String("PHO")
                           ? QStringLiteral("Select * from DOKLADY where (doklad_typ=:DOKLAD_TYP) and (stred=:STRED) "
                                            "order by CISLO_DOKLADU")
                           : QStringLiteral("Select * from DOKLADY where (doklad_typ=:DOKLAD_TYP) and (stred=:STRED) "
                                            " and ((uhrazeno_kc<>celkemkc) or (uhrazeno_kc is null)) order by "
                                            "CISLO_DOKLADU");
        v.Parametry.insert(QStringLiteral("DOKLAD_TYP"), kind);
        v.Parametry.insert(QStringLiteral("STRED"), env.costCentre);
        v.Kod_nahradni = kind;
        v.Pole_pozice = QStringLiteral("CISLO_DOKLADU");
    });
    // The description is looked up only when q_doklady is available; otherwise it stays empty as
    // cleared at the top.
    if (DM1 && DM1->isAvailable(QStringLiteral("q_doklady")))
        description = LookupServices::PositionDocument(DM1->dataset(QStringLiteral("q_doklady")), kind,
                                                       env.costCentre, key);
    // The shared transaction, when active, is committed with retaining after the choice and the
    // lookup.
    if (env.tx && env.tx->isActive()) env.tx->commitRetaining();
    return key;
}
