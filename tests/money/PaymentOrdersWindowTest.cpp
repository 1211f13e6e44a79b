/*
 * Drives the payment-order list window, its record window and its item dialog against the test
 * databases. It checks how orders get numbers, save their items, hold edit locks, and are deleted,
 * copied, printed and exported for the bank. SetUp empties PRIKAZ and DPRIKAZ, gives firm DEMO two
 * accounts and points the program state at a temporary folder, which TearDown restores. Steps
 * inside the record window are queued on zero-delay timers before press() calls the button that
 * opens it, so they run while the window is open. Other workstations are second connections with
 * transactions of their own.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/catalogue/EditLock.h"
#include "core/catalogue/TZamek.h"
#include "core/login/PromenneSestav.h"
#include "core/reports/AuthorDefinitions.h"
#include "core/reports/ui/ReportOutput.h"
#include "core/startup/ProgramState.h"
#include "money/MoneyMenu.h"
#include "money/OvereniUctu.h"
#include "money/PaymentOrderItems.h"
#include "money/PaymentOrders.h"
#include "money/Tobj_prikaz.h"
#include "money/ui/MoneyWindows.h"
#include "money/ui/TPolozkaPrikazu.h"
#include "money/ui/Tdp_prikazy2.h"
#include "money/ui/Tzaz_prikaz.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DateEdit.h"
#include "shell/list/RecordWindowLogic.h"
#include "shell/masterdata/Committed.h"
#include "support/ModuleWindowsTest.h"
#include "support/OtherWorkstation.h"

namespace {

using Item = PaymentOrderItems::Item;

// Builds an item from the five fields the tests vary; every other field keeps the value a default
// Item has.
Item item(const char* ucet, const char* kod, Decimal castka, const char* vs, const char* popis) {
    Item i;
    i.ucet = QString::fromUtf8(ucet);
    i.kodBanky = QString::fromUtf8(kod);
    i.castka = castka;
    i.vs = QString::fromUtf8(vs);
    i.popis = QString::fromUtf8(popis);
    return i;
}

// Runs `work` once as the window is about to be shown, before it shows its values.
class BeforeShow : public QObject {
public:
    // The filter goes on the window itself and stays installed, but work_ runs at the first Show
    // only.
    BeforeShow(QWidget* window, std::function<void()> work) : work_(std::move(work)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // std::exchange empties work_ before the call, so a later Show, even one the work itself
        // triggers, finds nothing to run.
        if (event->type() == QEvent::Show && work_) std::exchange(work_, {})();
        // Returning false lets the Show event reach the window as usual.
        return false;
    }

private:
    std::function<void()> work_;
};

class PaymentOrdersWindowTest : public ModuleWindowsTest {
protected:
    void SetUp() override {
        ModuleWindowsTest::SetUp();
        // Empty order tables make each test's numbering start from the orders it stores itself.
        TestDatabases::exec(firm(), {QStringLiteral("delete from DPRIKAZ"), QStringLiteral("delete from PRIKAZ")});
        // Account 1 of DEMO (2000145399/0800, SS 77, CZK) is what a new order takes; account 3
        // (EUR, no SS) is picked through UcetClick(3) in the first test.
        TestDatabases::exec(system(), {QStringLiteral(
                                          "update FIRMY set UCET_CISLO = '2000145399', KOD_BANKY = '0800', SS = '77', "
                                          "MENA1 = 'CZK', UCET_CISLO3 = '19-2000145399', KOD_BANKY3 = '0100', "
                                          "IBAN3 = 'CZ650100', MENA3 = 'EUR' where ID = 'DEMO'")});
        // The global firm and program folder are kept here and put back in TearDown, so later
        // tests find them unchanged.
        oldFirm_ = Akt_program.firma;
        oldExedir_ = Akt_program.exedir;
        Akt_program.firma = QStringLiteral("DEMO");
        // The export tests look for their files under internetbanking/podklady in this folder.
        Akt_program.exedir = program_.path() + u'/';
        RegisterMoneyWindows(*opener_);
    }
    void TearDown() override {
        Akt_program.firma = oldFirm_;
        Akt_program.exedir = oldExedir_;
        ModuleWindowsTest::TearDown();
    }
    // Returns null when the opener has no PRIKAZ window or that window is not a Tdp_prikazy2;
    // callers assert on that.
    Tdp_prikazy2* openList() {
        EXPECT_EQ(run("mnu_prikazy2"), MenuDispatcher::Outcome::Ran);
        return qobject_cast<Tdp_prikazy2*>(opener_->window(QStringLiteral("PRIKAZ")));
    }
    // One stored order of the cost centre with its items, committed.
    void storeOrder(const QString& stred, int cislo, const QList<Item>& items) {
        // Header and items are written separately: the header by plain SQL, the items through
        // PaymentOrderItems::save in a transaction committed here. In this text %1 takes cislo and
        // %2 takes stred.
        TestDatabases::exec(firm(), {QStringLiteral("insert into PRIKAZ (CISLO, STRED, DATUM, SPLATNOST, UCET, KOD_BANKY) "
                                                    "values (%1, '%2', '2026-12-01', '2026-12-15', '2000145399', '0800')")
                                         .arg(cislo)
                                         .arg(stred)});
        db::Transaction t(firm());
        t.start();
        PaymentOrderItems stored;
        for (const Item& i : items) stored.append(i);
        stored.save(firm(), t, stred, cislo);
        t.commit();
    }
    QStringList committed(const QString& sql) { return committedRows(firm(), sql); }
    // Items of the order as "PORADI:UCET:CASTKA".
    QStringList storedItems(const QString& stred, int cislo) {
        // The cast fixes two decimals, so an amount of 10 reads 10.00 and 234.5 reads 234.50.
        return committed(QStringLiteral("select PORADI || ':' || UCET || ':' || cast(CASTKA as numeric(18,2)) "
                                        "from DPRIKAZ where STRED = '%1' and CISLO = %2 order by PORADI")
                             .arg(stred)
                             .arg(cislo));
    }

    // A fresh temporary folder for each test, removed with the fixture; SetUp makes it the program
    // folder.
    QTemporaryDir program_;
    QString oldFirm_, oldExedir_;
};

TEST_F(PaymentOrdersWindowTest, ANewOrderIsWrittenWithItsItemsWhenSavedAndTakesTheFirmsAccount) {
    // Centre 001 has order 4 and centre 002 has order 9. The new order is shown as 5, so a new
    // order counts from its own centre's highest number, whereas the copy test below counts over
    // all centres.
    storeOrder(QStringLiteral("001"), 4, {});
    storeOrder(QStringLiteral("002"), 9, {});
    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(editable(*w));
    Tzaz_prikaz* r = w->record();
    QList<Item> answers{item("19-123457", "0800", Decimal::fromInt(1000), "12", "Faktura"),
                        item("123457", "0100", Decimal::fromScaled(2345, 1), "13", "Nájem"),
                        item("123457", "0100", Decimal::fromInt(5), "14", "Pryč")};
    // Each time the window asks for an item, the next answer is handed out, keeping the due date
    // the window put on it; with no answers left it returns false.
    r->editItem = [&](Item& i) {
        if (answers.isEmpty()) return false;
        const QDate due = i.splatnost;
        i = answers.takeFirst();
        i.splatnost = due;
        return true;
    };
    // Queued before press() opens the record window, so these steps run while it is shown.
    QTimer::singleShot(0, r, [&] {
        EXPECT_EQ(r->value(QStringLiteral("CISLO")), u"5");
        EXPECT_EQ(r->value(QStringLiteral("KS")), u"0558");
        EXPECT_EQ(r->value(QStringLiteral("UCET")), u"2000145399");
        EXPECT_EQ(r->value(QStringLiteral("SS")), u"77");
        // The due date starts as today. It is set to 15.12.2026 before any item is added, and the
        // first item's splatnost then shows that this date was passed on.
        EXPECT_EQ(r->value(QStringLiteral("SPLATNOST")), DateEdit::format(QDate::currentDate()));
        r->setValue(QStringLiteral("SPLATNOST"), QStringLiteral("15.12.2026"));
        // F2 in the order's dates opens the calendar under the window's own caption.
        const QList<DateEdit*> dates = r->findChildren<DateEdit*>();
        EXPECT_FALSE(dates.isEmpty());
        for (DateEdit* d : dates) {
            d->showCalendar();
            ASSERT_NE(d->calendar(), nullptr);
            EXPECT_EQ(d->calendar()->windowTitle(), "Zvolte prosím datum");
            d->calendar()->close();
        }
        // Three adds use up all three answers.
        for (int k = 0; k < 3; ++k) r->bt_dalsiClick();
        EXPECT_EQ(r->items().at(0).splatnost, QDate(2026, 12, 15));
        // Index 2 is the third answer (5); dropping it leaves 1000 + 234.5 = 1234.50 for the grid
        // and the total.
        r->setCurrentItem(2);
        r->bt_smazatClick();
        // The items and their total read as amounts do everywhere.
        EXPECT_EQ(r->itemGrid()->item(0, 6)->text(), u"1 000,00");
        EXPECT_EQ(r->itemGrid()->item(1, 6)->text(), u"234,50");
        EXPECT_EQ(r->value(QStringLiteral("CELKOVA_CASTKA")), u"1 234,50");
        // Account 3 of the firm: its own currency, no SS (that belongs to account 1).
        r->UcetClick(3);
        EXPECT_EQ(r->value(QStringLiteral("UCET")), u"19-2000145399");
        EXPECT_EQ(r->value(QStringLiteral("SS")), u"");
        EXPECT_EQ(r->value(QStringLiteral("MENA")), u"EUR");
        // With the due date empty, the first OK is refused with one message and the window stays
        // open.
        r->setValue(QStringLiteral("SPLATNOST"), QString());
        dialogs_.clear();
        r->bt_okClick();
        EXPECT_EQ(dialogs_.texts(), QStringList{u"Datum splatnosti musí být vyplněno"_qs});
        ASSERT_TRUE(r->isVisible());
        r->setValue(QStringLiteral("SPLATNOST"), QStringLiteral("15.12.2026"));
        // With the date back, the second OK saves and closes the window, which ends press().
        r->bt_okClick();
    });
    press([&] { w->bt_dalsiClick(); });
    // The saved header carries account 3 with bank code 0100, the KS default, total 1234.50 and
    // the due date.
    EXPECT_EQ(committed(QStringLiteral("select UCET || '/' || KOD_BANKY || ' ' || KS || ' ' || "
                                       "cast(CELKOVA_CASTKA as numeric(18,2)) || ' ' || SPLATNOST from PRIKAZ "
                                       "where STRED = '001' and CISLO = 5")),
              QStringList{u"19-2000145399/0100 0558 1234.50 2026-12-15"_qs});
    // The dropped item never reached the database; the two kept items are stored as 1 and 2.
    EXPECT_EQ(storedItems(QStringLiteral("001"), 5),
              (QStringList{u"1:19-123457:1000.00"_qs, u"2:123457:234.50"_qs}));
    // The list moves to the order just saved.
    EXPECT_EQ(w->currentValue(QStringLiteral("CISLO")), u"5");
}

TEST_F(PaymentOrdersWindowTest, EditingRenumbersTheItemsOnSaveAndACancelledWindowChangesNothing) {
    storeOrder(QStringLiteral("001"), 1,
               {item("19-123457", "0800", Decimal::fromInt(10), "1", "a"),
                item("123457", "0800", Decimal::fromInt(20), "2", "b"),
                item("2000145399", "0800", Decimal::fromInt(30), "3", "c")});
    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    Tzaz_prikaz* r = w->record();
    // First opening: all items are cleared and the window is cancelled; the three stored items
    // must still be there afterwards.
    QTimer::singleShot(0, r, [&] {
        ASSERT_EQ(r->itemGrid()->rowCount(), 3);
        // The total is the items' sum, shown as after any change of the items.
        EXPECT_EQ(r->value(QStringLiteral("CELKOVA_CASTKA")), u"60,00");
        // Each item shows the order's number and cost centre after its own columns.
        QTableWidget* g = r->itemGrid();
        // Columns 8 and 9 follow the item's own columns; row 2 shows 3 in column 0, then the
        // order's 1 and 001.
        EXPECT_EQ(g->horizontalHeaderItem(8)->text(), u"Číslo");
        EXPECT_EQ(g->horizontalHeaderItem(9)->text(), u"Středisko");
        EXPECT_EQ(QStringList({g->item(2, 0)->text(), g->item(2, 8)->text(), g->item(2, 9)->text()}),
                  (QStringList{u"3"_qs, u"1"_qs, u"001"_qs}));
        r->bt_initClick();
        EXPECT_EQ(r->itemGrid()->rowCount(), 0);
        r->bt_zrusitClick();
    });
    press([&] { w->bt_opravaClick(); });
    EXPECT_EQ(storedItems(QStringLiteral("001"), 1).size(), 3);

    // The copy asks editItem for its values; this one sets only the amount, 25.
    r->editItem = [](Item& i) {
        i.castka = Decimal::fromInt(25);  // "&Kopie" comes without an amount
        return true;
    };
    QTimer::singleShot(0, r, [&] {
        // Second opening: item 2 (20) is removed and item 1 is copied with amount 25, leaving 10,
        // 30 and the copy at the end.
        r->setCurrentItem(1);
        r->bt_smazatClick();
        r->setCurrentItem(0);
        r->bt_kopieClick();
        EXPECT_EQ(r->items().at(2).ucet, u"19-123457");
        r->bt_okClick();
    });
    press([&] { w->bt_opravaClick(); });
    // Save renumbers PORADI from 1, so the former third item is now stored as 2.
    EXPECT_EQ(storedItems(QStringLiteral("001"), 1),
              (QStringList{u"1:19-123457:10.00"_qs, u"2:2000145399:30.00"_qs, u"3:19-123457:25.00"_qs}));
    // The header total is recomputed from the saved items: 10 + 30 + 25 = 65.
    EXPECT_EQ(committed(QStringLiteral("select cast(CELKOVA_CASTKA as numeric(18,2)) from PRIKAZ where CISLO = 1")),
              QStringList{u"65"_qs});
}

// Two users on one order, each on a workstation of their own: the first to open it for change
// holds its edit lock; the second is told who holds it and sees the order read-only, nothing
// of it changed. Let go, the order opens here for change and is locked until the window closes.
TEST_F(PaymentOrdersWindowTest, AnOrderAnotherUserHasOpenIsShownReadOnlyWithTheHolderNamed) {
    // The lock table is emptied so no lock from an earlier test remains.
    TestDatabases::exec(firm(), {QStringLiteral("delete from ZAMEK")});
    storeOrder(QStringLiteral("001"), 1, {item("19-123457", "0800", Decimal::fromInt(10), "1", "a")});
    // The name this workstation's locks carry; the other connection is later told it.
    lockHolder_ = QStringLiteral("1 ABCD - 1234");
    // A second connection to the firm database, with its own TZamek, acts as the other user's
    // workstation.
    db::Database bedasDb;
    bedasDb.connect(dbs().firmParams());
    TZamek mine, bedas;
    mine.SetDatabase(firm());
    bedas.SetDatabase(bedasDb);
    const QString id = PaymentOrderItems::lockId(QStringLiteral("001"), 1);
    PaymentOrderItems bedasOrder;
    QString refusal;
    // The other connection takes the order's edit lock before the window opens the order.
    ASSERT_TRUE(bedasOrder.lock(&bedas, QStringLiteral("BEDA"), QStringLiteral("001"), 1, refusal));

    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    // The list window locks through the TZamek on this test's connection.
    w->locks = &mine;
    Tzaz_prikaz* r = w->record();
    bool readOnly = false, saveOffered = true, addOffered = true;
    int shown = 0;
    // Records what the window offers while the lock is held elsewhere, then clears the items and
    // presses OK, which must write nothing.
    QTimer::singleShot(0, r, [&] {
        readOnly = r->readOnly();
        saveOffered = r->okButton()->isEnabled();
        addOffered = r->findChild<QPushButton*>(QStringLiteral("bt_dalsi"))->isEnabled();
        shown = r->itemGrid()->rowCount();
        r->bt_initClick();
        r->bt_okClick();
    });
    dialogs_.clear();
    press([&] { w->bt_opravaClick(); });
    // The first dialog names the holder, in the form EditLock::lockedText gives.
    ASSERT_FALSE(dialogs_.texts().isEmpty());
    EXPECT_TRUE(dialogs_.texts().front().startsWith(EditLock::lockedText(u"Uživatel BEDA platnost do : "_qs)))
        << dialogs_.texts().front().toStdString();
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(saveOffered);
    EXPECT_FALSE(addOffered);
    EXPECT_EQ(shown, 1);
    // Clearing and OK in the read-only window left the stored item as it was.
    EXPECT_EQ(storedItems(QStringLiteral("001"), 1), QStringList{u"1:19-123457:10.00"_qs});

    // Once released, the next opening must take the lock here.
    bedasOrder.unlock();
    bool heldHere = false, bedaRefused = false;
    QTimer::singleShot(0, r, [&] {
        QString holder;
        // Held here means three things: the window is editable, its Klic_zamku is this order's
        // lock id, and TestLock on the other connection fails with this workstation named as
        // holder.
        heldHere = !r->readOnly() && r->Klic_zamku == id && !bedas.TestLock(id, holder) &&
                   holder.startsWith(u"Uživatel 1 ABCD - 1234 platnost do"_qs);
        PaymentOrderItems again;
        QString told;
        // A lock attempt from the other connection is refused and names this workstation.
        bedaRefused = !again.lock(&bedas, QStringLiteral("BEDA"), QStringLiteral("001"), 1, told) &&
                      told.startsWith(EditLock::lockedText(u"Uživatel 1 ABCD - 1234"_qs));
        // Cancel closes the window, and that is when the lock is let go.
        r->bt_zrusitClick();
    });
    dialogs_.clear();
    press([&] { w->bt_opravaClick(); });
    // No dialog appears when the lock is free.
    EXPECT_TRUE(dialogs_.texts().isEmpty()) << dialogs_.texts().join(u'|').toStdString();
    EXPECT_TRUE(heldHere);
    EXPECT_TRUE(bedaRefused);
    QString holder;
    EXPECT_TRUE(bedas.TestLock(id, holder));  // let go when the window closed
}

// An order another user has open is not deleted: the holder is named before the delete
// question, and the order keeps its items for that user's save. Let go, it is deleted.
TEST_F(PaymentOrdersWindowTest, AnOrderAnotherUserHasOpenIsNotDeletedAndTheHolderIsNamed) {
    TestDatabases::exec(firm(), {QStringLiteral("delete from ZAMEK")});
    storeOrder(QStringLiteral("001"), 1, {item("19-123457", "0800", Decimal::fromInt(10), "1", "a")});
    db::Database bedasDb;
    bedasDb.connect(dbs().firmParams());
    TZamek mine, bedas;
    mine.SetDatabase(firm());
    bedas.SetDatabase(bedasDb);
    PaymentOrderItems bedasOrder;
    QString refusal;
    // The other connection holds the order's lock before the delete.
    ASSERT_TRUE(bedasOrder.lock(&bedas, QStringLiteral("BEDA"), QStringLiteral("001"), 1, refusal));

    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    w->locks = &mine;
    w->setCurrentRow(0);
    ASSERT_EQ(w->currentValue(QStringLiteral("CISLO")), u"1");
    dialogs_.clear();
    // The lock message is the only dialog: the delete question is never reached, and neither
    // header nor items go.
    w->bt_zrusitClick();
    ASSERT_EQ(dialogs_.texts().size(), 1) << dialogs_.texts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs_.texts().front().startsWith(EditLock::lockedText(u"Uživatel BEDA platnost do : "_qs)))
        << dialogs_.texts().front().toStdString();
    EXPECT_EQ(committed(QStringLiteral("select count(*) from PRIKAZ")), QStringList{u"1"_qs});
    EXPECT_EQ(storedItems(QStringLiteral("001"), 1), QStringList{u"1:19-123457:10.00"_qs});

    bedasOrder.unlock();
    w->setCurrentRow(0);
    // With the lock released, the same delete removes the header and its items.
    w->bt_zrusitClick();
    EXPECT_EQ(committed(QStringLiteral("select count(*) from PRIKAZ")), QStringList{u"0"_qs});
    EXPECT_TRUE(storedItems(QStringLiteral("001"), 1).isEmpty());
}

// Another user opens the order while the delete question is open: the delete asks again in
// its unit, names the holder and keeps the order with its items.
TEST_F(PaymentOrdersWindowTest, AnOrderOpenedWhileTheDeleteQuestionIsOpenIsNotDeleted) {
    TestDatabases::exec(firm(), {QStringLiteral("delete from ZAMEK")});
    storeOrder(QStringLiteral("001"), 1,
               {item("19-123457", "0800", Decimal::fromInt(10), "1", "a")});
    db::Database bedasDb;
    bedasDb.connect(dbs().firmParams());
    TZamek mine, bedas;
    mine.SetDatabase(firm());
    bedas.SetDatabase(bedasDb);
    PaymentOrderItems bedasOrder;
    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    w->locks = &mine;
    w->setCurrentRow(0);
    // whenShown runs when the delete question appears, so the lock is taken after the first check
    // and before the delete itself.
    dialogs_.whenShown(QStringLiteral("Opravdu SMAZAT tento záznam/tyto záznamy ?"), [&] {
        QString refusal;
        EXPECT_TRUE(
            bedasOrder.lock(&bedas, QStringLiteral("BEDA"), QStringLiteral("001"), 1, refusal));
    });
    dialogs_.clear();
    w->bt_zrusitClick();
    // The last dialog names the holder, so the delete checked the lock again after the question.
    EXPECT_TRUE(dialogs_.texts().last().startsWith(
        EditLock::lockedText(u"Uživatel BEDA platnost do : "_qs)))
        << dialogs_.texts().join(u'|').toStdString();
    // Header and item both stay.
    EXPECT_EQ(committed(QStringLiteral("select count(*) from PRIKAZ")), QStringList{u"1"_qs});
    EXPECT_EQ(storedItems(QStringLiteral("001"), 1), QStringList{u"1:19-123457:10.00"_qs});
    bedasOrder.unlock();
}

// Two workstations save one order, each by what it changed since it read the items: an item
// one added stays when the other corrects another item, and the header's total counts it; an
// item no longer as read (another save moved it up) refuses the save with the reason and
// nothing of it is written.
TEST_F(PaymentOrdersWindowTest, ASaveByWhatChangedKeepsAnItemAnotherSaveAdded) {
    storeOrder(QStringLiteral("001"), 1, {item("19-123457", "0800", Decimal::fromInt(10), "1", "a"),
                                          item("123457", "0800", Decimal::fromInt(20), "2", "b")});
    db::Database bedasDb;
    bedasDb.connect(dbs().firmParams());
    // Each read and each save runs in its own transaction on the given connection and commits at
    // once.
    const auto read = [](db::Database& d, PaymentOrderItems& items) {
        db::Transaction t(d);
        t.start();
        items.load(d, t, QStringLiteral("001"), 1);
        t.commit();
    };
    const auto save = [](db::Database& d, PaymentOrderItems& items) {
        db::Transaction t(d);
        t.start();
        const Decimal total = items.save(d, t, QStringLiteral("001"), 1);
        t.commit();
        return total;
    };
    {
        // Both connections read the two items (10, 20) before either saves.
        PaymentOrderItems annas, bedas;
        read(firm(), annas);
        read(bedasDb, bedas);
        annas.append(item("2000145399", "0800", Decimal::fromInt(30), "3", "c"));
        // One appends 30 and saves: 10 + 20 + 30 = 60.
        EXPECT_EQ(save(firm(), annas), Decimal::fromInt(60));
        bedas.replace(0, item("19-123457", "0800", Decimal::fromInt(15), "1", "a"));
        // The other changed only item 0, to 15. Its save keeps the appended item it never read and
        // returns 15 + 20 + 30 = 65.
        EXPECT_EQ(save(bedasDb, bedas), Decimal::fromInt(65));
    }
    EXPECT_EQ(storedItems(QStringLiteral("001"), 1),
              (QStringList{u"1:19-123457:15.00"_qs, u"2:123457:20.00"_qs, u"3:2000145399:30.00"_qs}));

    PaymentOrderItems annas, bedas;
    read(firm(), annas);
    read(bedasDb, bedas);
    // Removing item 0 moves the others up, so the item the second connection read as number 2 is
    // now stored as 1.
    annas.remove(0);
    save(firm(), annas);
    EXPECT_EQ(storedItems(QStringLiteral("001"), 1), (QStringList{u"1:123457:20.00"_qs, u"2:2000145399:30.00"_qs}));
    bedas.replace(1, item("123457", "0800", Decimal::fromInt(25), "2", "b"));
    // That save must throw db::Error with changedMeanwhileText and leave the stored items as the
    // first save wrote them.
    try {
        save(bedasDb, bedas);
        ADD_FAILURE() << "a save over an item moved meanwhile went through";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), EditLock::changedMeanwhileText());
    }
    EXPECT_EQ(storedItems(QStringLiteral("001"), 1), (QStringList{u"1:123457:20.00"_qs, u"2:2000145399:30.00"_qs}));
}

// An item corrected through "&Oprava" in the item dialog: Esc there with typed values asks
// first and "Ne" keeps them to be confirmed; Esc on the order, its fields untouched, then asks
// before the corrected item is dropped, and the stored items stay as they were.
TEST_F(PaymentOrdersWindowTest, EscAsksBeforeDroppingACorrectedItem) {
    storeOrder(QStringLiteral("001"), 1, {item("19-123457", "0800", Decimal::fromInt(10), "1", "a"),
                                          item("2000145399", "0800", Decimal::fromInt(30), "3", "c")});
    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    Tzaz_prikaz* r = w->record();
    bool itemDialogKept = false, orderKept = false;
    QStringList askedInDialog, askedOnOrder;
    // Outer step, run once the order is open: it picks item 0 and opens its correction dialog.
    QTimer::singleShot(0, r, [&] {
        // Queued before bt_opravaClick opens the item dialog, so it runs inside that dialog.
        QTimer::singleShot(0, r, [&] {
            auto* d = qobject_cast<TPolozkaPrikazu*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->field(QStringLiteral("UCET"))->setText(QStringLiteral("123457"));
            d->field(QStringLiteral("VS"))->setText(QStringLiteral("99"));
            dialogs_.clear();
            // No to the drop-changes question keeps the dialog open with what was typed; OK then
            // confirms it, giving the item VS 99.
            dialogs_.answer(DialogButton::No);
            QTest::keyClick(d->field(QStringLiteral("VS")), Qt::Key_Escape);
            itemDialogKept = d->isVisible();
            askedInDialog = dialogs_.texts();
            d->bt_okClick();
        });
        r->setCurrentItem(0);
        r->bt_opravaClick();
        EXPECT_EQ(r->items().at(0).vs, u"99");
        dialogs_.clear();
        // On the order, No keeps the window open. The second Esc, answered Yes, drops the
        // corrected item, so the question is asked twice and nothing is saved.
        dialogs_.answer(DialogButton::No);
        QTest::keyClick(r, Qt::Key_Escape);
        orderKept = r->isVisible();
        dialogs_.answer(DialogButton::Yes);
        QTest::keyClick(r, Qt::Key_Escape);
        askedOnOrder = dialogs_.texts();
    });
    press([&] { w->bt_opravaClick(); });
    EXPECT_TRUE(itemDialogKept);
    EXPECT_EQ(askedInDialog, QStringList{RecordWindowLogic::dropChangesText()});
    EXPECT_TRUE(orderKept);
    EXPECT_EQ(askedOnOrder, QStringList(2, RecordWindowLogic::dropChangesText()));
    EXPECT_EQ(storedItems(QStringLiteral("001"), 1),
              (QStringList{u"1:19-123457:10.00"_qs, u"2:2000145399:30.00"_qs}));
}

// Two users start new orders at once, both shown number 1. Beda's order is being saved on his
// workstation (written, not committed yet) when Anna saves hers: Anna's order takes the next
// free number with every item she typed, and Beda's commit keeps his. A number another
// workstation stored while the window was open is passed over the same way.
TEST_F(PaymentOrdersWindowTest, NewOrdersStartedAtOnceAreBothSavedWithAllTheirItems) {
    db::Database bedasDb;
    bedasDb.connect(dbs().firmParams());
    // This transaction stays open until the commit below, so its writes are still uncommitted when
    // the window saves.
    db::Transaction bedas(bedasDb);
    bedas.start();
    const auto bedaWrites = [&](const QString& sql) {
        db::Query q(bedasDb, bedas);
        q.setSql(sql);
        q.execute();
    };
    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    Tzaz_prikaz* r = w->record();
    QList<Item> answers;
    r->editItem = [&](Item& i) {
        if (answers.isEmpty()) return false;
        i = answers.takeFirst();
        return true;
    };
    // Anna's window: her items typed, `meanwhile` run, then saved; what the save said is kept.
    QStringList told;
    bool keptOpen = false;
    // Opens a new order with Další. Inside, the window must show `shown`; it then takes every
    // pending answer, runs `meanwhile` and presses OK. If OK left the window open, it is closed
    // with the drop-changes question answered Yes.
    const auto annaSaves = [&](const QString& shown, const std::function<void()>& meanwhile) {
        QTimer::singleShot(0, r, [&, shown] {
            EXPECT_EQ(r->value(QStringLiteral("CISLO")), shown);
            while (!answers.isEmpty()) r->bt_dalsiClick();
            meanwhile();
            dialogs_.clear();
            r->bt_okClick();
            told = dialogs_.texts();
            keptOpen = r->isVisible();
            if (keptOpen) {
                dialogs_.answerTo(RecordWindowLogic::dropChangesText(), DialogButton::Yes);
                r->bt_zrusitClick();
            }
        });
        press([&] { w->bt_dalsiClick(); });
    };

    answers = {item("19-123457", "0800", Decimal::fromInt(100), "1", "Nájem"),
               item("123457", "0100", Decimal::fromInt(200), "2", "Energie")};
    annaSaves(QStringLiteral("1"), [&] {
        // Uncommitted header and item under number 1, written while the window still shows 1.
        bedaWrites(QStringLiteral("insert into PRIKAZ (CISLO, STRED, CELKOVA_CASTKA) values (1, '001', 50)"));
        bedaWrites(QStringLiteral("insert into DPRIKAZ (CISLO, STRED, PORADI, UCET, KOD_BANKY, CASTKA) "
                                  "values (1, '001', 1, '2000145399', '0800', 50)"));
    });
    // Nothing was said during OK itself; the message about the number comes once the window has
    // closed.
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    EXPECT_FALSE(keptOpen);
    // Once saved, the user learns the number the order took in place of the one shown.
    EXPECT_EQ(dialogs_.texts(), QStringList{u"Příkaz byl uložen pod číslem 2 (číslo 1 mezitím dostal jiný příkaz)."_qs});
    // After the commit each order keeps only its own items: 50 under 1, and 100 + 200 = 300 under
    // 2.
    bedas.commit();
    EXPECT_EQ(storedItems(QStringLiteral("001"), 1), QStringList{u"1:2000145399:50.00"_qs});
    EXPECT_EQ(storedItems(QStringLiteral("001"), 2),
              (QStringList{u"1:19-123457:100.00"_qs, u"2:123457:200.00"_qs}));
    EXPECT_EQ(committed(QStringLiteral("select CISLO || ':' || cast(CELKOVA_CASTKA as numeric(18,2)) from PRIKAZ "
                                       "where STRED = '001' order by CISLO")),
              (QStringList{u"1:50.00"_qs, u"2:300.00"_qs}));
    // The list moves to number 2, where the order was saved.
    EXPECT_EQ(w->currentValue(QStringLiteral("CISLO")), u"2");

    answers = {item("19-123457", "0800", Decimal::fromInt(7), "3", "Pojistné")};
    // Order 3 is stored and committed while the window shows 3, so this order takes 4.
    annaSaves(QStringLiteral("3"), [&] {
        storeOrder(QStringLiteral("001"), 3, {item("123457", "0100", Decimal::fromInt(9), "4", "Beda")});
    });
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    EXPECT_EQ(dialogs_.texts(), QStringList{u"Příkaz byl uložen pod číslem 4 (číslo 3 mezitím dostal jiný příkaz)."_qs});
    EXPECT_EQ(storedItems(QStringLiteral("001"), 3), QStringList{u"1:123457:9.00"_qs});
    EXPECT_EQ(storedItems(QStringLiteral("001"), 4), QStringList{u"1:19-123457:7.00"_qs});
}

// Beda saves order 2 on his workstation after Anna's "Další" proposed 2 and before her window
// showed it: her window holds none of his items, and her order takes the next number with
// only what she typed, its total theirs. His order stays as he saved it.
TEST_F(PaymentOrdersWindowTest, ANewOrderKeepsOnlyItsOwnItemsWhenAnotherIsSavedUnderItsNumber) {
    storeOrder(QStringLiteral("001"), 1, {item("19-123457", "0800", Decimal::fromInt(10), "1", "a")});
    // OtherWorkstation writes order 2 on a connection of its own.
    OtherWorkstation beda(dbs().firmParams());
    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    Tzaz_prikaz* r = w->record();
    QList<Item> answers{item("19-123457", "0800", Decimal::fromInt(100), "1", "Nájem"),
                        item("123457", "0100", Decimal::fromInt(200), "2", "Energie")};
    r->editItem = [&](Item& i) {
        if (answers.isEmpty()) return false;
        i = answers.takeFirst();
        return true;
    };
    // Runs as the record window is first shown, after Další proposed 2 and before the window reads
    // its values.
    const BeforeShow bedaSaves(r, [&] {
        beda.write(QStringLiteral("insert into PRIKAZ (CISLO, STRED, CELKOVA_CASTKA) values (2, '001', 50)"));
        beda.write(QStringLiteral("insert into DPRIKAZ (CISLO, STRED, PORADI, UCET, KOD_BANKY, CASTKA) "
                                  "values (2, '001', 1, '2000145399', '0800', 50)"));
    });
    int shownItems = -1;
    QString shownTotal;
    QTimer::singleShot(0, r, [&] {
        EXPECT_EQ(r->value(QStringLiteral("CISLO")), u"2");
        shownItems = r->itemGrid()->rowCount();
        shownTotal = r->value(QStringLiteral("CELKOVA_CASTKA"));
        while (!answers.isEmpty()) r->bt_dalsiClick();
        dialogs_.clear();
        r->bt_okClick();
    });
    press([&] { w->bt_dalsiClick(); });
    // The window showed no items and 0,00 although order 2 existed by then, so it did not take
    // that order's items.
    EXPECT_EQ(shownItems, 0);
    EXPECT_EQ(shownTotal, u"0,00");
    EXPECT_EQ(dialogs_.texts(), QStringList{u"Příkaz byl uložen pod číslem 3 (číslo 2 mezitím dostal jiný příkaz)."_qs});
    EXPECT_EQ(storedItems(QStringLiteral("001"), 2), QStringList{u"1:2000145399:50.00"_qs});
    EXPECT_EQ(storedItems(QStringLiteral("001"), 3),
              (QStringList{u"1:19-123457:100.00"_qs, u"2:123457:200.00"_qs}));
    // Header totals: 50 for the other order, and 100 + 200 = 300 for this one.
    EXPECT_EQ(committed(QStringLiteral("select CISLO || ':' || cast(CELKOVA_CASTKA as numeric(18,2)) from PRIKAZ "
                                       "where STRED = '001' and CISLO > 1 order by CISLO")),
              (QStringList{u"2:50.00"_qs, u"3:300.00"_qs}));
    EXPECT_EQ(w->currentValue(QStringLiteral("CISLO")), u"3");
}

// The rule under the window, on two workstations of their own: both save a new order of the
// centre before either commits; the second takes the next number, and a failure that is no
// clash of numbers takes the attempt back whole and is said.
TEST_F(PaymentOrdersWindowTest, NewOrdersSavedAtOnceOnTwoWorkstationsTakeTwoNumbers) {
    db::Database bedasDb;
    bedasDb.connect(dbs().firmParams());
    // Builds an insert-ready PRIKAZ row: `where 1 = 0` opens the dataset with no rows, append
    // starts a new one, and only STRED is set. CISLO and STRED key the updates.
    const auto header = [](db::Database& d, db::Transaction& t) {
        auto row = std::make_unique<db::Dataset>(d, t);
        row->setSelectSql(QStringLiteral("select * from PRIKAZ where 1 = 0"));
        row->setUpdateSql(db::UpdateSql::forTable(d, QStringLiteral("PRIKAZ"),
                                                  {QStringLiteral("CISLO"), QStringLiteral("STRED")}));
        row->open();
        row->append();
        row->setField(QStringLiteral("STRED"), QStringLiteral("001"));
        return row;
    };
    // Gives saveNew the callback that writes the header once a number is chosen: it sets number
    // and total, then posts.
    const auto post = [](db::Dataset& row) {
        return [&row](int cislo, const Decimal& total) {
            row.setField(QStringLiteral("CISLO"), cislo);
            row.setField(QStringLiteral("CELKOVA_CASTKA"), total);
            row.post();
        };
    };
    db::Transaction annasTx(firm()), bedasTx(bedasDb);
    // Both transactions are open at once, so neither sees the other's writes.
    annasTx.start();
    bedasTx.start();
    const auto annasRow = header(firm(), annasTx);
    const auto bedasRow = header(bedasDb, bedasTx);
    PaymentOrderItems annas, bedas;
    annas.append(item("19-123457", "0800", Decimal::fromInt(10), "1", "a"));
    annas.append(item("123457", "0800", Decimal::fromInt(20), "2", "b"));
    bedas.append(item("2000145399", "0800", Decimal::fromInt(30), "3", "c"));
    EXPECT_EQ(annas.saveNew(firm(), annasTx, QStringLiteral("001"), post(*annasRow)), 1);
    // The second save gets 2 while the first, numbered 1, is still uncommitted.
    EXPECT_EQ(bedas.saveNew(bedasDb, bedasTx, QStringLiteral("001"), post(*bedasRow)), 2);
    EXPECT_EQ(bedasRow->field(QStringLiteral("CISLO")).toInt(), 2);
    bedasTx.commit();
    annasTx.commit();
    EXPECT_EQ(storedItems(QStringLiteral("001"), 1), (QStringList{u"1:19-123457:10.00"_qs, u"2:123457:20.00"_qs}));
    EXPECT_EQ(storedItems(QStringLiteral("001"), 2), QStringList{u"1:2000145399:30.00"_qs});
    // Order 1 holds items 10 + 20 = 30, and order 2 holds one item of 30.
    EXPECT_EQ(committed(QStringLiteral("select CISLO || ':' || cast(CELKOVA_CASTKA as numeric(18,2)) from PRIKAZ "
                                       "where STRED = '001' order by CISLO")),
              (QStringList{u"1:30.00"_qs, u"2:30.00"_qs}));

    // Items stored under the next number without their header do not join a new order: the
    // number counts as taken and the order's total is that of its own items.
    TestDatabases::exec(firm(), {QStringLiteral("insert into DPRIKAZ (CISLO, STRED, PORADI, UCET, KOD_BANKY, CASTKA) "
                                                "values (3, '001', 7, '2000145399', '0800', 4)")});
    {
        db::Transaction t(firm());
        t.start();
        const auto row = header(firm(), t);
        // A header an attempt posted was taken back with it: the next one is a new row again.
        const auto postAgain = [&](int cislo, const Decimal& total) {
            if (row->state() != db::DatasetState::Insert) {
                row->append();
                row->setField(QStringLiteral("STRED"), QStringLiteral("001"));
            }
            post(*row)(cislo, total);
        };
        PaymentOrderItems annas2;
        annas2.append(item("19-123457", "0800", Decimal::fromInt(6), "6", "e"));
        // The orphan item at PORADI 7 makes 3 count as taken, so the order gets 4 with total 6,
        // from its own item only.
        EXPECT_EQ(annas2.saveNew(firm(), t, QStringLiteral("001"), postAgain), 4);
        t.commit();
    }
    EXPECT_EQ(storedItems(QStringLiteral("001"), 4), QStringList{u"1:19-123457:6.00"_qs});
    EXPECT_EQ(committed(QStringLiteral("select CISLO || ':' || cast(CELKOVA_CASTKA as numeric(18,2)) from PRIKAZ "
                                       "where STRED = '001' and CISLO > 2 order by CISLO")),
              QStringList{u"4:6.00"_qs});
    // The orphan item is removed so that number 3 is free again for the refused attempt.
    TestDatabases::exec(firm(), {QStringLiteral("delete from DPRIKAZ where CISLO = 3")});

    // A header refused for another reason: nothing of the order stays, the error goes on.
    db::Transaction again(firm());
    again.start();
    PaymentOrderItems refused;
    refused.append(item("19-123457", "0800", Decimal::fromInt(5), "5", "d"));
    int tries = 0;
    // The callback throws an error that is not a number clash: it runs once, and saveNew passes
    // the error on.
    EXPECT_THROW(refused.saveNew(firm(), again, QStringLiteral("001"),
                                 [&](int, const Decimal&) {
                                     ++tries;
                                     throw db::Error(QStringLiteral("Záznam nebyl uložen"));
                                 }),
                 db::Error);
    again.commit();
    EXPECT_EQ(tries, 1);
    // No item of the refused attempt stays under 3.
    EXPECT_TRUE(storedItems(QStringLiteral("001"), 3).isEmpty());
}

TEST_F(PaymentOrdersWindowTest, ACopyTakesTheNextNumberOfAllCentresAndADeleteOnlyItsOwnItems) {
    storeOrder(QStringLiteral("001"), 5, {item("19-123457", "0800", Decimal::fromInt(10), "1", "a"),
                                          item("123457", "0800", Decimal::fromInt(20), "2", "b")});
    storeOrder(QStringLiteral("002"), 5, {item("123457", "0800", Decimal::fromInt(7), "3", "c")});
    storeOrder(QStringLiteral("002"), 8, {});
    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    w->setCurrentRow(0);
    // Copying 001/5 gives 9, one above 8, the highest number over both centres.
    press([&] { w->BT_kopieClick(); });
    EXPECT_EQ(storedItems(QStringLiteral("001"), 9),
              (QStringList{u"1:19-123457:10.00"_qs, u"2:123457:20.00"_qs}));
    EXPECT_EQ(w->currentValue(QStringLiteral("CISLO")), u"9");

    w->setCurrentRow(0);
    ASSERT_EQ(w->currentValue(QStringLiteral("CISLO")), u"5");
    // Deleting 001/5 removes only that centre's items; 002/5 and the copy stay.
    w->bt_zrusitClick();
    EXPECT_TRUE(storedItems(QStringLiteral("001"), 5).isEmpty());
    EXPECT_EQ(storedItems(QStringLiteral("002"), 5), QStringList{u"1:123457:7.00"_qs});
    EXPECT_EQ(storedItems(QStringLiteral("001"), 9).size(), 2);
}

// The copy's number is taken as it is written: one another workstation is writing an order
// under is passed over. The copy's total is that of the items it got.
TEST_F(PaymentOrdersWindowTest, ACopyPassesOverANumberAnotherWorkstationHolds) {
    storeOrder(QStringLiteral("001"), 5, {item("19-123457", "0800", Decimal::fromInt(10), "1", "a"),
                                          item("123457", "0800", Decimal::fromInt(20), "2", "b")});
    // The header total, 999, differs from the items' sum, so the copy's total shows where it comes
    // from.
    TestDatabases::exec(firm(), {QStringLiteral("update PRIKAZ set CELKOVA_CASTKA = 999 where CISLO = 5")});
    OtherWorkstation beda(dbs().firmParams());
    // The other connection holds an uncommitted insert of number 6 while the copy is made.
    beda.hold(QStringLiteral("insert into PRIKAZ (CISLO, STRED, CELKOVA_CASTKA) values (6, '001', 1)"));
    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    w->setCurrentRow(0);
    dialogs_.clear();
    press([&] { w->BT_kopieClick(); });
    // Only the copy question is asked; the held number is passed over without a message.
    EXPECT_EQ(dialogs_.texts(), QStringList{u"Opravdu ZKOPÍROVAT tento záznam ?"_qs});
    // Once let go, no order 6 remains: only 5 and the copy at 7, with its items' total of 10 + 20
    // = 30.
    beda.letGo();
    EXPECT_EQ(storedItems(QStringLiteral("001"), 7), (QStringList{u"1:19-123457:10.00"_qs, u"2:123457:20.00"_qs}));
    EXPECT_EQ(committed(QStringLiteral("select CISLO || ':' || cast(CELKOVA_CASTKA as numeric(18,2)) from PRIKAZ "
                                       "where STRED = '001' order by CISLO")),
              (QStringList{u"5:999.00"_qs, u"7:30.00"_qs}));
    EXPECT_EQ(w->currentValue(QStringLiteral("CISLO")), u"7");
}

TEST_F(PaymentOrdersWindowTest, TheItemDialogChecksItsFieldsInOrderAndFillsFromADocumentOrThePartner) {
    // Writes a received invoice PFA 00031 and a partner ODB1 for the picker steps below, afresh on
    // each run.
    TestDatabases::exec(
        firm(), {QStringLiteral("delete from DOKLADY where STRED = '001' and DOKLAD_TYP = 'PFA' and CISLO_DOKLADU = '00031'"),
                 QStringLiteral("insert into DOKLADY (ROK, STRED, DOKLAD_TYP, CISLO_DOKLADU, CELKEMKC, NAZEV, VS, KS, UCET, "
                                "BANKA, IBAN) values (2026, '001', 'PFA', '00031', 1210, 'Dodavatel s.r.o.', '2026031', "
                                "'0308', '19-123457', '0800', 'CZ6508')"),
                 QStringLiteral("delete from ADRESAR where ID = 'ODB1'"),
                 QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV, UCET, KOD_BANKY, IBAN1) values "
                                "('ODB1', '001', 'Odběratel', '2000145399', '0800', 'CZ99')")});
    // Each case fills the four fields, presses OK once, and compares the messages, the result and,
    // where one is given, the focused field.
    struct Case {
        const char *ucet, *kod, *castka, *vs;
        QStringList messages;
        const char* focus;
        QDialog::DialogCode result;
    } cases[] = {
        {"", "", "", "", {u"Kód banky je povinným údajem."_qs, u"ÚČET je povinným údajem."_qs,
                          u"ČÁSTKA je povinným údajem."_qs, u"VS je povinným údajem."_qs}, "VS", QDialog::Rejected},
        {"19-123457", "0800", "100", "", {u"VS je povinným údajem."_qs}, "VS", QDialog::Rejected},
        {"123456", "0800", "100", "1", {}, "UCET", QDialog::Rejected},
        {"19-123457", "0800", "0", "1", {}, nullptr, QDialog::Rejected},
        {"19-123457", "0800", "-1500", "1", {u"ČÁSTKA nesmí být záporná."_qs}, "CASTKA", QDialog::Rejected},
        {"12a456", "0800", "100", "1", {u"Účet: Číslo obsahuje jiné než povolené znaky (0..9)"_qs,
                                        u"Číslo účtu není správně. MODULO11"_qs}, "UCET", QDialog::Rejected},
        {"19-123457", "0800", "100,5", "1", {}, nullptr, QDialog::Accepted},
    };
    for (const Case& c : cases) {
        TPolozkaPrikazu d(firm(), *tx_, QStringLiteral("001"));
        d.field(QStringLiteral("UCET"))->setText(QString::fromUtf8(c.ucet));
        d.field(QStringLiteral("KOD_BANKY"))->setText(QString::fromUtf8(c.kod));
        d.field(QStringLiteral("CASTKA"))->setText(QString::fromUtf8(c.castka));
        d.field(QStringLiteral("VS"))->setText(QString::fromUtf8(c.vs));
        // Rejected is set before each OK, so Accepted can come only from that OK.
        d.setResult(QDialog::Rejected);
        dialogs_.clear();
        d.show();
        d.bt_okClick();
        const QStringList texts = dialogs_.texts();
        // For the checksum failure only the last message is checked; the messages before it are
        // left open.
        if (QString::fromUtf8(c.ucet) == u"123456")
            EXPECT_EQ(texts.last(), u"Číslo účtu není správně. MODULO11") << texts.join(u'|').toStdString();
        else
            EXPECT_EQ(texts, c.messages) << c.ucet;
        EXPECT_EQ(d.result(), c.result) << c.ucet << " " << c.castka;
        // A null focus skips this check, as for a zero amount, which is refused without a message.
        if (c.focus) EXPECT_EQ(d.focusWidget(), d.field(QString::fromLatin1(c.focus))) << c.focus;
    }

    TPolozkaPrikazu d(firm(), *tx_, QStringLiteral("001"));
    QString askedKind;
    // Replaces the document picker: it records the kind asked for and picks 00031.
    d.pickDoklad = [&](const QString& kind) {
        askedKind = kind;
        return QStringLiteral("00031");
    };
    d.bt_pfaClick();
    EXPECT_EQ(askedKind, u"PFA");
    // Filled from the invoice: amount 1210 with its name, VS, KS, account, bank code and IBAN, and
    // the document number as SS.
    const Item fromInvoice = d.item();
    EXPECT_EQ(fromInvoice.castka, Decimal::fromInt(1210));
    EXPECT_EQ(QStringList({fromInvoice.popis, fromInvoice.vs, fromInvoice.ss, fromInvoice.ks, fromInvoice.ucet,
                           fromInvoice.kodBanky, fromInvoice.iban}),
              QStringList({u"Dodavatel s.r.o."_qs, u"2026031"_qs, u"00031"_qs, u"0308"_qs, u"19-123457"_qs,
                           u"0800"_qs, u"CZ6508"_qs}));
    d.pickAdresa = [] { return QStringLiteral("ODB1"); };
    d.bt_adresarClick();
    EXPECT_EQ(d.item().popis, u"Dodavatel s.r.o.");  // a text already there stays
    EXPECT_EQ(d.item().ucet, u"2000145399");
    EXPECT_EQ(d.item().iban, u"CZ99");
    // With the description cleared, the partner's name fills it.
    d.field(QStringLiteral("POPIS"))->clear();
    d.bt_adresarClick();
    EXPECT_EQ(d.item().popis, u"Odběratel");
}

// The print form of the current order, through the shipped definitions, written as PDF.
TEST_F(PaymentOrdersWindowTest, TheOrderPrintsWithItsItemsAndTheTotalInWords) {
    // Loads the shipped report definitions into the system database; the print form is found among
    // them below.
    ASSERT_TRUE(AuthorDefinitions::import(QStringLiteral(VORKA_SOURCE_DIR "/data/Importy dat/sest.csv"), system(),
                                          dialogs_));
    storeOrder(QStringLiteral("001"), 1, {item("19-123457", "0800", Decimal::fromInt(1000), "12", "Faktura"),
                                          item("123457", "0100", Decimal::fromScaled(2345, 1), "13", "Nájem")});
    // The header is given total 1234.5 and currency Kč, which the total in words is built from.
    TestDatabases::exec(firm(), {QStringLiteral("update PRIKAZ set CELKOVA_CASTKA = 1234.5, MENA = 'Kč'")});
    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    w->setCurrentRow(0);
    // Empties the report variables so that only setPrintVariables fills them.
    VyprazdniPromenneSestav();
    const QVector<ReportDefinition> forms = w->functions().definitions(false);
    ASSERT_FALSE(forms.isEmpty());
    EXPECT_EQ(forms.front().title, u"Příkaz k úhradě");
    w->setPrintVariables();
    // The total goes into words with its currency, and the currency also goes into a variable of
    // its own, both where the form reads them.
    EXPECT_EQ(Promenne_sestav.value(25), u"jedentisícdvěstětřicetčtyři Kč");
    EXPECT_EQ(Promenne_sestav.value(18), u"Kč");

    const std::optional<PreparedReport> report = w->functions().prepare(forms.front(), 0, Promenne_sestav);
    ASSERT_TRUE(report);
    QTemporaryDir dir;
    // The template file is copied into an autor folder under a temporary dir, from which
    // ReportOutput loads it by name.
    QDir().mkpath(dir.filePath(QStringLiteral("autor")));
    QFile::copy(QStringLiteral(VORKA_SOURCE_DIR "/data/PTS/autor/PRIKAZ.PTS"), dir.filePath(QStringLiteral("autor/PRIKAZ.PTS")));
    ReportOutput out(dir.path(), dialogs_);
    const auto tmpl = out.load(QStringLiteral("PRIKAZ"));
    ASSERT_TRUE(tmpl);
    const QString pdf = dir.filePath(QStringLiteral("prikaz.pdf"));
    ASSERT_GT(out.writePdf(*report, *tmpl, pdf), 0);
    QProcess p;
    // pdftotext -layout writes the PDF's text to standard output, which is read once the tool ends
    // or 60 s pass.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(u"Slovy: jedentisícdvěstětřicetčtyři Kč"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"19-123457 / 0800"_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Nájem"_qs));
}

// Finds the window's function-menu action by object name; returns null if none has it.
QAction* functionAction(TDataPohled0& w, const QString& name) {
    for (QAction* a : w.functionsMenu()->actions())
        if (a->objectName() == name) return a;
    return nullptr;
}

// The exporter gets the folder of the pair as its one argument, started without a shell, and
// only after an export that wrote both files.
TEST_F(PaymentOrdersWindowTest, TheCurrentOrderIsExportedForTheBankAndTheConfiguredExporterRunsOnIt) {
    {
        // A valid order with two items, written through Tobj_prikaz; it shows as row 0 of the
        // list.
        Tobj_prikaz p(firm(), *tx_, OvereniUctu::KodyBank(system(), *tx_), dialogs_);
        p.NovyPrikaz(QStringLiteral("2000145399"), QStringLiteral("0800"), QStringLiteral("001"));
        p.NovaPolozka(QStringLiteral("19-123457"), QStringLiteral("0800"), Decimal::fromInt(1000),
                      QStringLiteral("12"), QString(), QString(), QStringLiteral("Faktura"), QString());
        p.NovaPolozka(QStringLiteral("123457"), QStringLiteral("2010"), Decimal::fromScaled(2345, 1),
                      QStringLiteral("13"), QString(), QString(), QStringLiteral("Nájem"), QString());
        p.FinalizePrikaz();
    }
    // Order 2 has an account that fails modulo 11, so its export must stop before any file is
    // written or the exporter runs.
    storeOrder(QStringLiteral("001"), 2, {item("123456", "0800", Decimal::fromInt(5), "1", "chybný účet")});
    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    QAction* exportAction = functionAction(*w, QStringLiteral("Exportpkazudobanky1"));
    ASSERT_NE(exportAction, nullptr);
    EXPECT_EQ(exportAction->text(), QStringLiteral("Export příkazu do banky"));

    // A program whose argument list is written down; a ";" in the folder name stays one argument.
    QTemporaryDir tools;
    const QString log = tools.filePath(QStringLiteral("args.txt"));
    const QString script = tools.filePath(QStringLiteral("exporter.sh"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script prints each argument followed by | into the log, then lists the folder named
        // by the first argument.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\nls \"$1\" >> '%1'\n").arg(log).toUtf8());
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The exporter callback names the program to run after a full export.
    w->exporter = [&] { return script; };

    const QDir folder(program_.path() + QStringLiteral("/internetbanking/podklady"));
    w->setCurrentRow(1);
    ASSERT_EQ(w->currentValue(QStringLiteral("CISLO")), u"2");
    dialogs_.clear();
    exportAction->trigger();
    EXPECT_FALSE(w->lastExportOk());
    EXPECT_FALSE(QFile::exists(log));
    // The exporter did not run and the items file was not written.
    EXPECT_FALSE(folder.exists(Tobj_prikaz::souborPolozek()));

    w->setCurrentRow(0);
    dialogs_.clear();
    exportAction->trigger();
    EXPECT_TRUE(w->lastExportOk()) << dialogs_.texts().join(u'|').toStdString();
    QFile det(folder.filePath(Tobj_prikaz::souborPolozek()));
    ASSERT_TRUE(det.open(QIODevice::ReadOnly));
    const QByteArray lines = det.readAll();
    // Amounts are written as 1000 and 234,5 in CZK, and the description appears without diacritics
    // (Najem).
    EXPECT_TRUE(lines.contains(";1000;CZK;0;19-123457;0800;12;;;Faktura;;;;Faktura\r\n")) << lines.toStdString();
    EXPECT_TRUE(lines.contains(";234,5;CZK;0;123457;2010;13;;;Najem;;;;Najem\r\n")) << lines.toStdString();
    QFile args(log);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // One argument, the export folder, which already holds both files when the exporter runs.
    EXPECT_EQ(QString::fromUtf8(args.readAll()),
              folder.absolutePath() + u"|prikaz_domaci_det.csv\nprikaz_domaci_hlav.csv\n"_qs);

    // No exporter set up: the files stay and the user is told.
    w->exporter = [] { return QString(); };
    dialogs_.clear();
    exportAction->trigger();
    // This still counts as a successful export: one message says no exporter is set up, and the
    // files stay.
    EXPECT_TRUE(w->lastExportOk());
    ASSERT_EQ(dialogs_.texts().size(), 1);
    EXPECT_TRUE(dialogs_.texts().front().contains(u"není nastaven"_qs));
    EXPECT_TRUE(folder.exists(Tobj_prikaz::souborHlavicky()));
}

// An exporter still running when the wait ends is reported, not taken as done.
TEST_F(PaymentOrdersWindowTest, AnExporterThatDoesNotEndInTimeIsReported) {
    QTemporaryDir tools;
    const QString script = tools.filePath(QStringLiteral("exporter.sh"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nsleep 2\n");
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dialogs_.clear();
    // A 200 ms wait against a 2 s sleep: runExporter returns false, and the message gives the wait
    // as 0,2 s and names the folder with the files.
    EXPECT_FALSE(PaymentOrders::runExporter(script, tools.path(), dialogs_, 200));
    ASSERT_EQ(dialogs_.texts().size(), 1);
    EXPECT_EQ(dialogs_.texts().front(),
              u"Program pro export do systémů přímého bankovnictví nebyl dokončen: Program "
              "exporter.sh neskončil do 0,2 s - běží dál a jeho výsledek není znám.\rSoubory "
              "příkazu jsou připraveny ve složce "_qs + tools.path() + u'.');
}

// As a new user would: an order typed through the item dialog, a bad account refused there,
// then exported for the bank with the item amounts and the total, each in hellers as the
// window shows them (an amount typed with more decimals is rounded).
TEST_F(PaymentOrdersWindowTest, AnOrderTypedThroughTheItemDialogIsExportedWithItsTotal) {
    Tdp_prikazy2* w = openList();
    ASSERT_NE(w, nullptr);
    // No exporter is set, so the export ends once the files are written.
    w->exporter = [] { return QString(); };
    Tzaz_prikaz* r = w->record();
    const auto typeItem = [&](const char* ucet, const char* kod, const char* castka, const char* vs) {
        QTimer::singleShot(0, r, [=, this] {
            auto* d = qobject_cast<TPolozkaPrikazu*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), u"Položka příkazu k úhradě");
            // The first OK uses 123456, which fails modulo 11 and keeps the dialog open; the
            // intended account is then typed and OK accepts it.
            d->field(QStringLiteral("UCET"))->setText(QStringLiteral("123456"));
            d->field(QStringLiteral("KOD_BANKY"))->setText(QString::fromLatin1(kod));
            d->field(QStringLiteral("CASTKA"))->setText(QString::fromLatin1(castka));
            d->field(QStringLiteral("VS"))->setText(QString::fromLatin1(vs));
            dialogs_.clear();
            d->bt_okClick();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(dialogs_.texts().last(), u"Číslo účtu není správně. MODULO11");
            d->field(QStringLiteral("UCET"))->setText(QString::fromLatin1(ucet));
            d->bt_okClick();
        });
        r->bt_dalsiClick();
    };
    QTimer::singleShot(0, r, [&] {
        typeItem("19-123457", "0800", "1000", "12");
        // 234,555 is rounded on entry to 234.56 (23456 scaled by 2).
        typeItem("123457", "0100", "234,555", "13");
        EXPECT_EQ(r->items().at(1).castka, Decimal::fromScaled(23456, 2));
        EXPECT_EQ(r->items().count(), 2);
        r->bt_okClick();
    });
    press([&] { w->bt_dalsiClick(); });
    ASSERT_EQ(w->currentValue(QStringLiteral("CISLO")), u"1");
    w->Exportpkazudobanky1Click();
    ASSERT_TRUE(w->lastExportOk()) << dialogs_.texts().join(u'|').toStdString();
    const QDir folder(program_.path() + QStringLiteral("/internetbanking/podklady"));
    QFile det(folder.filePath(Tobj_prikaz::souborPolozek())), hlav(folder.filePath(Tobj_prikaz::souborHlavicky()));
    ASSERT_TRUE(det.open(QIODevice::ReadOnly));
    ASSERT_TRUE(hlav.open(QIODevice::ReadOnly));
    const QByteArray items = det.readAll(), header = hlav.readAll();
    EXPECT_TRUE(items.contains(";1000;CZK;0;19-123457;0800;12;;;")) << items.toStdString();
    EXPECT_TRUE(items.contains(";234,56;CZK;0;123457;0100;13;")) << items.toStdString();
    // The header's total is 1000 + 234.56 = 1234,56, with the firm's account, bank code, CZK and
    // SS 77.
    EXPECT_TRUE(header.contains(";2000145399;0800;1234,56;CZK;77;0;{")) << header.toStdString();
    // The stored total keeps the rounded item amount and reads with four decimals: 1234.5600.
    EXPECT_EQ(committed(QStringLiteral("select cast(CELKOVA_CASTKA as varchar(20)) from PRIKAZ")),
              QStringList{u"1234.5600"_qs});
}

}  // namespace
