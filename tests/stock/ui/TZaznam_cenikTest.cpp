#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <tuple>

#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/ui/TDP_cenik2.h"
#include "stock/ui/TZaznam_cenik.h"
#include "platform/db/Transaction.h"
#include "StockWindowsFixture.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingMainWindowLink.h"

namespace {

// Types the text as keys carrying those characters (also letters no Latin key has).
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

// The price list of cost centre S1, warehouse 1, opened as the main menu opens it, with the
// item's card behind "Další" and "Oprava".
class TZaznam_cenikTest : public StockWindowsFixture {
protected:
    void SetUp() override {
        StockWindowsFixture::SetUp();
        tx.start();
    }
    void TearDown() override {
        window.reset();  // the window must not outlive the transaction
        if (tx.isActive()) tx.commit();
    }
    TDP_cenik2& open(bool supervisor) {
        opener = std::make_unique<ModuleOpener>(
            catalogue, [this, supervisor] { return env(supervisor); }, nullptr);
        RegisterPriceListWindow(*opener);
        window.reset(qobject_cast<TDP_cenik2*>(opener->open(QStringLiteral("CEN"))));
        EXPECT_NE(window, nullptr);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }
    QStringList item(const QString& id) {
        return rows(QStringLiteral("select STRED || '|' || ID_SKLAD || '|' || coalesce(EAN, '') "
                                   "|| '|' || coalesce(NAZEV, '') || '|' || TYP_POLOZKY || '|' "
                                   "|| coalesce(cast(POCATECNI_STAV as integer), -1) || '|' || "
                                   "coalesce(cast(POCATECNI_CENA as integer), -1) from CENIK "
                                   "where ID = :ID"),
                    id);
    }

    std::unique_ptr<ModuleOpener> opener;
    std::unique_ptr<TDP_cenik2> window;
};

// The supervisor creates ABC-1 by hand: the EAN gets its check digit on leaving the field,
// the opening stock is written, the list stands on the new item.
TEST_F(TZaznam_cenikTest, TheSupervisorCreatesAnItemWithItsOpeningStock) {
    TDP_cenik2& w = open(true);
    ASSERT_TRUE(w.button(QStringLiteral("bt_dalsi"))->isEnabled());
    ASSERT_TRUE(w.button(QStringLiteral("bt_oprava"))->isEnabled());
    QTimer::singleShot(0, &w.card(), [&] {
        TZaznam_cenik& card = w.card();
        EXPECT_FALSE(card.edit(QStringLiteral("POCATECNI_STAV"))->isReadOnly());
        QTest::keyClicks(card.edit(QStringLiteral("ID")), QStringLiteral("abc-1"));
        QLineEdit* ean = card.edit(QStringLiteral("EAN"));
        ean->setFocus();
        typeText(ean, QStringLiteral("859é+ě3456ý8"));
        QTest::keyClick(ean, Qt::Key_Return);  // moves on, does not save
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(ean->text(), QStringLiteral("8590123456782"));
        card.edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Zboží ABC"));
        card.setValue(QStringLiteral("POCATECNI_STAV"), QStringLiteral("10"));
        card.setValue(QStringLiteral("POCATECNI_CENA"), QStringLiteral("100"));
        card.bt_okClick();
        if (card.isVisible()) card.reject();  // a failed save would leave it open
    });
    QTest::keyClick(w.grid(), Qt::Key_D);
    EXPECT_EQ(item(QStringLiteral("ABC-1")),
              QStringList{QStringLiteral("S1|1|8590123456782|Zboží ABC|Z  |10|100")});
    EXPECT_EQ(w.logic().model().value(w.currentRow(), QStringLiteral("ID")).trimmed(),
              QStringLiteral("ABC-1"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
}

// Anyone else sees the opening stock read-only, and a save that changes it anyway is refused
// with the reason and keeps the card open; other fields are saved.
TEST_F(TZaznam_cenikTest, OthersCannotChangeTheOpeningStock) {
    addItem(QStringLiteral("ABC-1"), "10", "100");
    TDP_cenik2& w = open(false);
    w.setCurrentRow(0);
    QTimer::singleShot(0, &w.card(), [&] {
        TZaznam_cenik& card = w.card();
        EXPECT_TRUE(card.edit(QStringLiteral("POCATECNI_STAV"))->isReadOnly());
        EXPECT_TRUE(card.edit(QStringLiteral("ID"))->isReadOnly());
        card.setValue(QStringLiteral("POCATECNI_CENA"), QStringLiteral("120"));
        card.bt_okClick();
        EXPECT_TRUE(card.isVisible());
        card.setValue(QStringLiteral("POCATECNI_CENA"), QStringLiteral("100"));
        card.edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Nový název"));
        card.bt_okClick();
        if (card.isVisible()) card.reject();  // a failed save would leave it open
    });
    QTest::keyClick(w.grid(), Qt::Key_O);
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral(
                  "Počáteční stav a počáteční cenu skladové karty může měnit jen supervisor.")});
    EXPECT_EQ(item(QStringLiteral("ABC-1")),
              QStringList{QStringLiteral("S1|1||Nový název|Z  |10|100")});
}

// Another workstation holds a line of the item, so the card's recount cannot run: the save
// says why and keeps the card open; closing it then with Esc leaves the card as it was (its
// post goes back with the failed recount).
TEST_F(TZaznam_cenikTest, ACardWhoseRecountFailsIsNotSavedByEsc) {
    addItem(QStringLiteral("ABC-1"), "10", "100");
    addLine({QStringLiteral("PS"), QStringLiteral("1"), 1, QDate(2026, 1, 5), QStringLiteral("T"),
             QStringLiteral("5"), QStringLiteral("120"), QStringLiteral("ABC-1")});
    const QStringList before = item(QStringLiteral("ABC-1"));
    OtherWorkstation other(dbs().firmParams());
    other.hold(QStringLiteral("update POHYB set KS = KS where ID_CENIK = 'ABC-1'"));
    TDP_cenik2& w = open(false);
    w.setCurrentRow(0);
    bool stayedOpen = false;
    QTimer::singleShot(0, &w.card(), [&] {
        TZaznam_cenik& card = w.card();
        card.edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Nový název"));
        card.bt_okClick();
        stayedOpen = card.isVisible();
        EXPECT_EQ(card.edit(QStringLiteral("NAZEV"))->text(), QStringLiteral("Nový název"));
        card.reject();
    });
    QTest::keyClick(w.grid(), Qt::Key_O);
    other.letGo();
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(dialogs.texts().isEmpty());
    EXPECT_EQ(item(QStringLiteral("ABC-1")), before);
}

// An invalid EAN is reported on leaving the field and turns red, but is kept as typed; the
// pages step with F6 / F5 without wrapping.
TEST_F(TZaznam_cenikTest, AnInvalidEanIsReportedButKept) {
    TDP_cenik2& w = open(true);
    QTimer::singleShot(0, &w.card(), [&] {
        TZaznam_cenik& card = w.card();
        QTest::keyClicks(card.edit(QStringLiteral("ID")), QStringLiteral("X"));
        QLineEdit* ean = card.edit(QStringLiteral("EAN"));
        ean->setText(QStringLiteral("8590123456789"));
        card.EANExit();
        EXPECT_EQ(ean->palette().color(QPalette::Text), QColor(Qt::red));
        ean->setText(QStringLiteral("8590123456782"));
        card.EANExit();
        EXPECT_NE(ean->palette().color(QPalette::Text), QColor(Qt::red));
        ean->setText(QStringLiteral("85901234"));
        card.EANExit();
        card.EANExit();  // left again unchanged: named again
        // Enter checks once and moves on; that leave is not a second check.
        ean->setFocus();
        QTest::keyClick(ean, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), ean);
        for (int i = 0; i < 5; ++i) card.NextKarta();
        EXPECT_EQ(card.pages()->currentIndex(), 3);
        card.PrevKarta();
        EXPECT_EQ(card.pages()->currentIndex(), 2);
        card.bt_okClick();
        if (card.isVisible()) card.reject();  // a failed save would leave it open
    });
    w.bt_dalsiClick();
    EXPECT_EQ(dialogs.texts(), QStringList(4, QStringLiteral("EAN kód není platný !")));
    // A new item starts with no opening stock.
    EXPECT_EQ(item(QStringLiteral("X")), QStringList{QStringLiteral("S1|1|85901234||Z  |0|0")});
}

// A save recounts the item from its new opening state, and a changed type reaches the
// item's lines, the repair logged; a cancelled edit changes nothing.
TEST_F(TZaznam_cenikTest, SavingTheCardRecountsItAndRepairsItsLines) {
    RecordingMainWindowLink window;
    addItem(QStringLiteral("ABC-1"), "10", "100");
    addLine({"PS", "0001", 1, QDate(2026, 3, 2), "T", "10", "120", QStringLiteral("ABC-1")});
    TDP_cenik2& w = open(true);
    w.setCurrentRow(0);
    QTimer::singleShot(0, &w.card(), [&] {
        w.card().setValue(QStringLiteral("POCATECNI_STAV"), QStringLiteral("20"));
        w.card().reject();
    });
    w.bt_opravaClick();
    EXPECT_EQ(card(QStringLiteral("ABC-1")), "|");
    QTimer::singleShot(0, &w.card(), [&] {
        w.card().setValue(QStringLiteral("POCATECNI_STAV"), QStringLiteral("20"));
        w.card().bt_okClick();
        if (w.card().isVisible()) w.card().reject();
    });
    w.bt_opravaClick();
    EXPECT_EQ(card(QStringLiteral("ABC-1")), "30|106,6667");
    EXPECT_TRUE(window.log.isEmpty());  // the type stayed: no repair
    QTimer::singleShot(0, &w.card(), [&] {
        w.card().setValue(QStringLiteral("TYP_POLOZKY"), QStringLiteral("S"));
        w.card().bt_okClick();
        if (w.card().isVisible()) w.card().reject();
    });
    w.bt_opravaClick();
    EXPECT_EQ(rows(QStringLiteral("select TYP_POLOZKY from POHYB"), {}), QStringList{"S"});
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(window.log, (QStringList{QString(), QString(),
                                       u"Kontrola a oprava TYPU položky dle ceníku..."_qs,
                                       u"Update_typ_polozky: ABC-1-S"_qs,
                                       QString(46, u' ') + u"OK"_qs,
                                       u"----- konec kontroly ----- "_qs}));
}

// The card shows the prices with VAT and the ratios to the stock price; a tied level E
// follows A with VAT rounded to the step and is saved.
TEST_F(TZaznam_cenikTest, PricesWithVatAndTiedLevels) {
    addItem(QStringLiteral("ABC-1"), "10", "50");
    exec(QStringLiteral("update CENIK set SKLADOVA_CENA = 50, SAZBA_DPH = 22"), {});
    const tsklad_params savedParams = Sklad_params;
    const Decimal savedRate = Akt_sazba2;
    Sklad_params.Svazat_E = true;
    Sklad_params.Zaokrouhleni_svazani = Decimal(1);
    Akt_sazba2 = Decimal(21);
    TDP_cenik2& w = open(true);
    w.setCurrentRow(0);
    QTimer::singleShot(0, &w.card(), [&] {
        TZaznam_cenik& card = w.card();
        EXPECT_TRUE(card.edit(QStringLiteral("PC_E_SDPH"))->isReadOnly());
        EXPECT_EQ(card.computed(QStringLiteral("SKLAD"))->text(), "60,50");
        auto* stockPrice = card.findChild<QLabel*>(QStringLiteral("lab_SKLADOVA_CENA"));
        EXPECT_TRUE(stockPrice && stockPrice->text() == u"Skladová\ncena");
        card.setValue(QStringLiteral("PC_A"), QStringLiteral("100"));
        card.PrepocetCen();  // as leaving the field does
        EXPECT_EQ(card.computed(QStringLiteral("A"))->text(), "121,00");
        EXPECT_EQ(card.computed(QStringLiteral("RA"))->text(), "2");
        EXPECT_EQ(card.value(QStringLiteral("PC_E_SDPH")), "121");
        card.bt_okClick();
        if (card.isVisible()) card.reject();
    });
    w.bt_opravaClick();
    Sklad_params = savedParams;
    Akt_sazba2 = savedRate;
    EXPECT_EQ(rows(QStringLiteral("select PC_E_SDPH from CENIK"), {}), QStringList{"121"});
}

// The prices and the fee show six decimals as the card formats them, also after typing; the
// subtype typed on the internal page shows on the prices page and is saved.
TEST_F(TZaznam_cenikTest, PricesShowSixDecimalsAndTheSubtypeShowsOnBothPages) {
    addItem(QStringLiteral("ABC-1"), "10", "50");
    exec(QStringLiteral("update CENIK set PC_A = 1234.123456, AP_KC = 2.5"), {});
    TDP_cenik2& w = open(true);
    w.setCurrentRow(0);
    QStringList shown;
    QTimer::singleShot(0, &w.card(), [&] {
        TZaznam_cenik& card = w.card();
        shown << card.edit(QStringLiteral("PC_A"))->text() << card.edit(QStringLiteral("AP_KC"))->text();
        QApplication::setActiveWindow(&card);
        QLineEdit* b = card.edit(QStringLiteral("PC_B"));
        b->setFocus();
        b->clear();
        QTest::keyClicks(b, QStringLiteral("12345,5"));
        card.edit(QStringLiteral("PC_C"))->setFocus();
        shown << b->text();
        card.pages()->setCurrentIndex(3);
        auto* internal =
            card.pages()->widget(3)->findChild<QLineEdit*>(QStringLiteral("PODTYP_POLOZKY"));
        QTest::keyClicks(internal, QStringLiteral("ND"));
        shown << card.edit(QStringLiteral("PODTYP_POLOZKY"))->text();
        EXPECT_NE(internal, card.edit(QStringLiteral("PODTYP_POLOZKY")));
        card.bt_okClick();
        if (card.isVisible()) card.reject();
    });
    w.bt_opravaClick();
    EXPECT_EQ(shown, (QStringList{"1 234,123 456", "2,5", "12 345,5", "ND"}));
    EXPECT_EQ(rows(QStringLiteral("select PC_B || '|' || PODTYP_POLOZKY from CENIK"), {}),
              QStringList{"12345.500000|ND"});
}

// A firm without a rate for today: the card shows no price with VAT and says once which rate
// is missing.
TEST_F(TZaznam_cenikTest, NoPricesWithVatWithoutTodaysRate) {
    addItem(QStringLiteral("ABC-1"), "10", "50");
    exec(QStringLiteral("update CENIK set SKLADOVA_CENA = 50, SAZBA_DPH = 22"), {});
    const auto kept = std::tuple(Akt_sazba1, Akt_sazba2, Akt_sazba3, Akt_sazba1_s, Akt_sazba2_s,
                                 Akt_sazba3_s, Akt_sazby_s, Akt_sazby_urceny);
    TDP_cenik2& w = open(true);
    w.setCurrentRow(0);
    // The card shown first with rates: its prices with VAT must not stay for the next showing.
    Akt_sazby_urceny = true;
    Akt_sazba2 = Decimal(21);
    QString before;
    QTimer::singleShot(0, &w.card(), [&] {
        before = w.card().computed(QStringLiteral("SKLAD"))->text();
        w.card().reject();
    });
    w.bt_opravaClick();
    EXPECT_EQ(before, "60,50");
    {
        db::Transaction rateTx(firm());
        Obj_dph().SetDatabase(firm(), rateTx);
        EXPECT_THROW(NactiDnesniSazby(QDate(1900, 1, 1)), Tobj_dph::MissingRate);
        Obj_dph().forget();
    }
    QString shown;
    QTimer::singleShot(0, &w.card(), [&] {
        TZaznam_cenik& card = w.card();
        card.setValue(QStringLiteral("PC_A"), QStringLiteral("100"));
        card.PrepocetCen();
        shown = card.computed(QStringLiteral("A"))->text() + card.computed(QStringLiteral("SKLAD"))->text();
        card.reject();
    });
    w.bt_opravaClick();
    std::tie(Akt_sazba1, Akt_sazba2, Akt_sazba3, Akt_sazba1_s, Akt_sazba2_s, Akt_sazba3_s,
             Akt_sazby_s, Akt_sazby_urceny) = kept;
    EXPECT_EQ(shown, QString());
    EXPECT_EQ(dialogs.texts().filter(u"1.1.1900"_qs).size(), 1) << dialogs.texts().join(u'\n').toStdString();
}

}  // namespace
