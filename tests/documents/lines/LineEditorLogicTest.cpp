#include <gtest/gtest.h>

#include "core/login/SazbyDPH.h"
#include "documents/lines/CenikLookup.h"
#include "documents/lines/LineEditorLogic.h"
#include "documents/lines/LinesWindowRules.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/DecimalText.h"
#include "support/OtherWorkstation.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

class LineEditorLogicTest : public SharedDatabasesTest {
protected:
    static void SetUpTestSuite() {
        SharedDatabasesTest::SetUpTestSuite();
        const QString insert = QStringLiteral(
            "insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, EAN, TYP_POLOZKY, SAZBA_DPH, MJ, PC_A, "
            "PC_B, PC_E_SDPH, SKLADEM, SKLADOVA_CENA, DODAVATELSKE_KODY, POCATECNI_STAV, "
            "POCATECNI_CENA) values ");
        TestDatabases::exec(
            firm(),
            {
                insert + QStringLiteral("('Z1', '000', '0', 'Kabel UTP', '8590000000011', 'Z', 22, "
                                        "'m', 50, 100, 121, 5, 40, 'X.1234 Y.77777', 5, 40)"),
                insert + QStringLiteral("('Z2', '000', '0', 'Zásuvka', '4321', 'Z', 5, 'ks', 10, "
                                        "11, 12, -1, 8, null, -1, 8)"),
                insert + QStringLiteral("('Z3', '000', '0', 'Cizí výrobek', '8591111114321', 'Z', "
                                        "22, 'ks', 1, 1, 1, 0, 0, 'X.12345', 0, 0)"),
                insert + QStringLiteral("('Z4', '000', '0', 'Vidlice', '2000011', 'Z', 22, 'ks', "
                                        "1, 1, 1, 0, 0, null, 0, 0)"),
                insert + QStringLiteral("('Z1', '000', '1', 'Jiný sklad', '8590000000011', 'Z', "
                                        "22, 'ks', 1, 1, 1, 0, 0, null, 0, 0)"),
            });
    }
    void SetUp() override {
        Akt_sazba1_s = QStringLiteral("12");
        Akt_sazba2_s = QStringLiteral("21");
        Akt_sazba3_s = QStringLiteral("0");
        tx.start();
    }
    LineEditorLogic editor(db::Dataset& line, LineEditorLogic::Settings s = {}) {
        if (s.rateList.isEmpty()) s.rateList = QStringLiteral("0;12;21");
        if (s.rates == DocumentRates{}) s.rates = {Decimal(12), Decimal(21), Decimal()};
        return LineEditorLogic(line, params, lookup, dialogs, s);
    }
    RecordingDialogService dialogs;
    db::Transaction tx{firm()};
    CenikLookup lookup{firm(), tx, QStringLiteral("000"), QStringLiteral("0")};
    LinesWindowRules lines{firm(),
                             tx,
                             {QStringLiteral("000"), QStringLiteral("VFA"), QStringLiteral("L1")},
                             QStringLiteral("0"),
                             dialogs};
    ModuleOpening::LineParams params;
};

TEST_F(LineEditorLogicTest, EanIsFoundWholeOrAsTheEndAndAShortEanIsCompleted) {
    EXPECT_EQ(lookup.byEan(QStringLiteral("..8590000000011")).front().id, QStringLiteral("Z1"));
    // Short code: every EAN that ends with it.
    auto items = lookup.byEan(QStringLiteral("0011"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, QStringLiteral("Z1"));
    EXPECT_EQ(items[1].id, QStringLiteral("Z4"));
    // A full EAN of an unknown product: every item whose EAN ends with its last four digits.
    items = lookup.byEan(QStringLiteral("8599999994321"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, QStringLiteral("Z2"));
    EXPECT_EQ(items[1].id, QStringLiteral("Z3"));
    // A full EAN whose last four digits no EAN ends with finds nothing.
    EXPECT_TRUE(lookup.byEan(QStringLiteral("8598888889999")).empty());
    // Typed wildcards and apostrophes are values.
    EXPECT_TRUE(lookup.byEan(QStringLiteral("%")).empty());
    EXPECT_TRUE(lookup.byEan(QStringLiteral("1' or '1'='1")).empty());
    EXPECT_FALSE(lookup.byId(QStringLiteral("Z1' or '1'='1")));
}

TEST_F(LineEditorLogicTest, LineIsFilledFromTheEanAndTheShortEanCompleted) {
    auto line = lines.newLine(1);
    auto e = editor(*line);
    e.setChoose([](const QString& caption, const QStringList& l, const QString&) {
        EXPECT_EQ(caption, QStringLiteral(
                               "Duplicitní ..EAN 8599999994321 v CENIK - vyberte správný záznam"));
        return std::optional<QString>(l.front());  // the item with the short EAN
    });
    e.show();
    ASSERT_TRUE(e.lookupByEan(QStringLiteral("8599999994321")));
    EXPECT_EQ(line->field(QStringLiteral("ID_CENIK")).trimmed(), QStringLiteral("Z2"));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Bylo doplněno celé EAN do CENIKu"));
    {
        // Said after its own commit: another workstation sees it, and the open document's
        // unit holds no row of it (that workstation can change the card at once).
        db::Database second;
        second.connect(dbs().firmParams());
        db::UnitOfWork other(second);
        db::Query q(second, other.tx());
        q.setSql(QStringLiteral("select EAN from CENIK where ID = 'Z2'"));
        q.execute();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).trimmed(), QStringLiteral("8599999994321"));
        q.close();
        db::Query change(second, other.tx());
        change.setSql(QStringLiteral("update CENIK set NAZEV = NAZEV where ID = 'Z2'"));
        EXPECT_NO_THROW(change.execute());
    }

    auto other = lines.newLine(2);
    auto e2 = editor(*other);
    e2.setChoose([](const QString& caption, const QStringList& l, const QString&) {
        EXPECT_EQ(caption,
                  QStringLiteral("Duplicitní ..EAN 0011 v CENIK - vyberte správný záznam"));
        return std::optional<QString>(l.at(1));
    });
    ASSERT_TRUE(e2.lookupByEan(QStringLiteral("0011")));
    EXPECT_EQ(other->field(QStringLiteral("ID_CENIK")).trimmed(), QStringLiteral("Z4"));

    auto none = lines.newLine(3);
    EXPECT_FALSE(editor(*none).lookupByEan(QStringLiteral("777")));
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Nepodařilo se nalézt v dm1.q_cenik záznam s EAN=777"));
}

// The full EAN cannot be written into a card another workstation's save holds: the line is
// filled all the same and the refusal is said as saves say it.
TEST_F(LineEditorLogicTest, AnEanCompletionMeetingAHeldCardIsSaidAsASaveSaysIt) {
    TestDatabases::exec(firm(), {QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, "
                                                "EAN, TYP_POLOZKY, SAZBA_DPH, MJ) values ('Z5', "
                                                "'000', '0', 'Zástrčka', '98765', 'Z', 22, 'ks')")});
    {
        OtherWorkstation other(dbs().firmParams());
        other.hold(QStringLiteral("update CENIK set NAZEV = NAZEV where ID = 'Z5'"));
        auto line = lines.newLine(1);
        auto e = editor(*line);
        e.show();
        ASSERT_TRUE(e.lookupByEan(QStringLiteral("8591234598765")));
        EXPECT_EQ(line->field(QStringLiteral("ID_CENIK")).trimmed(), QStringLiteral("Z5"));
        ASSERT_FALSE(dialogs.texts().isEmpty());
        EXPECT_TRUE(dialogs.texts().last().startsWith(
            QStringLiteral("Záznam právě upravuje jiný uživatel - uložení nebylo provedeno\n")))
            << dialogs.texts().last().toStdString();
        other.letGo();
    }
    TestDatabases::exec(firm(), {QStringLiteral("delete from CENIK where ID = 'Z5'")});
}

TEST_F(LineEditorLogicTest, PriceLevelsAndCoefficient) {
    params.psPismeno = 1;  // PC_B
    params.koeficient = QStringLiteral("1,10");
    auto line = lines.newLine(1);
    line->setField(QStringLiteral("ID_CENIK"), QStringLiteral("Z1"));
    auto e = editor(*line);
    e.show();
    ASSERT_TRUE(e.lookupById());
    EXPECT_EQ(line->field(QStringLiteral("ZAKL_CENA")).toDecimal(), dec("110"));
    EXPECT_EQ(line->field(QStringLiteral("SAZBA_DPH")).toDecimal(), dec("21"));
    EXPECT_EQ(line->field(QStringLiteral("CENA_S_DPH")).toDecimal(), dec("133.1"));
    EXPECT_EQ(line->field(QStringLiteral("MJ")).trimmed(), QStringLiteral("m"));

    params.psPismeno = 4;  // PC_E with VAT
    params.koeficient = QStringLiteral("1");
    auto withVat = lines.newLine(2);
    withVat->setField(QStringLiteral("ID_CENIK"), QStringLiteral("Z1"));
    auto v = editor(*withVat);
    v.show();
    EXPECT_FALSE(v.entryWithoutVat());
    ASSERT_TRUE(v.lookupById());
    EXPECT_EQ(v.unitPriceWithVat(), QStringLiteral("121.00"));
    withVat->setField(QStringLiteral("KS"), Decimal(2));
    ASSERT_TRUE(v.reprice());
    EXPECT_EQ(withVat->field(QStringLiteral("CENA_S_DPH")).toDecimal(), dec("242"));
    EXPECT_EQ(withVat->field(QStringLiteral("CENA_CELKEM")).toDecimal(), dec("200"));
    EXPECT_EQ(withVat->field(QStringLiteral("ZAKL_CENA")).toDecimal(), dec("100"));
    // Quantity 0 with the price entered with VAT cannot be saved.
    withVat->setField(QStringLiteral("KS"), Decimal(0));
    EXPECT_FALSE(v.save({}));

    params.psPismeno = 8;  // stock price, recounted first: a stale card price is not used
    params.koeficient = QStringLiteral("0,9");
    {
        db::Query stale(firm(), tx);
        stale.setSql(QStringLiteral("update CENIK set SKLADOVA_CENA = 99 where ID = 'Z1'"));
        stale.execute();
    }
    auto stock = lines.newLine(3);
    stock->setField(QStringLiteral("ID_CENIK"), QStringLiteral("Z1"));
    auto s = editor(*stock);
    s.show();
    ASSERT_TRUE(s.lookupById());
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("POZOR ! Prodáváte pod skladovou cenou !"));
    EXPECT_EQ(stock->field(QStringLiteral("ZAKL_CENA")).toDecimal(), dec("36"));
    auto negative = lines.newLine(4);
    negative->setField(QStringLiteral("ID_CENIK"), QStringLiteral("Z2"));
    auto n = editor(*negative);
    n.show();
    ASSERT_TRUE(n.lookupById());
    EXPECT_TRUE(dialogs.texts().last().startsWith(QStringLiteral("POZOR ! skladová cena")));
    EXPECT_EQ(negative->field(QStringLiteral("ZAKL_CENA")).toDecimal(), dec("9"));
    EXPECT_EQ(negative->field(QStringLiteral("SAZBA_DPH")).toDecimal(), dec("12"));
}

// F2 on the serial numbers offers the item's numbers on stock and appends the chosen one.
TEST_F(LineEditorLogicTest, SerialNumberPickedFromThoseOnStock) {
    LinesWindowRules receipt(firm(), tx, {QStringLiteral("000"), QStringLiteral("PS"),
                                          QStringLiteral("S1")},
                             QStringLiteral("0"), dialogs);
    const std::pair<const char*, const char*> moves[] = {{"T", "SN1;SN2;SN3"}, {"F", "SN2"}};
    int poradi = 0;
    for (const auto& [prijem, serials] : moves) {
        auto l = receipt.newLine(++poradi);
        l->setField(QStringLiteral("ID_CENIK"), QStringLiteral("Z1"));
        l->setField(QStringLiteral("SKLAD"), QStringLiteral("T"));
        l->setField(QStringLiteral("PRIJEM"), QString::fromLatin1(prijem));
        l->setField(QStringLiteral("DATUM"), QDate(2026, 3, poradi));
        l->setField(QStringLiteral("VROBNI_CISLA"), QString::fromLatin1(serials));
        receipt.post(*l);
    }
    auto line = lines.newLine(1);
    line->setField(QStringLiteral("ID_CENIK"), QStringLiteral("Z1"));
    line->setField(QStringLiteral("VROBNI_CISLA"), QStringLiteral("SN9"));
    auto e = editor(*line);
    QStringList offered;
    e.setChoose([&](const QString& caption, const QStringList& l, const QString&) {
        EXPECT_EQ(caption, QStringLiteral("Seznam SN"));
        offered = l;
        return std::optional<QString>(l.last());
    });
    ASSERT_TRUE(e.pickSerial());
    ASSERT_EQ(offered.size(), 2);
    EXPECT_TRUE(offered[0].startsWith(QStringLiteral("SN1 ")));
    EXPECT_TRUE(offered[1].startsWith(QStringLiteral("SN3 ")));
    EXPECT_EQ(line->field(QStringLiteral("VROBNI_CISLA")).trimmed(), QStringLiteral("SN9;SN3"));
}

TEST_F(LineEditorLogicTest, SaveChecksTheRateAndAddsAnUnknownSupplierCode) {
    auto line = lines.newLine(1);
    line->setField(QStringLiteral("ID_CENIK"), QStringLiteral("Z2"));
    auto e = editor(*line);
    e.show();
    ASSERT_TRUE(e.lookupById());
    line->setField(QStringLiteral("SAZBA_DPH"), Decimal(1));
    EXPECT_FALSE(e.save({}));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Nesprávná sazba DPH !"));
    line->setField(QStringLiteral("SAZBA_DPH"), db::Value::null());
    EXPECT_FALSE(e.save({}));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Nevyplněná sazba DPH !"));
    line->setField(QStringLiteral("SAZBA_DPH"), Decimal(21));
    // The code goes into the price list with the document's save, once, also when it is too
    // short to be looked up and the line is saved again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(e.save(QStringLiteral("Q.9")));
        EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Bude provedeno přidání do CENIKu Q.9"));
    }
    EXPECT_EQ(lookup.byId(QStringLiteral("Z2"))->dodavatelskeKody, QString());
    tx.runHeldWrites();
    EXPECT_EQ(lookup.byId(QStringLiteral("Z2"))->dodavatelskeKody, QStringLiteral("Q.9"));
    dialogs.clear();
    EXPECT_TRUE(e.save(QStringLiteral("Q.9")));
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(lookup.byId(QStringLiteral("Z2"))->dodavatelskeKody, QStringLiteral("Q.9"));
    // A line without price (a text line) keeps its rate as typed.
    auto text = lines.newLine(2);
    text->setField(QStringLiteral("TEXT"), QStringLiteral("Poznámka"));
    text->setField(QStringLiteral("SAZBA_DPH"), Decimal(3));
    EXPECT_TRUE(editor(*text).save({}));
}

TEST_F(LineEditorLogicTest, SupplierCodeThatDoesNotFitIsSaidAndNotAdded) {
    // 113 characters of codes: a code of six characters fills the column to 120, seven do not
    // fit.
    const QString full = QStringLiteral("A.12345 ").repeated(14) + QStringLiteral("B");
    db::Query set(firm(), tx);
    set.setSql(QStringLiteral("update CENIK set DODAVATELSKE_KODY = :K where ID = 'Z4'"));
    set.setParam(QStringLiteral("K"), full);
    set.execute();
    auto line = lines.newLine(1);
    line->setField(QStringLiteral("ID_CENIK"), QStringLiteral("Z4"));
    auto e = editor(*line);
    e.show();
    ASSERT_TRUE(e.lookupById());
    EXPECT_TRUE(e.save(QStringLiteral("C.12345")));
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Dodavatelský kód C.12345 nebyl přidán k položce Z4: seznam jejích "
                             "dodavatelských kódů by byl delší než 120 znaků."));
    tx.runHeldWrites();
    EXPECT_EQ(lookup.byId(QStringLiteral("Z4"))->dodavatelskeKody, full);
    EXPECT_TRUE(e.save(QStringLiteral("C.1234")));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Bude provedeno přidání do CENIKu C.1234"));
    tx.runHeldWrites();
    EXPECT_EQ(lookup.byId(QStringLiteral("Z4"))->dodavatelskeKody,
              full + QStringLiteral(" C.1234"));
}

TEST_F(LineEditorLogicTest, SupplierCodesAreFoundAsWholeCodes) {
    params.prefix = QStringLiteral("X");
    auto line = lines.newLine(1);
    auto e = editor(*line);
    e.show();
    EXPECT_EQ(e.codeOnEnter({}), QStringLiteral("X."));
    EXPECT_FALSE(e.lookupByCode(QStringLiteral("X.1")));  // four characters or fewer
    EXPECT_TRUE(dialogs.shown().isEmpty());
    // "X.1234" is contained in Z1's and Z3's codes; the choice decides, then it must be a code.
    e.setChoose([](const QString&, const QStringList& ids, const QString&) {
        EXPECT_EQ(ids, QStringList({QStringLiteral("Z1"), QStringLiteral("Z3")}));
        return std::optional<QString>(ids.front());
    });
    ASSERT_TRUE(e.lookupByCode(QStringLiteral("X.1234")));
    EXPECT_TRUE(e.codeFound());
    EXPECT_EQ(line->field(QStringLiteral("TEXT")).toString(), QStringLiteral("Kabel UTP"));
    auto other = lines.newLine(2);
    auto o = editor(*other);
    o.show();
    EXPECT_FALSE(o.lookupByCode(QStringLiteral("77777' or '1'='1")));
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Tento DODAVATELSKE_KODY nebyl nalezen..."));
    EXPECT_FALSE(o.lookupByCode(QStringLiteral("Y.7777")));  // only the start of a code
}

// A supplier code of another item typed on a line filled from Z4 leaves the line Z4's whole
// (its stock movement stays on Z4), and the code is not added to Z4 at the save.
TEST_F(LineEditorLogicTest, SupplierCodeOnAFilledLineKeepsTheLinesItem) {
    auto line = lines.newLine(1);
    line->setField(QStringLiteral("ID_CENIK"), QStringLiteral("Z4"));
    auto e = editor(*line);
    e.show();
    ASSERT_TRUE(e.lookupById());
    const auto fields = [&] {
        QStringList out;
        for (const char* f : {"ID_CENIK", "TEXT", "MJ", "ZAKL_CENA", "SAZBA_DPH", "TYP_POLOZKY"})
            out << line->field(QString::fromLatin1(f)).toString().trimmed();
        return out.join(u'|').toStdString();
    };
    const std::string before = fields();
    EXPECT_FALSE(e.lookupByCode(QStringLiteral("X.12345")));  // Z3's code
    EXPECT_TRUE(e.codeFound());
    EXPECT_EQ(fields(), before);
    EXPECT_TRUE(e.save(QStringLiteral("X.12345")));
    tx.runHeldWrites();
    EXPECT_EQ(lookup.byId(QStringLiteral("Z4"))->dodavatelskeKody, QString());
    // A text line stays a text line.
    auto text = lines.newLine(2);
    text->setField(QStringLiteral("TEXT"), QStringLiteral("Poznámka"));
    auto t = editor(*text);
    t.show();
    EXPECT_FALSE(t.lookupByCode(QStringLiteral("X.12345")));
    EXPECT_TRUE(text->field(QStringLiteral("ID_CENIK")).isNull());
}

TEST_F(LineEditorLogicTest, CodeKindsFollowTheSettings) {
    auto line = lines.newLine(1);
    LineEditorLogic::Settings s;
    s.userCode2 = true;
    auto e = editor(*line, s);
    e.show();
    e.nextCodeKind();
    EXPECT_EQ(e.codeKind(), 2);
    e.nextCodeKind();
    EXPECT_EQ(e.codeKind(), 0);
    auto plain = editor(*line);
    plain.nextCodeKind();
    EXPECT_EQ(LineEditorLogic::codeCaption(plain.codeKind()), QStringLiteral("DK (F5)"));
}

// A price with VAT the editor shows for a base price is rounded to hellers; left as shown it
// keeps the base, on every path that shows it: F3 to entry with VAT and back, a stored line
// opened at a price level with VAT, a quantity changed meanwhile. A price typed anew prices
// from itself.
TEST_F(LineEditorLogicTest, ThePriceWithVatShownKeepsTheBaseItCameFrom) {
    struct Case {
        const char* name;
        int level;          // the line parameters' price level
        bool toggle;        // F3 to entry with VAT, the price left, F3 back
        const char* ks;     // the quantity set while the price with VAT is shown
        const char* typed;  // a price with VAT typed instead, or nothing
        const char *zakl, *celkem, *sDph;
    };
    const Case cases[] = {
        {"F3 twice", 0, true, "10", nullptr, "55.5", "555", "671.55"},
        {"F3 twice, the quantity changed", 0, true, "4", nullptr, "55.5", "222", "268.62"},
        {"a stored line at a level with VAT", 4, false, "10", nullptr, "55.5", "555", "671.55"},
        {"a price typed with VAT", 0, true, "10", "67,20", "55.53719", "555.3719", "672"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        params.psPismeno = c.level;
        auto line = lines.newLine(1);
        line->setField(QStringLiteral("ZAKL_CENA"), dec("55.5"));
        line->setField(QStringLiteral("SLEVA"), Decimal(0));
        line->setField(QStringLiteral("KS"), Decimal(10));
        line->setField(QStringLiteral("SAZBA_DPH"), Decimal(21));
        auto e = editor(*line);
        e.show();
        if (c.toggle) e.toggleVatEntry();
        EXPECT_FALSE(e.entryWithoutVat());
        EXPECT_EQ(e.unitPriceWithVat(), QStringLiteral("67.16"));
        // What the window stores when the price field is left: its text.
        e.setUnitPriceWithVat(c.typed ? QString::fromLatin1(c.typed) : e.unitPriceWithVat());
        line->setField(QStringLiteral("KS"), dec(c.ks));
        ASSERT_TRUE(e.reprice());
        if (c.toggle) e.toggleVatEntry();
        EXPECT_EQ(line->field(QStringLiteral("ZAKL_CENA")).toDecimal(), dec(c.zakl));
        EXPECT_EQ(line->field(QStringLiteral("CENA_CELKEM")).toDecimal(), dec(c.celkem));
        EXPECT_EQ(line->field(QStringLiteral("CENA_S_DPH")).toDecimal(), dec(c.sDph));
        EXPECT_TRUE(e.save({}));
    }
}

TEST_F(LineEditorLogicTest, FirmWithoutVatHasRateZero) {
    params.psPismeno = 4;
    auto line = lines.newLine(1);
    LineEditorLogic::Settings s;
    s.vatPayer = false;
    auto e = editor(*line, s);
    e.show();
    EXPECT_EQ(line->field(QStringLiteral("SAZBA_DPH")).toDecimal(), Decimal(0));
    EXPECT_EQ(dialogs.texts().last(),
              QStringLiteral("Firma není plátce DPH - cena s DPH zablokována. Uveďte DIČ do "
                             "definice firmy!"));
}

}  // namespace
