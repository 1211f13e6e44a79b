#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/catalogue/TZamek.h"
#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"
#include "documents/DocumentCopy.h"
#include "documents/derive/DerivedDocument.h"
#include "documents/lifecycle/DocumentEdit.h"
#include "documents/lifecycle/DocumentLifeCycle.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LineEditorLogic.h"
#include "documents/lines/SpecifikaceDokladu.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "stock/TObj_sklad_aktualizace.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

const QString kCentre = QStringLiteral("000");
const QString kWarehouse = QStringLiteral("0");

Decimal d(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

// What the stock card of the item shows.
struct Card {
    Decimal skladem;
    Decimal cena;    // SKLADOVA_CENA
    Decimal pohyby;  // LETOSNI_POHYBY
    bool operator==(const Card&) const = default;
};

void PrintTo(const Card& c, std::ostream* os) {
    *os << c.skladem.toString().toStdString() << " at " << c.cena.toString().toStdString()
        << " (moved " << c.pohyby.toString().toStdString() << ")";
}

// A price-list item with an opening stock of 10 at 100, moved by documents made as a user
// makes them: a new document, its lines filled from the item by the line editor's rules, the
// save; deleted through the life cycle; then the whole-stock recount.
class DocumentStockScenarioTest : public SharedDatabasesTest {
protected:
    void SetUp() override {
        TestDatabases::exec(
            firm(), {QStringLiteral("delete from POHYB"), QStringLiteral("delete from DOKLADY"),
                     QStringLiteral("delete from ZAMEK"), QStringLiteral("delete from CENIK"),
                     QStringLiteral(
                         "insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY, MJ, "
                         "SAZBA_DPH, PC_A, POCATECNI_STAV, POCATECNI_CENA, SKLADEM, "
                         "SKLADOVA_CENA, LETOSNI_POHYBY) values "
                         "('A', '000', '0', 'Zboží A', 'Z', 'ks', 21, 150, 10, 100, 10, 100, 0)")});
        Akt_sazba1_s = QStringLiteral("12");
        Akt_sazba2_s = QStringLiteral("21");
        Akt_sazba3_s = QStringLiteral("0");
        locks.SetDatabase(firm());
        rates.SetDatabase(firm(), ratesTx);
    }
    DocumentEdit::Env env() {
        DocumentEdit::Env e;
        e.firm = &firm();
        e.locks = &locks;
        e.dialogs = &dialogs;
        e.rates = &rates;
        e.stred = kCentre;
        e.sklad = kWarehouse;
        e.userId = QStringLiteral("7");
        e.userName = QStringLiteral("Novák");
        e.year = 2026;
        e.today = [] { return QDate(2026, 3, 5); };
        e.askText = [](const QString&, const QString&, const QString&) {
            return std::optional<QString>(QStringLiteral("00001"));
        };
        return e;
    }
    // A line of item A entered in the line editor: the item number, the quantity and the
    // price without VAT, then "Uložit".
    void enterLine(DocumentEdit& edit, int ks, int price) {
        SpecifikaceDokladu lines(firm(), edit.tx(), edit.key(), kWarehouse, dialogs);
        auto line = lines.newLine(lines.nextPoradi());
        CenikLookup lookup(firm(), edit.tx(), kCentre, kWarehouse);
        ModuleOpening::LineParams params;
        LineEditorLogic::Settings settings;
        settings.kind = edit.key().kind;
        settings.rateList = QStringLiteral("0;12;21");
        LineEditorLogic editor(*line, params, lookup, dialogs, settings);
        line->setField(QStringLiteral("ID_CENIK"), QStringLiteral("A"));
        editor.show();
        ASSERT_TRUE(editor.lookupById());
        line->setField(QStringLiteral("KS"), Decimal(ks));
        line->setField(QStringLiteral("ZAKL_CENA"), Decimal(price));
        ASSERT_TRUE(editor.save({}));
        SpecifikaceDokladu::post(*line);
    }
    DocumentKey saveNew(const QString& kind, int ks, int price) {
        DocumentEdit edit(env());
        EXPECT_TRUE(edit.createNew(kind));
        enterLine(edit, ks, price);
        edit.save();
        return edit.key();
    }
    Card card() {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(QStringLiteral(
            "select SKLADEM, SKLADOVA_CENA, LETOSNI_POHYBY from CENIK where ID = 'A'"));
        q.execute();
        if (!q.next()) return {};
        return {q.value(0).toDecimal(), q.value(1).toDecimal(), q.value(2).toDecimal()};
    }
    int count(const QString& sql) {
        db::Transaction tx(firm());
        db::Query q(firm(), tx);
        q.setSql(sql);
        q.execute();
        return q.next() ? int(q.value(0).toInt()) : -1;
    }
    void remove(const DocumentKey& key) {
        DocumentLifeCycle cycle({&firm(), &dialogs, kWarehouse,
                                 folder.filePath(QStringLiteral("smazane_doklady")), false});
        EXPECT_EQ(cycle.remove({key}), 1);
    }
    // "Aktualizace skladu": the recount over the whole centre and warehouse must find the
    // cards and lines as the document saves left them.
    void expectRecountChangesNothing() {
        const Card before = card();
        const auto result = TObj_sklad_aktualizace::AktualizujVse(firm(), kCentre, kWarehouse, {});
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.cardsWritten, 0);
        EXPECT_EQ(card(), before);
    }
    DerivedDocument::Env deriveEnv() {
        return {&firm(),
                &dialogs,
                kCentre,
                kWarehouse,
                2026,
                QDate(2026, 3, 5),
                14,
                QStringLiteral("Novák"),
                QDateTime(QDate(2026, 3, 5), QTime(10, 0)),
                {}};
    }

    RecordingDialogService dialogs;
    TZamek locks;
    db::Transaction ratesTx{firm()};
    Tobj_dph rates;
    QTemporaryDir folder;
};

TEST_F(DocumentStockScenarioTest, ReceiptAndDeliveryMoveTheCardAndDeletingTheReceiptTakesItBack) {
    const DocumentKey ps = saveNew(QStringLiteral("PS"), 10, 120);
    EXPECT_EQ(card(), (Card{d("20"), d("110"), d("10")}));
    saveNew(QStringLiteral("DL"), 5, 150);
    EXPECT_EQ(card(), (Card{d("15"), d("110"), d("5")}));
    // Opening and saving the delivery note again moves nothing more.
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting({kCentre, QStringLiteral("DL"), QStringLiteral("00001")}));
        edit.save();
    }
    EXPECT_EQ(card(), (Card{d("15"), d("110"), d("5")}));
    remove(ps);
    EXPECT_EQ(card(), (Card{d("5"), d("100"), d("-5")}));
    expectRecountChangesNothing();
    EXPECT_EQ(card(), (Card{d("5"), d("100"), d("-5")}));
}

// A cash sale (an issued invoice paid in cash) moves stock as a delivery note does; an
// issued invoice on account does not.
TEST_F(DocumentStockScenarioTest, CashSaleIssuesStockAndAnInvoiceOnAccountDoesNot) {
    saveNew(QStringLiteral("PS"), 10, 120);
    saveNew(QStringLiteral("VFA"), 3, 150);
    EXPECT_EQ(card(), (Card{d("20"), d("110"), d("10")}));
    saveNew(QStringLiteral("PHO"), 5, 150);
    EXPECT_EQ(card(), (Card{d("15"), d("110"), d("5")}));
    expectRecountChangesNothing();
}

// The copy of a delivery note ("Kopie") and a delivery note derived from an order each
// issue their quantity once.
TEST_F(DocumentStockScenarioTest, CopiedAndDerivedDeliveryNotesIssueOnce) {
    saveNew(QStringLiteral("PS"), 10, 120);
    const DocumentKey dl = saveNew(QStringLiteral("DL"), 5, 150);
    EXPECT_EQ(card().skladem, d("15"));
    {
        db::Transaction tx(firm());
        db::Query header(firm(), tx);
        // The list's base copy: the header row under the next number.
        header.setSql(QStringLiteral(
            "insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, DATUM_DPH) select "
            "STRED, DOKLAD_TYP, '00002', ROK, DATUM_DPH from DOKLADY where DOKLAD_TYP = 'DL' "
            "and CISLO_DOKLADU = :CISLO"));
        header.setParam(QStringLiteral("CISLO"), dl.number);
        header.execute();
        header.close();
        DocumentCopy copy(firm(), tx, dialogs, rates, kCentre);
        copy.copyLines(QStringLiteral("DL"), dl.number, QStringLiteral("00002"));
        copy.afterCopy(QStringLiteral("DL"), QStringLiteral("00002"),
                       {QDate(2026, 3, 5), 14, QStringLiteral("Novák"),
                        QDateTime(QDate(2026, 3, 5), QTime(10, 0)), 2026, kWarehouse});
        tx.commit();
    }
    EXPECT_EQ(card(), (Card{d("10"), d("110"), d("0")}));

    const DocumentKey order = saveNew(QStringLiteral("OBC"), 4, 150);
    EXPECT_EQ(card().skladem, d("10"));
    QString derived;
    {
        db::Transaction tx(firm());
        derived = DerivedDocument(deriveEnv(), tx)
                      .VytvorNavaznyDoklad(QStringLiteral("DL"), QStringLiteral("OBC"),
                                           order.number, QStringLiteral("SV"));
        tx.commit();
    }
    EXPECT_EQ(card(), (Card{d("6"), d("110"), d("-4")}));
    // The derived note opened and saved again issues nothing more.
    {
        DocumentEdit edit(env());
        ASSERT_TRUE(edit.openExisting({kCentre, QStringLiteral("DL"), derived}));
        edit.save();
    }
    EXPECT_EQ(card(), (Card{d("6"), d("110"), d("-4")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from POHYB where SKLAD = 'T'")), 4);
    expectRecountChangesNothing();
}

}  // namespace
