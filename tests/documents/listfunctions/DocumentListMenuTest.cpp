/*
 * Tests the document list's menu functions against the firm database of DocumentFixture: deriving
 * a document from the current row, renumbering and widening numbers, refusing work under a
 * BusyScope, spreading secondary costs, the print hook's rates, the header window's rate
 * repricing, and refusals for held, closed or posted documents. SetUp saves the TDP_doklady2 hooks
 * and the TZaznam1 reprice callback before DocumentListMenu::Register installs its own, and
 * TearDown puts them back, so one test's registration does not reach the next. Each test adds rows
 * in the fixture's transaction, opens a list window on a document kind, picks row 0 and triggers a
 * menu action found by its object name. Prompts for text are answered from the `answer` field, and
 * results are read back with SQL after a retaining commit.
 */
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include "../DocumentFixture.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/login/PromenneSestav.h"
#include "core/login/SazbyDPH.h"
#include "core/startup/ProgramState.h"
#include "core/catalogue/TZamek.h"
#include "documents/DocumentKinds.h"
#include "documents/lifecycle/ListDocumentLocks.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/listfunctions/DocumentListFunctions.h"
#include "documents/listfunctions/ui/DocumentListMenu.h"
#include "documents/prices/HeaderRecount.h"
#include "documents/ui/TZaznam1.h"
#include "platform/db/Dataset.h"
#include "platform/db/UpdateSql.h"
#include "platform/dialogs/BusyScope.h"
#include "stock/StockUpdate.h"

namespace {

// Holds the counters, the data view catalogue and the saved hooks shared by all tests; `answer`
// steers every text prompt the list window raises.
class DocumentListMenuTest : public DocumentFixture {
protected:
    // The document header in edit, as the header window gets it.
    void editHeader(db::Dataset& header) {
        // Updates write back to DOKLADY keyed by the three columns that identify a document; the
        // dataset is opened and left in edit mode for TZaznam1::editRow.
        header.setUpdateSql(db::UpdateSql::forTable(
            firm(), QStringLiteral("DOKLADY"),
            {QStringLiteral("STRED"), QStringLiteral("DOKLAD_TYP"), QStringLiteral("CISLO_DOKLADU")}));
        header.setSelectSql(QStringLiteral("select * from DOKLADY"));
        header.open();
        header.edit();
    }
    // Same raw decimal value as the HeaderRecount calls in the spreading test.
    DocumentHeaderLogic::Env headerEnv() {
        return DocumentHeaderLogic::Env{&firm(), &system(), tx.get(), &rates, centre(),
                                        QStringLiteral("DEMO"), QStringLiteral("Novák"), Decimal::fromRaw(10'000)};
    }
    // The lines of receipt PS-00001: 100 in goods and 10 in secondary costs to spread.
    void addReceiptLines() {
        addLine(QStringLiteral("PS"), QStringLiteral("00001"), 1, QStringLiteral("1"),
                QStringLiteral("100"), QStringLiteral("121"), QStringLiteral("21"),
                QStringLiteral(", ZAKL_CENA, SLEVA, CENA_CELKEM, TYP_POLOZKY"),
                QStringLiteral(", 100, 0, 100, 'Z'"));
        // The second line is of type 'S' with ROZPUSTIT = 'T', the secondary cost the spreading
        // function distributes over the goods line.
        addLine(QStringLiteral("PS"), QStringLiteral("00001"), 2, QStringLiteral("1"),
                QStringLiteral("10"), QStringLiteral("12.1"), QStringLiteral("21"),
                QStringLiteral(", ZAKL_CENA, SLEVA, CENA_CELKEM, TYP_POLOZKY, ROZPUSTIT"),
                QStringLiteral(", 10, 0, 10, 'S', 'T'"));
    }
    void SetUp() override {
        DocumentFixture::SetUp();
        // Journal rows and system info left by earlier tests would disturb the counters and the
        // DENIK counts checked below.
        TestDatabases::exec(firm(), {QStringLiteral("delete from SYSTEMINFO_F"),
                                     QStringLiteral("delete from DENIK")});
        counters.SetDatabase(firm());
        catalogue.InitDataViews(centre(), QStringLiteral("0"));
        Obj_dph().SetDatabase(firm(), *rateTx);
        // The working year is the current one and the stock is "0", matching the ID_SKLAD written
        // on stock lines.
        Akt_program.rok = QString::number(QDate::currentDate().year());
        Akt_program.sklad = QStringLiteral("0");
        // Saved before Register runs; saving afterwards would restore the registered hooks instead
        // of the ones in place before the test.
        saved = TDP_doklady2::hooks();
        savedReprice = TZaznam1::repriceLines();
        DocumentListMenu::Register();
    }
    void TearDown() override {
        // The held-document fixture points this at its own TZamek member, which is destroyed with
        // the fixture, so the pointer is cleared first.
        DocumentListWindow::locks() = nullptr;
        TDP_doklady2::hooks() = saved;
        TZaznam1::repriceLines() = savedReprice;
        Obj_dph().forget();
        DocumentFixture::TearDown();
    }
    // The retaining commit keeps the test's transaction open while making the rows added so far
    // part of committed work before the list loads them.
    std::unique_ptr<DocumentListWindow> window(const QString& kind) {
        tx->commitRetaining();
        ListWindowEnv e;
        e.firm = &firm();
        e.system = &system();
        e.tx = tx.get();
        e.counters = &counters;
        e.userName = QStringLiteral("Novák");
        e.userId = QStringLiteral("7");
        e.costCentre = centre();
        // A null `answer` accepts the window's own proposal, so tests set QString() to take it
        // (for example the 7 digits of the widening) and a text to replace it.
        e.askText = [this](const QString&, const QString&,
                           const QString& proposal) -> std::optional<QString> {
            return answer.isNull() ? proposal : answer;
        };
        auto w = std::make_unique<DocumentListWindow>(e, catalogue.Datapohled(kind));
        w->show();
        return w;
    }
    // Looks the action up by object name; returns null when no such action exists, and the callers
    // then dereference it.
    static QAction* item(TDP_doklady2& w, const char* name) {
        return w.findChild<QAction*>(QString::fromLatin1(name));
    }
    // Commits retaining first so the count includes what the triggered action wrote.
    int count(const QString& sql) {
        tx->commitRetaining();
        return int(scalar(sql).toInt());
    }

    TSyI counters{dialogs};
    DataViewCatalogue catalogue;
    TDP_doklady2::Hooks saved;
    // Default-initialised here as well as in SetUp, so the member always holds a callable's value
    // before TearDown restores it.
    decltype(TZaznam1::repriceLines()) savedReprice = TZaznam1::repriceLines();
    QString answer;
};

// An issued invoice with one line yields exactly one delivery note whose DOKLAD refers to
// "VFA-00005", and one line in POHYB.
TEST_F(DocumentListMenuTest, DeriveItemOfTheListMakesADeliveryNoteOfTheCurrentDocument) {
    addDocument(QStringLiteral("VFA"), QStringLiteral("00005"));
    addLine(QStringLiteral("VFA"), QStringLiteral("00005"), 1, QStringLiteral("2"),
            QStringLiteral("100"), QStringLiteral("242"), QStringLiteral("21"));
    auto w = window(QStringLiteral("VFA"));
    QAction* derive = w->deriveItem(QStringLiteral("DL"));
    ASSERT_TRUE(derive->isVisible());
    ASSERT_TRUE(derive->isEnabled());
    // The action works on the current row, so the row is chosen before triggering.
    w->setCurrentRow(0);
    derive->trigger();
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where DOKLAD_TYP = 'DL' and "
                                   "DOKLAD = 'VFA-00005'")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB where DOKLAD_TYP = 'DL'")), 1);
}

// Renumbering rewrites the journal symbol with the document: answer 400005 turns DENIK's
// "VFA-00005" into "VFA-400005".
TEST_F(DocumentListMenuTest, HelperFunctionsRenumberAndWidenTheSeries) {
    addDocument(QStringLiteral("VFA"), QStringLiteral("00005"));
    run(
        QStringLiteral("insert into DENIK (AIC, STRED, SYMBOL) values "
                       "(next value for GEN_DENIK_AIC, '001', 'VFA-00005')"));
    auto w = window(QStringLiteral("VFA"));
    // An invoice has no secondary costs, so the spreading item is hidden in its list.
    EXPECT_FALSE(item(*w, "mnu_rozpustit")->isVisible());
    w->setCurrentRow(0);
    answer = QStringLiteral("400005");
    item(*w, "Peslovatdoklad1")->trigger();
    EXPECT_EQ(count(QStringLiteral("select count(*) from DENIK where SYMBOL = 'VFA-400005'")), 1);
    // Widening works on the rows of the list as it runs: a document the filter leaves out
    // keeps its number.
    addDocument(QStringLiteral("VFA"), QStringLiteral("00007"));
    // Only 400005 passes the filter, so it is widened to 7 digits with one leading zero,
    // "0400005", and its journal symbol follows, while 00007 stays as it is.
    w->logic().setFilter(QStringLiteral("select * from DOKLADY where DOKLAD_TYP = 'VFA' and "
                                        "CISLO_DOKLADU containing '400005'"),
                         {}, QStringLiteral("Číslo 400005"));
    // Reloads the list so the filter is in force before the widening reads the rows.
    w->Nacti_data();
    answer = QString();  // the proposal 7
    item(*w, "Provstaktualizacipotumstsladokladuna7mst1")->trigger();
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where CISLO_DOKLADU = '0400005'")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where CISLO_DOKLADU = '00007'")),
              1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DENIK where SYMBOL = 'VFA-0400005'")), 1);
    // The list's model shows the new number without a further reload.
    EXPECT_EQ(w->logic().model().value(0, QStringLiteral("CISLO_DOKLADU")).trimmed(), u"0400005");
}

// Under a running action (a long one letting events through) the list's functions start
// nothing: each says why.
TEST_F(DocumentListMenuTest, FunctionsAskedForUnderARunningActionAreRefused) {
    // Both triggers run inside the BusyScope block; the two refusals are the only dialogs, since
    // the list was cleared just before, and the number stays 00005.
    addDocument(QStringLiteral("VFA"), QStringLiteral("00005"));
    auto w = window(QStringLiteral("VFA"));
    w->setCurrentRow(0);
    answer = QStringLiteral("400005");
    dialogs.clear();
    {
        const BusyScope running;
        for (const char* name : {"Peslovatdoklad1", "Provstaktualizacipotumstsladokladuna7mst1"})
            item(*w, name)->trigger();
    }
    EXPECT_EQ(dialogs.texts(), QStringList(2, BusyScope::refusalText()));
    EXPECT_EQ(count(QStringLiteral("select count(*) from DOKLADY where CISLO_DOKLADU = '00005'")), 1);
}

// A receipt as billed: goods 10 x 60 at 12 % and transport 100 at 21 % to be spread, 793 in
// all. The spread puts the transport into the goods' stock price (70), and the receipt still
// owes what it was billed: after the spread, after a later save's recount and on the received
// invoice made from it.
TEST_F(DocumentListMenuTest, SpreadingKeepsWhatTheReceiptOwesAndPricesTheGoodsStock) {
    // The item starts with zero opening stock and price, so its stock price after the spread comes
    // from this receipt alone.
    run(QStringLiteral("delete from CENIK where ID = 'ZB'"));
    run(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, SAZBA_DPH, "
                       "POCATECNI_STAV, POCATECNI_CENA) values ('ZB', '001', '0', 'Zboží', 'Z', "
                       "5, 0, 0)"));
    // Worked numbers: goods 10 x 60 = 600 with 12 % VAT 72, transport 100 with 21 % VAT 21, total
    // 600 + 72 + 100 + 21 = 793; `billed` lists the 12 % pair under ZAKL5/DPH5 and the 21 % pair
    // under ZAKL22/DPH22.
    addDocument(QStringLiteral("PS"), QStringLiteral("00001"), QStringLiteral(", SAZBY_DPH"),
                QStringLiteral(", '0;12;21'"));
    const QString stock = QStringLiteral(", ID_CENIK, SKLAD, PRIJEM, ID_SKLAD, DATUM");
    addLine(QStringLiteral("PS"), QStringLiteral("00001"), 1, QStringLiteral("10"),
            QStringLiteral("60"), QStringLiteral("672"), QStringLiteral("12"),
            QStringLiteral(", ZAKL_CENA, SLEVA, CENA_CELKEM, TYP_POLOZKY") + stock,
            QStringLiteral(", 60, 0, 600, 'Z', 'ZB', 'T', 'T', '0', '2026-03-05'"));
    addLine(QStringLiteral("PS"), QStringLiteral("00001"), 2, QStringLiteral("1"),
            QStringLiteral("100"), QStringLiteral("121"), QStringLiteral("21"),
            QStringLiteral(", ZAKL_CENA, SLEVA, CENA_CELKEM, TYP_POLOZKY, ROZPUSTIT"),
            QStringLiteral(", 100, 0, 100, 'S', 'T'"));
    const auto owes = [&](const QString& kind) {
        tx->commitRetaining();
        return scalar(QStringLiteral("select CELKEMKC || '|' || ZAKL5 || '|' || DPH5 || '|' || "
                                     "ZAKL22 || '|' || DPH22 from DOKLADY where DOKLAD_TYP = '%1'")
                          .arg(kind))
            .toString();
    };
    const QString billed = QStringLiteral("793.0000|600.0000|72.0000|100.0000|21.0000");
    // A recount before the spread fixes the baseline the header must keep afterwards.
    ASSERT_TRUE(HeaderRecount(firm(), *tx, dialogs, rates, centre(), Decimal::fromRaw(10'000))
                    .recount(QStringLiteral("PS"), QStringLiteral("00001")));
    ASSERT_EQ(owes(QStringLiteral("PS")), billed);

    auto w = window(QStringLiteral("PS"));
    ASSERT_TRUE(item(*w, "mnu_rozpustit")->isVisible());
    w->setCurrentRow(0);
    item(*w, "mnu_rozpustit")->trigger();
    EXPECT_EQ(owes(QStringLiteral("PS")), billed);
    // The goods' stock unit price becomes (600 + 100) / 10 = 70 once the transport is spread over
    // the 10 pieces.
    EXPECT_EQ(scalar(QStringLiteral("select JEDN_CENA_SKLAD from POHYB where PORADI = 1 and "
                                    "DOKLAD_TYP = 'PS'"))
                  .toDecimal(),
              Decimal(70));
    EXPECT_EQ(scalar(QStringLiteral("select SKLADOVA_CENA from CENIK where ID = 'ZB'")).toDecimal(),
              Decimal(70));
    // A later save sums the header from its lines again.
    ASSERT_TRUE(HeaderRecount(firm(), *tx, dialogs, rates, centre(), Decimal::fromRaw(10'000))
                    .recount(QStringLiteral("PS"), QStringLiteral("00001")));
    EXPECT_EQ(owes(QStringLiteral("PS")), billed);
    // The received invoice made from it.
    QAction* derive = w->deriveItem(QStringLiteral("PFA"));
    ASSERT_TRUE(derive && derive->isVisible() && derive->isEnabled());
    w->setCurrentRow(0);
    derive->trigger();
    EXPECT_EQ(owes(QStringLiteral("PFA")), billed);
    // The price list's recount of the item keeps the spread in the stock price.
    run(QStringLiteral("update CENIK set SKLADOVA_CENA = 0 where ID = 'ZB'"));
    ASSERT_TRUE(UpdateStockItem(firm(), *tx, centre(), QStringLiteral("0"), QStringLiteral("ZB")));
    EXPECT_EQ(scalar(QStringLiteral("select SKLADOVA_CENA from CENIK where ID = 'ZB'")).toDecimal(),
              Decimal(70));
}

// The document's own SAZBY_DPH "0;10;20" reach the report variables as "10%" and "20%".
TEST_F(DocumentListMenuTest, PrintingTakesTheDocumentsOwnRates) {
    addDocument(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral(", SAZBY_DPH"),
                QStringLiteral(", '0;10;20'"));
    auto w = window(QStringLiteral("VFA"));
    w->setCurrentRow(0);
    ASSERT_TRUE(TDP_doklady2::hooks().beforePrint);
    TDP_doklady2::hooks().beforePrint(*w);
    EXPECT_EQ(Promenne_sestav.value(PromenneIndex::Sazba1), u"10%");
    EXPECT_EQ(Promenne_sestav.value(PromenneIndex::Sazba2), u"20%");
}

// Repricing at rate 25 turns the line of 2 x 10 into CENA_CELKEM 2 x 10 x 25 = 500, with
// REFERENCNI_CENA2 ending at 10, the unit price the line had.
TEST_F(DocumentListMenuTest, RateOfTheHeaderWindowRepricesTheLinesInItsTransaction) {
    addDocument(QStringLiteral("VFA"), QStringLiteral("00001"));
    addLine(QStringLiteral("VFA"), QStringLiteral("00001"), 1, QStringLiteral("2"),
            QStringLiteral("10"), QStringLiteral("24.2"), QStringLiteral("21"),
            QStringLiteral(", ZAKL_CENA, SLEVA"), QStringLiteral(", 10, 0"));
    db::Dataset header(firm(), *tx);
    editHeader(header);
    TZaznam1 window(headerEnv());
    ASSERT_TRUE(TZaznam1::repriceLines());
    // The timer fires inside editRow's modal loop, where the reprice callback runs against the
    // open window and reject then ends the loop.
    QTimer::singleShot(0, [&] {
        TZaznam1::repriceLines()(window, QStringLiteral("VFA"), QStringLiteral("00001"),
                                 Decimal(25));
        window.reject();
    });
    window.editRow(header);
    // Held until the document's save, and written by it.
    EXPECT_TRUE(scalar(QStringLiteral("select CENA_CELKEM from POHYB")).isNull());
    // The commit writes the held change, and start opens a fresh transaction for the reads.
    tx->commit();
    tx->start();
    EXPECT_EQ(scalar(QStringLiteral("select CENA_CELKEM from POHYB")).toDecimal(), Decimal(500));
    EXPECT_EQ(scalar(QStringLiteral("select REFERENCNI_CENA2 from POHYB")).toDecimal(),
              Decimal(10));
}

// "Kurz" takes a rate above 0 only; a repricing whose new amounts the user does not take in
// "Změny částek" leaves the lines as they were, so lines and header agree.
TEST_F(DocumentListMenuTest, TheRateOfTheHeaderWindowIsAboveZeroAndACancelledRepricingChangesNothing) {
    // The header carries ZAKL22 100 and DPH22 21 matching its one line, so lines and header agree
    // before the rate is changed.
    addDocument(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral(", ZAKL22, DPH22"),
                QStringLiteral(", 100, 21"));
    addLine(QStringLiteral("VFA"), QStringLiteral("00001"), 1, QStringLiteral("1"),
            QStringLiteral("100"), QStringLiteral("121"), QStringLiteral("21"),
            QStringLiteral(", ZAKL_CENA, SLEVA, CENA_CELKEM"), QStringLiteral(", 100, 0, 100"));
    db::Dataset header(firm(), *tx);
    editHeader(header);
    TZaznam1 window(headerEnv());
    int asked = 0;
    // Counts the calls and always cancels, so no new amounts are ever taken.
    window.askChanges = [&](const DocumentTotals&, const DocumentTotals&, bool) {
        ++asked;
        return std::optional<DocumentTotals>();  // Esc in "Změny částek"
    };
    // The timer has to be queued before bt_kurzClick, because the input dialog it opens blocks
    // until answered.
    const auto typeRate = [](const QString& rate) {
        QTimer::singleShot(0, [rate] {
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(input, nullptr);
            input->setTextValue(rate);
            input->accept();
        });
    };
    QTimer::singleShot(0, [&] {
        typeRate(QStringLiteral("-5"));
        // A rate of -5 gets only the refusal text, and the amounts dialog is never reached.
        window.bt_kurzClick();
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Kurz musí být větší než 0.")});
        EXPECT_EQ(asked, 0);
        typeRate(QStringLiteral("2"));
        // A rate of 2 reaches the amounts dialog once; its cancel leaves CENA_CELKEM and ZAKL22 at
        // 100.
        window.bt_kurzClick();
        EXPECT_EQ(asked, 1);
        window.reject();
    });
    window.editRow(header);
    tx->commit();
    tx->start();
    EXPECT_EQ(scalar(QStringLiteral("select CENA_CELKEM from POHYB")).toDecimal(), Decimal(100));
    EXPECT_EQ(scalar(QStringLiteral("select ZAKL22 from DOKLADY")).toDecimal(), Decimal(100));
}

// A receipt PS-00001 of 100 in goods and 10 in secondary costs, VS "0012".
class DocumentListMenuHeldTest : public DocumentListMenuTest {
protected:
    // Clears old locks and gives the list windows this fixture's lock table, so they check holders
    // before changing documents.
    void SetUp() override {
        DocumentListMenuTest::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from ZAMEK")});
        locks.SetDatabase(firm());
        DocumentListWindow::locks() = &locks;
    }
    // Extra columns and values are appended to the header insert, with their leading commas
    // supplied by the caller.
    void addReceipt(const QString& extraColumns = {}, const QString& extraValues = {}) {
        addDocument(QStringLiteral("PS"), QStringLiteral("00001"),
                    QStringLiteral(", SAZBY_DPH, VS, ZAKL22") + extraColumns,
                    QStringLiteral(", '0;12;21', '0012', 100") + extraValues);
        addReceiptLines();
    }
    // The receipt's number, VS, goods line and summary as stored.
    QString receipt() {
        tx->commitRetaining();
        return scalar(QStringLiteral(
                          "select d.CISLO_DOKLADU || '|' || d.VS || '|' || d.ZAKL22 || '|' || "
                          "p.CENA_CELKEM from DOKLADY d join POHYB p on p.STRED = d.STRED and "
                          "p.DOKLAD_TYP = d.DOKLAD_TYP and p.CISLO_DOKLADU = d.CISLO_DOKLADU "
                          "and p.PORADI = 1"))
            .toString();
    }
    TZamek locks;
};

// Another user has the receipt open: every list function that changes documents leaves it
// as it is and names it with its holder.
TEST_F(DocumentListMenuHeldTest, ListFunctionsLeaveOutADocumentAnotherUserHasOpen) {
    // Each case drives one function on a fresh window, so a dialog or state left by one case
    // cannot hide a refusal by the next.
    struct Case {
        const char* name;
        std::function<void(DocumentListWindow&)> run;
    };
    const Case cases[] = {
        {"spread", [](DocumentListWindow& w) { item(w, "mnu_rozpustit")->trigger(); }},
        {"renumber",
         [this](DocumentListWindow& w) {
             answer = QStringLiteral("400001");
             item(w, "Peslovatdoklad1")->trigger();
         }},
        {"widen",
         [this](DocumentListWindow& w) {
             answer = QString();  // the proposal 7
             item(w, "Provstaktualizacipotumstsladokladuna7mst1")->trigger();
         }},
        {"bulk change",
         [](DocumentListWindow& w) {
             BulkDocumentChanges::Changes strip;
             strip.stripVsZeros = true;
             DocumentListMenu::functionsOf(w).bulkChange(
                 {{QStringLiteral("001"), QStringLiteral("PS"), QStringLiteral("00001")}}, strip);
         }},
    };
    addReceipt();
    const QString before = receipt();
    // A second connection takes the lock, so the holder is a session other than the fixture's.
    db::Database second;
    second.connect(dbs().firmParams());
    TZamek petr;
    petr.SetDatabase(second);
    // The key built from centre, kind and number is the one the list functions look up.
    const QString id = DocumentLockKey(centre(), QStringLiteral("PS"), QStringLiteral("00001"));
    ASSERT_TRUE(petr.TakeLock(id, QStringLiteral("Petr"), 60));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = window(QStringLiteral("PS"));
        w->setCurrentRow(0);
        dialogs.clear();
        c.run(*w);
        EXPECT_EQ(receipt(), before);
        // The held message is followed by a carriage return and the document with its holder's
        // name.
        EXPECT_TRUE(dialogs.texts().join(u'\n').contains(ListDocumentLocks::heldText() +
                                                          QStringLiteral("\rPS-00001 - Uživatel Petr")))
            << dialogs.texts().join(u'\n').toStdString();
    }
    // Released so the lock does not outlive the test in ZAMEK.
    petr.ReleaseLock(id);
}

// A closed or posted receipt keeps its amounts: the spreading refuses it and names it.
TEST_F(DocumentListMenuHeldTest, SpreadingLeavesAClosedOrPostedReceiptAsItIs) {
    // Each flag column is tried on its own receipt; clearing POHYB and DOKLADY first leaves one
    // receipt per pass.
    for (const char* column : {"UZAVRENO", "ZAUCTOVANO2"}) {
        SCOPED_TRACE(column);
        TestDatabases::exec(firm(), {QStringLiteral("delete from POHYB"),
                                     QStringLiteral("delete from DOKLADY")});
        addReceipt(QStringLiteral(", ") + QString::fromLatin1(column), QStringLiteral(", 'T'"));
        const QString before = receipt();
        auto w = window(QStringLiteral("PS"));
        w->setCurrentRow(0);
        dialogs.clear();
        item(*w, "mnu_rozpustit")->trigger();
        EXPECT_EQ(receipt(), before);
        // Exactly one dialog is expected, and it names the receipt.
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts().first().contains(QStringLiteral("PS-00001")));
    }
}

}  // namespace
