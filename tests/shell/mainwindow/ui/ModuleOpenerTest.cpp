/*
 * Widget tests for ModuleOpener, which opens TDataPohled0 list windows for catalogue views and
 * keeps one window per view. It also runs pick windows that return the chosen key, and switches
 * firm or year. The suite fills the test firm database once. Each test gets a catalogue
 * initialised for cost centre "001", a transaction over both the system and firm databases, and an
 * opener whose windows take their environment from env(). Modal pick windows and TDVolba dialogs
 * are answered by a zero-delay timer queued before the call that shows them, so it fires once the
 * modal loop runs.
 */
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/dialogs/ui/TDVolba.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/mainwindow/MainMenu.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "shell/masterdata/ui/MasterDataWindows.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/list/ui/TDataPohled0.h"
#include "support/RecordingDialogService.h"
#include "support/TestDatabases.h"

using namespace Qt::StringLiterals;

namespace {

class ModuleOpenerTest : public ::testing::Test {
protected:
    // One database pair serves the whole suite. ADRESAR and OSNOVA are emptied and refilled.
    // DOKLADY gets VFA 0001 fully paid, VFA 0002 partly paid, VFA 0003 unpaid but in cost centre
    // 002, and PHO 0004 paid, which the document-pick test relies on.
    static void SetUpTestSuite() {
        dbs_ = new TestDatabases;
        TestDatabases::exec(
            dbs_->firm(),
            {
                QStringLiteral("delete from ADRESAR"),
                QStringLiteral(
                    "insert into ADRESAR (ID, STRED, NAZEV) values ('P1', '001', 'Novák')"),
                QStringLiteral(
                    "insert into ADRESAR (ID, STRED, NAZEV) values ('P2', '001', 'Dvořák')"),
                QStringLiteral("delete from OSNOVA"),
                QStringLiteral(
                    "insert into OSNOVA (ID, NAZEV) values ('501000', 'Spotřeba materiálu')"),
                QStringLiteral("insert into OSNOVA (ID, NAZEV) values ('602000', 'Tržby')"),
                QStringLiteral("insert into OSNOVA (ID, NAZEV) values ('5X', 'Jiný')"),
                QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                               "CELKEMKC, UHRAZENO_KC) "
                               "values ('001', 'VFA', '0001', 2026, 100, 100)"),
                QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                               "CELKEMKC, UHRAZENO_KC) "
                               "values ('001', 'VFA', '0002', 2026, 100, 40)"),
                QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                               "CELKEMKC, UHRAZENO_KC) "
                               "values ('002', 'VFA', '0003', 2026, 100, 0)"),
                QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, "
                               "CELKEMKC, UHRAZENO_KC) "
                               "values ('001', 'PHO', '0004', 2026, 100, 100)"),
            });
    }
    static void TearDownTestSuite() {
        delete dbs_;
        dbs_ = nullptr;
    }
    void SetUp() override {
        // The counters work on the firm database, and the catalogue is rebuilt for each test, so
        // view changes made by one test do not carry over.
        counters_.SetDatabase(dbs_->firm());
        catalogue_.InitDataViews(QStringLiteral("001"), QStringLiteral("0"));
        tx_ = std::make_unique<db::Transaction>(
            std::vector<db::Database*>{&dbs_->system(), &dbs_->firm()});
        tx_->start();
        // Windows get env() through this callback each time, so they all share this test's
        // transaction and user.
        opener_ = std::make_unique<ModuleOpener>(
            catalogue_, [this] { return env(); }, nullptr);
        opener_->setStatus([this](const QString& t) { status_ << t; });
    }
    void TearDown() override {
        // The opener and its windows go first, then the transaction commits what the test wrote.
        opener_.reset();
        tx_->commit();
    }
    ListWindowEnv env() {
        // Environment for every window: both databases, the shared transaction, the counters, user
        // "1" and cost centre "001".
        ListWindowEnv e;
        e.firm = &dbs_->firm();
        e.system = &dbs_->system();
        e.tx = tx_.get();
        e.counters = &counters_;
        e.userId = QStringLiteral("1");
        e.costCentre = QStringLiteral("001");
        return e;
    }
    // Answers the next pick window: the rows it offers, then picks the row of `id`.
    void pickRow(const QString& id, QStringList* offered = nullptr) {
        // Installs a hook the opener calls with the pick window before showing it. The queued
        // lambda reads the key column from each row, records it if asked, selects the row whose
        // key matches, then presses Enter. An empty id rejects the window instead.
        opener_->beforePickShown = [id, offered](TDataPohled0& w) {
            // Using the window as the timer's context makes Qt drop the call if that window is
            // deleted first.
            QTimer::singleShot(0, &w, [&w, id, offered] {
                const ListModel& m = w.logic().model();
                for (int r = 0; r < m.rowCount(); ++r) {
                    const QString v =
                        m.value(r, w.Datapohled().Pole_pozice.section(u';', -1)).trimmed();
                    if (offered) *offered << v;
                    if (v == id) w.setCurrentRow(r);
                }
                if (id.isEmpty())
                    w.reject();
                else
                    w.Enter_pressed();
            });
        };
    }

    static TestDatabases* dbs_;
    RecordingDialogService dialogs_;
    TSyI counters_{dialogs_};
    DataViewCatalogue catalogue_;
    std::unique_ptr<db::Transaction> tx_;
    std::unique_ptr<ModuleOpener> opener_;
    QStringList status_;
};
TestDatabases* ModuleOpenerTest::dbs_ = nullptr;

TEST_F(ModuleOpenerTest, AModuleWindowIsShownAgainAndMadeAnewOnlyWhenGone) {
    // A second open of a view returns the same window. Closing ADR only hides it, so the next open
    // returns it again. Only the address book shows the init item.
    TDataPohled0* first = opener_->open(QStringLiteral("ADR"));
    EXPECT_EQ(opener_->open(QStringLiteral("ADR")), first);  // a second click: the same window
    EXPECT_TRUE(first->initItem()->isVisible());             // the address book offers the wipe
    first->close();
    EXPECT_EQ(opener_->open(QStringLiteral("ADR")), first);  // kept: only hidden

    // Opened with the second argument true, the window is deleted on close. The next open then
    // builds a new one and shows it.
    QPointer<TDataPohled0> freed = opener_->open(QStringLiteral("STRED"), true);
    freed->close();
    // close only schedules the deletion. Flushing DeferredDelete events here lets QPointer see it
    // without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(freed.isNull());
    TDataPohled0* fresh = opener_->open(QStringLiteral("STRED"), true);
    EXPECT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_FALSE(fresh->initItem()->isVisible());

    QPointer<TDataPohled0> held = first;
    // closeAll destroys the open windows and forgets them, so window() returns null afterwards.
    opener_->closeAll();  // after a firm change
    EXPECT_TRUE(held.isNull());
    EXPECT_EQ(opener_->window(QStringLiteral("ADR")), nullptr);
}

// A list still open behind another window is brought back by its menu item: it shows what
// was written meanwhile (a cash receipt marking an invoice paid), not the rows it read before.
TEST_F(ModuleOpenerTest, AListShownAgainFromItsMenuReadsItsRowsAgain) {
    // Opening a view whose window already exists returns that window and re-reads its rows, so the
    // committed rename shows.
    TDataPohled0* w = opener_->open(QStringLiteral("ADR"));
    auto names = [w] {
        QStringList out;
        const ListModel& m = w->logic().model();
        for (int r = 0; r < m.rowCount(); ++r) out << m.value(r, QStringLiteral("NAZEV")).trimmed();
        return out;
    };
    ASSERT_TRUE(names().contains(QStringLiteral("Novák")));
    db::Query q(dbs_->firm(), *tx_);
    q.setSql(QStringLiteral("update ADRESAR set NAZEV = 'Nováková' where ID = 'P1'"));
    q.execute();
    tx_->commitRetaining();

    ASSERT_EQ(opener_->open(QStringLiteral("ADR")), w);
    EXPECT_TRUE(names().contains(QStringLiteral("Nováková")));
    EXPECT_FALSE(names().contains(QStringLiteral("Novák")));
    // The name is restored, because the suite fills ADRESAR only once and later tests look for
    // "Novák".
    q.setSql(QStringLiteral("update ADRESAR set NAZEV = 'Novák' where ID = 'P1'"));
    q.execute();
    tx_->commitRetaining();
}

TEST_F(ModuleOpenerTest, DocumentsOpenReadOnlyUntilTheirModuleRegistersItsWindow) {
    // Without a window class registered for these views, the record buttons are disabled, while
    // ADR's delete button stays enabled.
    const QStringList record = {"bt_dalsi", "bt_oprava", "BT_kopie", "bt_zrusit"};
    for (const char* view :
         {"VFA", "DL", "DOKLADY", "POKL", "BANKA", "PRIKAZ", "JDENIK", "DENIK", "INT", "IND",
          "OSNOVA", "VZTAH", "Dokl_zauc", "JPOHYBY", "JKONTO", "ArchivJU", "POKLADNY", "DPH",
          "JIZDY"}) {
        TDataPohled0* w = opener_->open(QString::fromLatin1(view));
        for (const QString& b : record)
            EXPECT_FALSE(w->button(b)->isEnabled()) << view << " " << b.toStdString();
        // Searching stays, where the view itself allows it.
        EXPECT_EQ(w->button(QStringLiteral("bt_hledani"))->isEnabled(),
                  !w->Datapohled().jeZakazano(u'H'))
            << view;
    }
    EXPECT_TRUE(
        opener_->open(QStringLiteral("ADR"))->button(QStringLiteral("bt_zrusit"))->isEnabled());

    // closeAll comes first, so the next open builds a new window through the new class instead of
    // returning the read-only one.
    opener_->closeAll();
    opener_->setWindowClass(QStringLiteral("VFA"),
                            [](ListWindowEnv env, const Tdatapohled& v, QWidget* owner) {
                                return new TDataPohled0(std::move(env), v, owner);
                            });
    TDataPohled0* own = opener_->open(QStringLiteral("VFA"));
    for (const QString& b : record) EXPECT_TRUE(own->button(b)->isEnabled()) << b.toStdString();
}

TEST_F(ModuleOpenerTest, ThePriceListOffersNewAndEditOnlyWithItsOwnWindow) {
    // CEN without its own class still offers copy and delete, but not new or edit. Registering a
    // class enables those two.
    const QStringList card = {"bt_dalsi", "bt_oprava"};
    TDataPohled0* base = opener_->open(QStringLiteral("CEN"));
    for (const QString& b : card) EXPECT_FALSE(base->button(b)->isEnabled()) << b.toStdString();
    EXPECT_TRUE(base->button(QStringLiteral("BT_kopie"))->isEnabled());
    EXPECT_TRUE(base->button(QStringLiteral("bt_zrusit"))->isEnabled());

    opener_->closeAll();
    opener_->setWindowClass(QStringLiteral("CEN"),
                            [](ListWindowEnv env, const Tdatapohled& v, QWidget* owner) {
                                return new TDataPohled0(std::move(env), v, owner);
                            });
    TDataPohled0* own = opener_->open(QStringLiteral("CEN"));
    for (const QString& b : card) EXPECT_TRUE(own->button(b)->isEnabled()) << b.toStdString();
}

// A module's own window class: its create handler runs when the opener made it, before the
// first show; its destroy handler when the opener lets it go.
class HookedWindow : public TDataPohled0 {
public:
    // The base constructor gets no owner. The factory below sets the parent itself.
    HookedWindow(ListWindowEnv env, const Tdatapohled& view, QStringList& log)
        : TDataPohled0(std::move(env), view), log_(log) {}
    // "+" or "-" records whether the window was visible when the handler ran, so "create-" means
    // it ran before the first show.
    void On_FormCreate() override { log_ << QStringLiteral("create") + (isVisible() ? "+" : "-"); }
    void On_FormDestroy() override { log_ << QStringLiteral("destroy"); }

private:
    QStringList& log_;
};

TEST_F(ModuleOpenerTest, AModuleWindowClassGetsItsCreateAndDestroyHandlers) {
    QStringList log;
    opener_->setWindowClass(QStringLiteral("ADR"),
                            [&log](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) {
                                auto* w = new HookedWindow(std::move(env), view, log);
                                // Passing the window's own flags keeps it a top-level window while
                                // the opener owns it.
                                w->setParent(owner, w->windowFlags());
                                return w;
                            });
    opener_->open(QStringLiteral("ADR"));
    EXPECT_EQ(log, QStringList{QStringLiteral("create-")});
    opener_->closeAll();
    EXPECT_EQ(log, (QStringList{QStringLiteral("create-"), QStringLiteral("destroy")}));

    log.clear();
    // A pick on ADR builds its window through the same class too, and lets it go when the pick
    // ends, so both handlers run again.
    pickRow(QStringLiteral("P1"));
    EXPECT_EQ(opener_->VyberAdresu(), QStringLiteral("P1"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("create-"), QStringLiteral("destroy")}));
}

TEST_F(ModuleOpenerTest, MenuHandlersOpenTheirModulesAndUnknownKindsOnlySaySo) {
    RecordingDialogService dialogs;
    MenuDispatcher dispatcher(dialogs);
    opener_->registerHandlers(dispatcher);
    MenuAccess access;
    access.loggedIn = true;
    access.supervisor = true;
    access.letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Opening a document list shows its kind in the status, then clears it with an empty text once
    // the window is up.
    dispatcher.dispatch(QStringLiteral("mnu_vfa"), access);
    ASSERT_NE(opener_->window(QStringLiteral("VFA")), nullptr);
    EXPECT_TRUE(opener_->window(QStringLiteral("VFA"))->isVisible());
    EXPECT_EQ(status_.first(), QStringLiteral("Seznam dokladů dokladové řady VFA"));
    EXPECT_EQ(status_.last(), QString());

    // An unknown document kind opens nothing, returns false and only writes a status message.
    EXPECT_FALSE(opener_->ZobrazSeznamDokladu(QStringLiteral("XYZ")));
    EXPECT_TRUE(status_.contains(QStringLiteral("Tento typ dokladu není dosud implementován...")));

    bool enabled = true;
    opener_->setCostCentreCount([] { return 1; });
    opener_->setTransfersEnabled([&](bool on) { enabled = on; });
    // With one cost centre a transfer is refused, no window is made, and the transfer items are
    // switched off through the callback.
    EXPECT_FALSE(opener_->openTransfer(QStringLiteral("PRP")));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(opener_->window(QStringLiteral("PRP")), nullptr);
}

// Two menu items of one view, each binding its mode on the one window they share.
TEST_F(ModuleOpenerTest, BankAndPaymentOrderItemsBindTheirModeOnTheSharedWindow) {
    // Each item binds its mode on the shared window of its view, and "+"/"-" records visibility at
    // that moment. The item that makes the window binds before the first show, and a later item
    // binds on the visible window.
    RecordingDialogService dialogs;
    MenuDispatcher dispatcher(dialogs);
    opener_->registerHandlers(dispatcher);
    MenuAccess access;
    access.loggedIn = true;
    access.letters = QStringLiteral("T");
    QStringList modes;
    for (const char* view : {"BANKA", "PRIKAZ"}) {
        opener_->setWindowClass(QString::fromLatin1(view),
                                [](ListWindowEnv e, const Tdatapohled& v, QWidget* o) {
                                    return new TDataPohled0(std::move(e), v, o);
                                });
        opener_->setOpeningMode(QString::fromLatin1(view),
                                [&modes, view](TDataPohled0& w, ModuleOpening::Mode mode) {
                                    modes << QString::fromLatin1(view) + u' ' +
                                                 (mode == ModuleOpening::Mode::SingleEntry
                                                      ? u"single"_s
                                                      : u"double"_s) +
                                                 (w.isVisible() ? u"+"_s : u"-"_s);
                                });
    }
    dispatcher.dispatch(QStringLiteral("mnu_banka1"), access);
    TDataPohled0* bank = opener_->window(QStringLiteral("BANKA"));
    // Uvolnit_pri_zavreni stays false on the bank window made by the mnu_banka1 item.
    EXPECT_FALSE(bank->Uvolnit_pri_zavreni);  // kept when "Daňová evidence" made it
    dispatcher.dispatch(QStringLiteral("mnu_u2_banka"), access);
    EXPECT_EQ(opener_->window(QStringLiteral("BANKA")), bank);  // one window for both
    dispatcher.dispatch(QStringLiteral("mnu_prikazy2"), access);
    dispatcher.dispatch(QStringLiteral("mnu_prikazy1"), access);
    EXPECT_EQ(modes, (QStringList{u"BANKA single-"_s, u"BANKA double+"_s, u"PRIKAZ double-"_s,
                                  u"PRIKAZ single+"_s}));
    // Views opened plainly leave the mode alone.
    modes.clear();
    // A plain open calls no mode callback.
    opener_->open(QStringLiteral("BANKA"));
    EXPECT_TRUE(modes.isEmpty());
}

// Jobs, hourly rates and work reports have no catalogue record: their window builds its view.
TEST_F(ModuleOpenerTest, AWindowWithItsOwnViewOpensWithoutACatalogueRecord) {
    RecordingDialogService dialogs;
    MenuDispatcher dispatcher(dialogs);
    opener_->registerHandlers(dispatcher);
    MenuAccess access;
    access.loggedIn = true;
    access.letters = QStringLiteral("K");
    // HOD_SAZ has no catalogue record and no window class yet. Dispatch still reports Ran but
    // makes no window.
    ASSERT_FALSE(catalogue_.contains(QStringLiteral("HOD_SAZ")));
    EXPECT_EQ(dispatcher.dispatch(QStringLiteral("mnu_hodSaz"), access),
              MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(opener_->window(QStringLiteral("HOD_SAZ")), nullptr);  // no window class yet

    QString received;
    // The factory receives a view whose Kod is the module's view name and fills in the select,
    // table, database and key fields itself.
    opener_->setWindowClass(QStringLiteral("HOD_SAZ"),
                            [&received](ListWindowEnv e, const Tdatapohled& v, QWidget* o) {
                                received = v.Kod;
                                Tdatapohled own = v;
                                own.SQL_select = QStringLiteral("select * from HOD_SAZ");
                                own.Tabulka = QStringLiteral("HOD_SAZ");
                                own.Databaze = QStringLiteral("F");
                                own.Pole_pozice = QStringLiteral("AIC");
                                own.Klicova_pole = QStringLiteral("AIC");
                                return new TDataPohled0(std::move(e), own, o);
                            });
    dispatcher.dispatch(QStringLiteral("mnu_hodSaz"), access);
    TDataPohled0* w = opener_->window(QStringLiteral("HOD_SAZ"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(received, QStringLiteral("HOD_SAZ"));
    dispatcher.dispatch(QStringLiteral("mnu_hodSaz"), access);
    EXPECT_EQ(opener_->window(QStringLiteral("HOD_SAZ")), w);  // kept
}

TEST_F(ModuleOpenerTest, MasterDataMenuItemsOpenTheirOwnWindows) {
    RecordingDialogService dialogs;
    MenuDispatcher dispatcher(dialogs);
    // The master-data window classes are registered before the handlers, and each window's
    // objectName shows which class built it.
    registerMasterDataWindows(*opener_);
    opener_->registerHandlers(dispatcher);
    MenuAccess access;
    access.loggedIn = true;
    access.supervisor = true;
    access.letters = QStringLiteral("SKAOTMJ-RFE-G");
    const std::pair<const char*, const char*> items[] = {
        {"mnu_adresar", "TDP_Adresar2"},  {"mnu_Uzivatele", "TDP_uzivatele2"},
        {"Mnu_PSC", "TDP_PSC2"},          {"mnu_strediska", "TDP_stred2"},
        {"mnu_texty", "Tdp_texty2"},      {"mnu_firmy", "TDP_firmy2"},
    };
    for (const auto& [item, windowClass] : items) {
        SCOPED_TRACE(item);
        dispatcher.dispatch(QString::fromLatin1(item), access);
        // module() maps an action id to its module, which names the view the window is kept under.
        const ModuleOpening::Module* m =
            ModuleOpening::module(QString::fromLatin1(item) + QStringLiteral("Click"));
        ASSERT_NE(m, nullptr);
        TDataPohled0* w = opener_->window(QString::fromLatin1(m->view));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(windowClass));
        EXPECT_TRUE(w->isVisible());
        w->close();
    }
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(ModuleOpenerTest, PicksReturnTheKeyAndLeaveTheModuleWindowAlone) {
    // A pick builds its own window, so the ADR module window stays the same object, still visible
    // and in mode 0.
    TDataPohled0* module = opener_->open(QStringLiteral("ADR"));
    pickRow(QStringLiteral("P2"));
    EXPECT_EQ(opener_->VyberAdresu(), QStringLiteral("P2"));
    EXPECT_EQ(opener_->window(QStringLiteral("ADR")), module);
    EXPECT_TRUE(module->isVisible());
    EXPECT_EQ(module->Datapohled().Rezim, 0);

    // A pick window closed without a choice returns an empty key.
    pickRow(QString());  // closed without a pick
    EXPECT_EQ(opener_->VyberAdresu(), QString());
}

TEST_F(ModuleOpenerTest, AccountPrefixesAndDocumentsAreBoundNotPasted) {
    QStringList offered;
    // The cost-account pick offers only accounts starting with 5: 501000 and 5X, but not 602000.
    pickRow(QStringLiteral("501000"), &offered);
    EXPECT_EQ(opener_->VyberUcetNaklady(), QStringLiteral("501000"));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("501000"), QStringLiteral("5X")}));

    offered.clear();
    pickRow(QStringLiteral("none"), &offered);
    // The prefix carries quotes. It is bound as a value rather than pasted into the SQL, so it
    // matches no account and no row is offered.
    opener_->VyberUcet(QStringLiteral("5' or '1'='1"));
    EXPECT_TRUE(offered.isEmpty());

    offered.clear();
    // Invoices offer only 0002: 0001 is fully paid and 0003 belongs to cost centre 002.
    pickRow(QStringLiteral("0002"), &offered);
    QString description;
    EXPECT_EQ(opener_->VyberDoklad(QStringLiteral("VFA"), description), QStringLiteral("0002"));
    EXPECT_EQ(offered, QStringList{QStringLiteral("0002")});  // unpaid, own cost centre only

    offered.clear();
    pickRow(QStringLiteral("0004"), &offered);
    // For PHO the paid 0004 is offered too, so the unpaid filter does not apply to this kind.
    EXPECT_EQ(opener_->VyberDoklad(QStringLiteral("PHO"), description), QStringLiteral("0004"));
    EXPECT_EQ(offered, QStringList{QStringLiteral("0004")});  // paid cash sales too
}

// The sort the user chose in a pick window stays for the next pick; the pick's own narrowing
// and mode do not.
TEST_F(ModuleOpenerTest, APickHandsTheWindowsViewBackToTheCatalogue) {
    // The pick window sorts by NAZEV, selects the first row and presses Enter. Its sort is written
    // back to the catalogue, while the select, parameters and mode stay as they were. 501000
    // "Spotřeba materiálu" sorts before the other 5 accounts.
    const Tdatapohled before = catalogue_.Datapohled(QStringLiteral("OSNOVA"));
    opener_->beforePickShown = [](TDataPohled0& w) {
        QTimer::singleShot(0, &w, [&w] {
            w.Datapohled().OrderBy = QStringLiteral("NAZEV");
            w.setCurrentRow(0);
            w.Enter_pressed();
        });
    };
    EXPECT_EQ(opener_->VyberUcetNaklady(), QStringLiteral("501000"));
    const Tdatapohled& after = catalogue_.Datapohled(QStringLiteral("OSNOVA"));
    EXPECT_EQ(after.OrderBy, QStringLiteral("NAZEV"));
    EXPECT_EQ(after.SQL_select, before.SQL_select);
    EXPECT_EQ(after.Parametry, before.Parametry);
    EXPECT_EQ(after.Rezim, 0);

    // The document pick works on a variant of the all-documents view and hands nothing back.
    const Tdatapohled documents = catalogue_.Datapohled(QStringLiteral("DOKLADY"));
    // The document pick works on a variant of DOKLADY, so the catalogue's view keeps its
    // prohibited actions and select.
    pickRow(QStringLiteral("0002"));
    QString description;
    opener_->VyberDoklad(QStringLiteral("VFA"), description);
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("DOKLADY")).Zakazane_akce,
              documents.Zakazane_akce);
    EXPECT_EQ(catalogue_.Datapohled(QStringLiteral("DOKLADY")).SQL_select, documents.SQL_select);
}

// Answers the next pick-one dialog with the line that starts with `line` (cancel when empty).
void answerVolba(const QString& line) {
    // Queues an answer for the next modal TDVolba. It selects the first line starting with the
    // text, then clicks Button1 to accept, or Button2 to cancel when the text is empty. The ASSERT
    // only leaves this lambda.
    QTimer::singleShot(0, [line] {
        auto* volba = qobject_cast<TDVolba*>(QApplication::activeModalWidget());
        ASSERT_NE(volba, nullptr);
        for (int i = 0; i < volba->ListBox1->count(); ++i)
            if (!line.isEmpty() && volba->ListBox1->item(i)->text().startsWith(line))
                volba->ListBox1->setCurrentRow(i);
        (line.isEmpty() ? volba->Button2 : volba->Button1)->click();
    });
}

TEST_F(ModuleOpenerTest, CodeListAndTablePicks) {
    TestDatabases::exec(
        dbs_->system(),
        {QStringLiteral("delete from CISELNIK where ID = 'MJ'"),
         QStringLiteral("insert into CISELNIK (ID, PORADI, HODNOTA) values ('MJ', 1, 'ks')"),
         QStringLiteral("insert into CISELNIK (ID, PORADI, HODNOTA) values ('MJ', 2, 'kg')")});
    db::Transaction tx(dbs_->system());
    QString result;
    // With the last argument true no answer is queued, so this call must come back without waiting
    // on a dialog. It reports true for the existing list MJ and false for a quoted name that
    // matches no list.
    EXPECT_TRUE(ModuleOpener::VyberZCiselniku(dbs_->system(), tx, QStringLiteral("MJ"), {},
                                              QStringLiteral("hodnota"), QStringLiteral("hodnota"),
                                              result, true));
    EXPECT_FALSE(ModuleOpener::VyberZCiselniku(dbs_->system(), tx, QStringLiteral("NIC' or '1'='1"),
                                               {}, QStringLiteral("hodnota"),
                                               QStringLiteral("hodnota"), result, true));
    answerVolba(QStringLiteral("kg"));
    // Here the dialog is shown with "ks" passed as the current value, and the answer picks "kg"
    // into result.
    EXPECT_TRUE(ModuleOpener::VyberZCiselniku(dbs_->system(), tx, QStringLiteral("MJ"),
                                              QStringLiteral("ks"), QStringLiteral("hodnota"),
                                              QStringLiteral("hodnota"), result));
    EXPECT_EQ(result, QStringLiteral("kg"));
    // Only tables and fields of the system database are offered.
    EXPECT_FALSE(ModuleOpener::VyberZTabulky(dbs_->system(), tx,
                                             QStringLiteral("FIRMY; delete from FIRMY"), {},
                                             QStringLiteral("ID"), result));
    EXPECT_FALSE(ModuleOpener::VyberZTabulky(dbs_->system(), tx, QStringLiteral("FIRMY"), {},
                                             QStringLiteral("ID, (select 1 from rdb$database)"),
                                             result));
}

TEST_F(ModuleOpenerTest, AFirmChangeKeepsTheYearInTheFirmsRangeAndClosesTheOldFirmsWindows) {
    TestDatabases::exec(dbs_->system(),
                        {QStringLiteral("delete from FIRMY where ID = 'STARA'"),
                         QStringLiteral("insert into FIRMY (ID, NAZEV, MINOBDOBI, MAXOBDOBI) "
                                        "values ('STARA', 'Stará firma', 2020, 2024)")});
    db::Transaction sysTx(dbs_->system());
    db::Dataset firms(dbs_->system(), sysTx);
    firms.setSelectSql(QStringLiteral("select * from FIRMY order by ID"));
    QStringList logins;
    // The firm switch gets the firm dataset, a login callback and a remember callback. The tests
    // record the firm/year pairs passed to them.
    ModuleOpener::FirmSwitch sw;
    sw.firms = [&] { return &firms; };
    bool loginFails = false;
    sw.login = [&](const QString& firm, const QString& year) {
        logins << firm + QLatin1Char('/') + year;
        return !loginFails;
    };
    QStringList remembered;
    sw.remember = [&](const QString& firm, const QString& year) {
        remembered << firm + QLatin1Char('/') + year;
    };
    opener_->setFirmSwitch(sw);
    const QString oldFirm = Akt_program.firma, oldYear = Akt_program.rok;
    // 2026 is above the 2020–2024 range of the firm added above, so a switch to that firm logs in
    // with 2024.
    Akt_program.rok = QStringLiteral("2026");

    answerVolba(QString());  // cancelled: nothing changes
    EXPECT_FALSE(opener_->mnu_volbafirmyClick());
    EXPECT_TRUE(logins.isEmpty());

    QPointer<TDataPohled0> adr = opener_->open(QStringLiteral("ADR"));
    answerVolba(QStringLiteral("Stará firma"));
    // Choosing the firm clamps the year, logs in, sets Akt_program.firma, destroys the windows of
    // the old firm and remembers the pair.
    EXPECT_TRUE(opener_->mnu_volbafirmyClick());
    EXPECT_EQ(logins, QStringList{QStringLiteral("STARA/2024")});
    EXPECT_EQ(Akt_program.firma, QStringLiteral("STARA"));
    EXPECT_TRUE(adr.isNull());
    // The firm and year opened are what the user's next login opens.
    EXPECT_EQ(remembered, QStringList{QStringLiteral("STARA/2024")});

    // The same year chosen again changes nothing.
    Akt_program.rok = QStringLiteral("2022");
    // The current year chosen again returns false.
    answerVolba(QStringLiteral("2022"));
    EXPECT_FALSE(opener_->mnu_volbarokuClick());
    answerVolba(QStringLiteral("2021"));
    EXPECT_TRUE(opener_->mnu_volbarokuClick());
    EXPECT_EQ(logins.last(), QStringLiteral("STARA/2021"));
    EXPECT_EQ(remembered.last(), QStringLiteral("STARA/2021"));
    // A year that does not open is not remembered.
    loginFails = true;
    // The login callback fails for 2020, so the change returns false and remembered keeps its two
    // entries.
    answerVolba(QStringLiteral("2020"));
    EXPECT_FALSE(opener_->mnu_volbarokuClick());
    EXPECT_EQ(remembered.size(), 2);
    // The firm and year globals are put back for later tests.
    Akt_program.firma = oldFirm;
    Akt_program.rok = oldYear;
}

}  // namespace
