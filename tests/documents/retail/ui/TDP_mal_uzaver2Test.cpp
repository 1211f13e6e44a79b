/*
 * Tests the window that lists daily retail closings, with the record window it opens for one
 * closing. SetUp empties the closings, binds the document counters and loads the data views for
 * centre 001, and each test inserts open sales through sale(). The test then builds the window
 * through window(), which commits those rows first. Each test replaces runRecord, so the closing's
 * record window runs the test's lambda instead of a modal loop of its own. The tests then check
 * what bt_dalsiClick, bt_zrusitClick or bt_opravaClick left in MAL_UZAVER and DOKLADY.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "../../DocumentFixture.h"
#include "../RetailTestEnv.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/startup/ProgramState.h"
#include "documents/retail/RetailClosing.h"
#include "documents/retail/ui/TDP_mal_uzaver2.h"
#include "documents/retail/ui/TMAL_UZAVER.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateEdit.h"
#include "shell/list/RecordWindowLogic.h"

namespace {

class TDP_mal_uzaver2Test : public DocumentFixture {
protected:
    // Clears SYSTEMINFO_F and MAL_UZAVER so that every test starts without a closing. The
    // program's dump, exe and pts directories point at a QTemporaryDir, which deletes itself when
    // the fixture ends.
    void SetUp() override {
        DocumentFixture::SetUp();
        TestDatabases::exec(firm(), {"delete from SYSTEMINFO_F", "delete from MAL_UZAVER"});
        counters.SetDatabase(firm());
        catalogue.InitDataViews(centre(), "0");
        Akt_program.sklad = "0";
        Akt_program.dumpdir = dir.path();
        Akt_program.exedir = dir.path();
        Akt_program.ptsdir = dir.path();
    }
    // Builds the list window over the "MUZAVER" data view. Any question asked by text is answered
    // with its own proposal, and its caption is recorded in asked. commitRetaining commits the
    // rows the test inserted but keeps the transaction open, so the window and any second
    // connection see them.
    std::unique_ptr<TDP_mal_uzaver2> window(bool supervisor) {
        ListWindowEnv e = TestListEnv(firm(), system(), *tx, counters, centre());
        e.supervisor = supervisor;
        e.askText = [this](const QString& caption, const QString&, const QString& proposal) {
            asked << caption;
            return std::optional<QString>(proposal);
        };
        tx->commitRetaining();
        auto w = std::make_unique<TDP_mal_uzaver2>(e, catalogue.Datapohled("MUZAVER"));
        w->show();
        return w;
    }
    // Inserts an unclosed ('F') and fully paid MAL sale dated today in centre 001, store 0. paid
    // goes to UHRAZENO_KC and card to KARTOU_KC.
    void sale(const QString& number, const char* paid, const char* card) {
        run(QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, "
                           "ID_SKLAD, ZPUSOB_PLATBY, UHRAZENO_KC, KARTOU_KC, UZAVRENO, "
                           "KOMPLETNE_UHRAZENO) values ('001', 'MAL', '%1', 2026, current_date, "
                           "'0', 'Hotově', %2, %3, 'F', 'T')")
                .arg(number, QString::fromLatin1(paid), QString::fromLatin1(card)));
    }

    QStringList asked;
    QTemporaryDir dir;
    TSyI counters{dialogs};
    DataViewCatalogue catalogue;
};

// Two sales give paid 500 + 300 = 800, of which 200 is by card, so cash is 800 - 200 = 600. With
// 500 handed over, the balance is 600 - 500 = 100.
TEST_F(TDP_mal_uzaver2Test, NewClosingSumsLocksAndANonSupervisorCannotDeleteIt) {
    sale(u"000001"_qs, "500", "200");
    sale(u"000002"_qs, "300", "0");
    auto w = window(false);
    QString proposed;
    w->runRecord = [&](TMAL_UZAVER& r) {
        // F2 in "Vystavil" picks the issuer among the users.
        r.issuerEdit()->setText(u"Novák"_qs);
        // F2 passes the issuer field's current text to pickUser. The lambda records that text and
        // answers with another user, and the answer must be the issuer that gets stored.
        r.pickUser = [&](const QString& current) { return proposed = current, u"Dvořák"_qs; };
        QTest::keyClick(r.issuerEdit(), Qt::Key_F2);
        r.handedOverEdit()->setText(u"500"_qs);
        r.PrepocetKoncovehoStavu();
        EXPECT_EQ(r.record().cash, Decimal(600));
        EXPECT_EQ(r.record().card, Decimal(200));
        EXPECT_EQ(r.record().balance, Decimal(100));
        r.accept();
        return int(QDialog::Accepted);
    };
    // The first closing has no number yet, so the window asks once for the first UZA number and
    // takes the proposal.
    w->bt_dalsiClick();
    EXPECT_EQ(asked, QStringList{u"První číslo dokladu UZA"_qs});
    const auto stored = w->rules().read(u"000001"_qs);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->balance, Decimal(100));
    EXPECT_EQ(proposed, u"Novák"_qs);
    EXPECT_EQ(stored->issuedBy, u"Dvořák"_qs);
    // Both sales are linked to closing UZA-000001 and now locked, which gives a count of 2.
    EXPECT_EQ(
        scalar(u"select count(*) from DOKLADY where DOKLAD = 'UZA-000001' and UZAVRENO = 'T'"_qs)
            .toInt(),
        2);
    EXPECT_EQ(w->logic().model().rowCount(), 1);

    w->setCurrentRow(0);
    // A user without supervisor rights is refused with the message shown, and the closing is still
    // there afterwards.
    w->bt_zrusitClick();
    EXPECT_EQ(dialogs.texts().last(),
              u"Nemáte oprávnění mazat doklady typu UZA. Kontaktujte supervisora."_qs);
    EXPECT_TRUE(w->rules().read(u"000001"_qs));
    bool opened = false;
    // The edit button must not open the record window for this user either.
    w->runRecord = [&](TMAL_UZAVER&) { return opened = true, 0; };
    w->bt_opravaClick();
    EXPECT_FALSE(opened);
}

// The window made in cost centre 001 closes the sales of 002 after "Volba střediska": the
// cost centre is read at each action, not kept from the window's making.
TEST_F(TDP_mal_uzaver2Test, NewClosingAfterAChangeOfCostCentreSumsThatCentresSales) {
    sale(u"000001"_qs, "500", "0");
    run(u"insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, ID_SKLAD, "
        "ZPUSOB_PLATBY, UHRAZENO_KC, KARTOU_KC, UZAVRENO, KOMPLETNE_UHRAZENO) values ('002', "
        "'MAL', '000009', 2026, current_date, '0', 'Hotově', 70, 0, 'F', 'T')"_qs);
    ListWindowEnv e = TestListEnv(firm(), system(), *tx, counters, centre());
    // Gives the window the catalogue itself, so the centre it reads follows later changes in that
    // catalogue.
    e.catalogue = &catalogue;
    e.askText = [](const QString&, const QString&, const QString& proposal) {
        return std::optional<QString>(proposal);
    };
    tx->commitRetaining();
    TDP_mal_uzaver2 w(e, catalogue.Datapohled("MUZAVER"));
    w.show();
    catalogue.InitDataViews(u"002"_qs, "0");  // "Volba střediska"
    Decimal summed;
    w.runRecord = [&](TMAL_UZAVER& r) {
        summed = r.record().cash;
        r.accept();
        return int(QDialog::Accepted);
    };
    w.bt_dalsiClick();
    // Only centre 002's sale of 70 is summed. Centre 001's sale stays open and 002's sale is
    // locked.
    EXPECT_EQ(summed, Decimal(70));
    EXPECT_EQ(scalar(u"select STRED from MAL_UZAVER"_qs).trimmed(), u"002"_qs);
    EXPECT_EQ(scalar(u"select UZAVRENO from DOKLADY where CISLO_DOKLADU = '000001'"_qs).trimmed(),
              u"F"_qs);
    EXPECT_EQ(scalar(u"select UZAVRENO from DOKLADY where CISLO_DOKLADU = '000009'"_qs).trimmed(),
              u"T"_qs);
}

// A cashier prints her new closing, corrects the hand-over and presses OK: the correction is
// stored. While the database refuses the save (the row held by another workstation) the
// window stays open with the reason.
TEST_F(TDP_mal_uzaver2Test, OkAfterAPrintStoresTheCorrectionOrStaysOpenWithTheReason) {
    sale(u"000001"_qs, "1000", "0");
    auto w = window(false);
    bool firstOk = true;
    bool stayedOpen = false;
    // The print has already stored the closing. The uncommitted update on a second connection then
    // holds that row, so the save on OK fails for as long as the block lasts.
    w->runRecord = [&](TMAL_UZAVER& r) {
        r.BT_tiskClick();
        r.handedOverEdit()->setText(u"300"_qs);
        db::Database other;
        other.connect(dbs().firmParams());
        {
            db::Transaction holder(other);
            db::Query hold(other, holder);
            hold.setSql(u"update MAL_UZAVER set UMISTENI = 'x'"_qs);
            hold.execute();
            dialogs.clear();
            // Setting Rejected first lets result() show whether accept() really closed the window.
            r.setResult(QDialog::Rejected);
            r.accept();
            firstOk = r.result() == QDialog::Accepted;
            stayedOpen = !dialogs.texts().isEmpty();
        }
        // The holding connection's block has ended, so this accept stores the corrected hand-over:
        // 1000 - 300 gives a balance of 700.
        r.accept();
        return r.result();
    };
    w->bt_dalsiClick();
    EXPECT_FALSE(firstOk);
    EXPECT_TRUE(stayedOpen);
    const auto stored = w->rules().read(u"000001"_qs);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->handedOver, Decimal(300));
    EXPECT_EQ(stored->balance, Decimal(700));
}

// The date moved to a day with a sale paid by transfer: neither "Tisk" nor OK stores the
// closing (the window stays open with the reason); back on today both work again, and the
// window shown for the next closing offers its date afresh.
TEST_F(TDP_mal_uzaver2Test, ADateWithARefusedSaleStoresNothingByTiskOrOk) {
    sale(u"000001"_qs, "1000", "0");
    // This sale is dated tomorrow and paid by transfer ('Převodem'). A closing for that day must
    // refuse it.
    run(u"insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH, ID_SKLAD, "
        "ZPUSOB_PLATBY, UHRAZENO_KC, KARTOU_KC, UZAVRENO, KOMPLETNE_UHRAZENO) values ('001', "
        "'MAL', '000002', 2026, current_date + 1, '0', 'Převodem', 70, 0, 'F', 'T')"_qs);
    auto w = window(false);
    bool okClosed = true;
    QStringList said;
    w->runRecord = [&](TMAL_UZAVER& r) {
        r.dateEdit()->setDate(QDate::currentDate().addDays(1));
        // Leaving the date field recomputes the closing for the new day.
        r.DBDateEdit1Exit();
        dialogs.clear();
        r.BT_tiskClick();
        r.setResult(QDialog::Rejected);
        r.accept();
        okClosed = r.result() == QDialog::Accepted;
        said = dialogs.texts();
        // Neither the print nor OK stored anything for the refused day.
        EXPECT_FALSE(w->rules().read(u"000001"_qs));
        r.dateEdit()->setDate(QDate::currentDate());
        r.DBDateEdit1Exit();
        r.BT_tiskClick();
        r.accept();
        return r.result();
    };
    w->bt_dalsiClick();
    EXPECT_FALSE(okClosed);
    // The print and OK each show the refusal once, which makes two identical texts.
    EXPECT_EQ(said, QStringList(2, RetailClosing::refusedTakingsText()));
    // The transfer sale stays unclosed. The stored closing covers only today's cash sale of 1000.
    EXPECT_EQ(scalar(u"select UZAVRENO from DOKLADY where CISLO_DOKLADU = '000002'"_qs).trimmed(),
              u"F"_qs);
    ASSERT_TRUE(w->rules().read(u"000001"_qs));
    EXPECT_EQ(w->rules().read(u"000001"_qs)->cash, Decimal(1000));

    bool dateOffered = false;
    // A new closing after a stored one must still let the user pick its date.
    w->runRecord = [&](TMAL_UZAVER& r) { return dateOffered = r.dateEdit()->isEnabled(), 0; };
    w->bt_dalsiClick();
    EXPECT_TRUE(dateOffered);
}

// The closing window shows the day's takings and its balance as money: 1 210,00 Kč.
TEST_F(TDP_mal_uzaver2Test, TheTakingsAndTheBalanceAreShownAsMoney) {
    sale(u"000001"_qs, "1210", "0");
    auto w = window(false);
    QString balance;
    w->runRecord = [&](TMAL_UZAVER& r) { return balance = r.balanceLabel()->text(), 0; };
    w->bt_dalsiClick();
    // Checks only the number part, because the currency text after it is left to the formatter.
    EXPECT_TRUE(balance.startsWith(u"1 210,00 "_qs)) << balance.toStdString();
}

// Esc in a new closing with a typed hand-over asks before dropping it: "Ne" keeps the window
// and the amount, "Ano" stores nothing. Once "Tisk" has stored it, Esc closes without a question.
TEST_F(TDP_mal_uzaver2Test, EscAsksBeforeDroppingTypedValuesButNotWhatThePrintStored) {
    sale(u"000001"_qs, "1000", "0");
    auto w = window(false);
    bool keptOpen = false;
    QString kept;
    w->runRecord = [&](TMAL_UZAVER& r) {
        // A zero-delay timer runs the steps inside r.exec()'s event loop, where Esc reaches a
        // dialog that is really shown.
        QTimer::singleShot(0, &r, [&] {
            r.handedOverEdit()->setText(u"300"_qs);
            dialogs.clear();
            // The first Esc is answered "No" and must leave the window open with the typed 300.
            // The second Esc is answered "Yes" and closes it without storing anything.
            dialogs.answer(DialogButton::No);
            QTest::keyClick(r.handedOverEdit(), Qt::Key_Escape);
            keptOpen = r.isVisible();
            kept = r.handedOverEdit()->text();
            dialogs.answer(DialogButton::Yes);
            QTest::keyClick(r.handedOverEdit(), Qt::Key_Escape);
        });
        return r.exec();
    };
    w->bt_dalsiClick();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(kept, u"300"_qs);
    EXPECT_EQ(dialogs.texts(), QStringList(2, RecordWindowLogic::dropChangesText()));
    EXPECT_FALSE(w->rules().read(u"000001"_qs));

    w->runRecord = [&](TMAL_UZAVER& r) {
        QTimer::singleShot(0, &r, [&] {
            r.handedOverEdit()->setText(u"300"_qs);
            // The print stores the closing, so the following Esc has nothing unsaved to ask about.
            r.BT_tiskClick();
            dialogs.clear();
            QTest::keyClick(r.handedOverEdit(), Qt::Key_Escape);
        });
        return r.exec();
    };
    w->bt_dalsiClick();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    const auto stored = w->rules().read(u"000001"_qs);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->handedOver, Decimal(300));
}

TEST_F(TDP_mal_uzaver2Test, FunctionsMenuRecountsBalances) {
    sale(u"000001"_qs, "1000", "0");
    // The recount action is offered to a supervisor window.
    auto w = window(true);
    w->runRecord = [](TMAL_UZAVER& r) { return r.accept(), int(QDialog::Accepted); };
    w->bt_dalsiClick();
    // Zeroes the stored balance directly so that only the recount can restore it. With nothing
    // handed over, the balance equals the 1000 in cash.
    run(u"update MAL_UZAVER set KONCOVY_STAV = 0"_qs);
    // Finds the menu action by its object name as written.
    QAction* recount = w->functionsMenu()->findChild<QAction*>(u"Pepoetkoncovchstavpooprav1"_qs);
    ASSERT_TRUE(recount);
    recount->trigger();
    EXPECT_EQ(w->rules().read(u"000001"_qs)->balance, Decimal(1000));
}

}  // namespace
