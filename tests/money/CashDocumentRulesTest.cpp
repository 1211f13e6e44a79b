#include <gtest/gtest.h>

#include "CashFixture.h"
#include "platform/db/Error.h"
#include "support/OtherWorkstation.h"

namespace {

using Rate = CashDocumentRules::RateButton;

class CashDocumentRulesTest : public CashFixture {
protected:
    std::unique_ptr<db::Dataset> fresh() { return CashDocumentRules::newDocument(firm(), *tx, centre()); }
    // A new document of desk KC with the amount and series, numbered by its series.
    std::unique_ptr<db::Dataset> document(CashDocumentRules& rules, const char* amount,
                                          const char* series = "PD") {
        auto row = fresh();
        row->setField(QStringLiteral("CISLO"), 1);
        row->setField(QStringLiteral("DATUM"), QDate(2026, 3, 10));
        row->setField(QStringLiteral("ID_POKLADNA"), QStringLiteral("KC"));
        row->setField(QStringLiteral("CASTKA"), dec(amount));
        row->setField(QStringLiteral("RADA"), QString::fromLatin1(series));
        rules.leaveSeries(*row);
        return row;
    }
    int count(const char* where = "1 = 1") {
        return scalar(QStringLiteral("select count(*) from POKLADNA where ") + QLatin1String(where)).toInt();
    }
};

// The split of a gross amount: replacing by the whole amount, adding an amount typed beside.
TEST_F(CashDocumentRulesTest, SplitsAtTheRatesOfTheButtons) {
    CashDocumentRules rules(env());
    struct Case {
        const char* castka;
        Rate button;
        const char* added;  // "0": the whole amount
        const char* base;
        const char* vat;
        const char* baseColumn;
        const char* vatColumn;
    } cases[] = {
        {"121", Rate::Rate2, "0", "100", "21", "ZAKL22", "DPH22"},
        {"100", Rate::Rate2, "0", "82.64", "17.36", "ZAKL22", "DPH22"},
        {"-112", Rate::Rate1, "0", "-100", "-12", "ZAKL5", "DPH5"},
        {"100.01", Rate::Zero, "0", "100.01", "0", "ZAKL0", "DPH5"},
    };
    for (const Case& c : cases) {
        auto row = fresh();
        row->setField(QStringLiteral("CASTKA"), dec(c.castka));
        row->setField(QStringLiteral("ZAKL0"), dec("5"));
        ASSERT_TRUE(rules.splitAtRate(*row, c.button, dec(c.added)));
        EXPECT_EQ(col(*row, c.baseColumn), dec(c.base)) << c.castka;
        EXPECT_EQ(col(*row, c.vatColumn), dec(c.vat)) << c.castka;
        if (c.button != Rate::Zero) EXPECT_EQ(col(*row, "ZAKL0"), Decimal()) << c.castka;
        EXPECT_EQ(CashDocumentRules::sums(*row).total, dec(c.castka));
        row->cancel();
    }
    // Adding 50 at the basic rate to base 100 and VAT 21 gives 141.32 and 29.68.
    auto row = fresh();
    row->setField(QStringLiteral("ZAKL22"), dec("100"));
    row->setField(QStringLiteral("DPH22"), dec("21"));
    rules.splitAtRate(*row, Rate::Rate2, dec("50"));
    EXPECT_EQ(col(*row, "ZAKL22"), dec("141.32"));
    EXPECT_EQ(col(*row, "DPH22"), dec("29.68"));
    // No second reduced rate: its button does nothing; with one it clears all other rates.
    EXPECT_FALSE(rules.splitAtRate(*row, Rate::Rate3));
    rules.setRates(DocumentRates{Decimal(15), Decimal(21), Decimal(10)});
    row->setField(QStringLiteral("CASTKA"), dec("110"));
    ASSERT_TRUE(rules.splitAtRate(*row, Rate::Rate3));
    EXPECT_EQ(col(*row, "ZAKL_SS2"), dec("100"));
    EXPECT_EQ(col(*row, "DAN_SS2"), dec("10"));
    EXPECT_EQ(col(*row, "ZAKL22") + col(*row, "DPH22"), Decimal());
    // The second reduced rate survives the other buttons and "Smazat rozpis DPH".
    rules.clearVat(*row);
    EXPECT_EQ(col(*row, "ZAKL_SS2"), dec("100"));
    // A rate of -100 changes nothing.
    rules.setRates(DocumentRates{Decimal(-100), Decimal(21), Decimal()});
    EXPECT_FALSE(rules.splitAtRate(*row, Rate::Rate1));
}

// Leaving a base or VAT field fills only an empty amount with the split's total; an amount
// typed, 0 included, stays.
TEST_F(CashDocumentRulesTest, LeavingTheSplitFillsOnlyAnEmptyAmount) {
    CashDocumentRules rules(env());
    const struct {
        const char* castka;  // null: empty
        const char* after;
    } cases[] = {{nullptr, "121"}, {"0", "0"}, {"50", "50"}};
    for (const auto& c : cases) {
        auto row = fresh();
        if (c.castka) row->setField(QStringLiteral("CASTKA"), dec(c.castka));
        row->setField(QStringLiteral("ZAKL22"), dec("100"));
        row->setField(QStringLiteral("DPH22"), dec("21"));
        rules.fillEmptyAmount(*row);
        EXPECT_EQ(col(*row, "CASTKA"), dec(c.after)) << (c.castka ? c.castka : "empty");
        EXPECT_FALSE(row->field(QStringLiteral("CASTKA")).isNull());
        row->cancel();
    }
}

// The document's own date decides its rates, not today's.
TEST_F(CashDocumentRulesTest, RatesComeFromTheDocumentsDate) {
    // The shipped table: 15/21/10 until 2023, 12/21 since 2024.
    rates.forget();
    CashDocumentRules::Env e = env();
    e.vatRates = &rates;
    CashDocumentRules rules(e);
    auto row = fresh();
    row->setField(QStringLiteral("DATUM"), QDate(2023, 6, 1));
    ASSERT_TRUE(rules.ratesForDate(*row));
    EXPECT_EQ(rules.rates().rate1, Decimal(15));
    EXPECT_EQ(rules.rates().rate3, Decimal(10));
    row->setField(QStringLiteral("DATUM"), QDate(2026, 6, 1));
    ASSERT_TRUE(rules.ratesForDate(*row));
    EXPECT_EQ(rules.rates().rate1, Decimal(12));
    EXPECT_EQ(rules.rates().rate3, Decimal());
}

// A document moved to a date the firm has no rate for: the taxed splits are refused with the
// message and change nothing, not made at the rates of the date before; the 0 % split needs no
// rate. Back on a date with rates, they split again.
TEST_F(CashDocumentRulesTest, ADateWithoutRatesRefusesTheTaxedSplits) {
    rates.forget();
    CashDocumentRules::Env e = env();
    e.vatRates = &rates;
    CashDocumentRules rules(e);
    auto row = fresh();
    row->setField(QStringLiteral("CASTKA"), dec("121"));
    row->setField(QStringLiteral("DATUM"), QDate(2026, 12, 15));
    ASSERT_TRUE(rules.ratesForDate(*row));
    row->setField(QStringLiteral("DATUM"), QDate(2003, 12, 31));
    dialogs.clear();
    EXPECT_FALSE(rules.ratesForDate(*row));
    for (Rate button : {Rate::Rate1, Rate::Rate2, Rate::Rate3}) {
        EXPECT_FALSE(rules.splitAtRate(*row, button));
        EXPECT_FALSE(rules.splitAtRate(*row, button, dec("50")));
    }
    for (const char* c : {"ZAKL0", "ZAKL5", "DPH5", "ZAKL22", "DPH22", "ZAKL_SS2", "DAN_SS2"})
        EXPECT_TRUE(col(*row, c).isZero()) << c;
    ASSERT_EQ(dialogs.texts().size(), 7);
    for (const QString& text : dialogs.texts()) {
        EXPECT_TRUE(text.startsWith(Tobj_dph::MissingRate::text())) << text.toStdString();
        EXPECT_TRUE(text.contains(u"31.12.2003")) << text.toStdString();
    }
    EXPECT_TRUE(rules.splitAtRate(*row, Rate::Zero));
    EXPECT_EQ(col(*row, "ZAKL0"), dec("121"));

    row->setField(QStringLiteral("DATUM"), QDate(2027, 1, 4));
    ASSERT_TRUE(rules.ratesForDate(*row));
    ASSERT_TRUE(rules.splitAtRate(*row, Rate::Rate2));
    EXPECT_EQ(col(*row, "DPH22"), dec("21"));
}

// Numbers per centre, desk and series in numeric order; a typed number is padded.
TEST_F(CashDocumentRulesTest, NumbersFollowTheSeriesInNumericOrder) {
    CashDocumentRules rules(env());
    auto first = document(rules, "100");
    EXPECT_EQ(str(*first, "CISLO_DOKLADU"), u"0001");
    first->cancel();
    cash("2026-01-05", "1", "0009");
    cash("2026-01-05", "1", "0500", {}, {}, QStringLiteral("KC"), QStringLiteral("002"));
    cash("2026-01-05", "1", "0700", {}, {}, QStringLiteral("KC"), centre(), QStringLiteral("VD"));
    auto tenth = document(rules, "100");
    EXPECT_EQ(str(*tenth, "CISLO_DOKLADU"), u"0010");
    tenth->cancel();
    cash("2026-01-05", "1", "10000");
    cash("2026-01-05", "1", "2000");
    auto past = document(rules, "100");
    EXPECT_EQ(str(*past, "CISLO_DOKLADU"), u"10001");
    past->setField(QStringLiteral("CISLO_DOKLADU"), QStringLiteral("7"));
    CashDocumentRules::leaveNumber(*past);
    EXPECT_EQ(str(*past, "CISLO_DOKLADU"), u"0007");
    ASSERT_TRUE(rules.bt_okClick(*past));
    EXPECT_EQ(count("CISLO_DOKLADU = '0007'"), 1);
    // The series is cut to five characters.
    auto longSeries = fresh();
    longSeries->setField(QStringLiteral("RADA"), QStringLiteral("ABCDEFG"));
    rules.leaveSeries(*longSeries);
    EXPECT_EQ(str(*longSeries, "RADA"), u"ABCDE");
}

// Two workstations propose the same number: the second save takes the next free one; a
// number typed by hand that is taken is refused and nothing is written.
TEST_F(CashDocumentRulesTest, AProposedNumberTakenMeanwhileMovesOnATypedOneIsRefused) {
    CashDocumentRules a(env()), b(env());
    b.Bez_hlaseni = true;
    auto rowA = document(a, "100");
    auto rowB = document(b, "200");
    EXPECT_EQ(str(*rowB, "CISLO_DOKLADU"), u"0001");
    ASSERT_TRUE(a.bt_okClick(*rowA));
    ASSERT_TRUE(b.bt_okClick(*rowB));
    EXPECT_EQ(str(*rowB, "CISLO_DOKLADU"), u"0002");

    auto typed = fresh();
    typed->setField(QStringLiteral("CISLO"), 3);
    typed->setField(QStringLiteral("ID_POKLADNA"), QStringLiteral("KC"));
    typed->setField(QStringLiteral("RADA"), QStringLiteral("PD"));
    typed->setField(QStringLiteral("CISLO_DOKLADU"), QStringLiteral("1"));
    typed->setField(QStringLiteral("CASTKA"), dec("5"));
    EXPECT_FALSE(b.bt_okClick(*typed));
    EXPECT_TRUE(b.messages().last().contains(QStringLiteral("již existuje"))) << b.messages().last().toStdString();
    EXPECT_EQ(typed->state(), db::DatasetState::Insert);
    EXPECT_EQ(str(*typed, "CISLO_DOKLADU"), u"0001");
    EXPECT_EQ(count(), 2);
    // A number too long for its column is refused, never cut.
    typed->setField(QStringLiteral("CISLO_DOKLADU"), QStringLiteral("12345678"));
    EXPECT_FALSE(b.bt_okClick(*typed));
    EXPECT_EQ(count(), 2);
}

// The checks run before anything is stored; each failing one fills its default and stops.
TEST_F(CashDocumentRulesTest, OnlyADocumentPassingItsChecksIsStored) {
    CashDocumentRules rules(env());
    rules.Bez_hlaseni = true;
    struct Case {
        const char* column;
        const char* value;
        const char* message;
        const char* filledColumn;
        const char* filled;
    } cases[] = {
        {"ID_POKLADNA", "", "ID pokladny musí být vyplněno...", "ID_POKLADNA", "KC"},
        {"RADA", "", "Řada dokladu musí být vyplněna...", "RADA", "VD"},
        {"DD", "T", "Nesouhlasí rozpočet DPH a částka uvedená na dokladu", "DD", "T"},
        {"UCTO_PREDKONTACE", "NENI", "Předkontace musí exitovat", "UCTO_PREDKONTACE", "NENI"},
    };
    for (const Case& c : cases) {
        auto row = document(rules, "-121.00");
        row->setField(QStringLiteral("ZAKL22"), dec("-100"));
        row->setField(QStringLiteral("DPH22"), dec("-21.02"));
        row->setField(QString::fromLatin1(c.column), QString::fromLatin1(c.value));
        rules.clearMessages();
        EXPECT_FALSE(rules.bt_okClick(*row)) << c.column;
        EXPECT_EQ(rules.messages().value(0), QString::fromUtf8(c.message));
        EXPECT_EQ(str(*row, c.filledColumn), QString::fromLatin1(c.filled));
        EXPECT_EQ(count(), 0) << c.column;
        row->cancel();
    }
    // A tax document that sums within 0.01 saves; one that is not a tax document saves with any
    // split; a desk missing in POKLADNY only warns when left.
    auto tax = document(rules, "121");
    tax->setField(QStringLiteral("DD"), QStringLiteral("T"));
    tax->setField(QStringLiteral("ZAKL22"), dec("100"));
    tax->setField(QStringLiteral("DPH22"), dec("21.01"));
    tax->setField(QStringLiteral("UCTO_PREDKONTACE"), QStringLiteral("PPD"));
    EXPECT_TRUE(rules.bt_okClick(*tax));
    auto unknownDesk = document(rules, "10");
    unknownDesk->setField(QStringLiteral("ID_POKLADNA"), QStringLiteral("EUR"));
    rules.clearMessages();
    EXPECT_FALSE(rules.leaveDesk(*unknownDesk));
    EXPECT_TRUE(rules.messages().value(0).startsWith(QStringLiteral("ID pokladny >EUR< neexistuje.")));
    EXPECT_TRUE(rules.bt_okClick(*unknownDesk));
    EXPECT_EQ(count(), 2);
}

// A receipt series with an expense amount or the other way round is named and the user says
// which is meant: Yes turns the amount and its VAT split round, No keeps them, Cancel keeps
// the document in editing; series and sign that agree ask nothing.
TEST_F(CashDocumentRulesTest, ASeriesAndASignThatDisagreeAreAsked) {
    const struct {
        const char* series;
        const char* amount;
        DialogButton answer;  // None: nothing is asked
        const char* stored;   // CASTKA|ZAKL22|DPH22 stored; empty: nothing stored
    } cases[] = {
        {"VD", "605", DialogButton::Yes, "-605|-500|-105"},
        {"VD", "605", DialogButton::No, "605|500|105"},
        {"VD", "605", DialogButton::Cancel, ""},
        {"PD", "-605", DialogButton::Yes, "605|500|105"},
        {"VD", "-605", DialogButton::None, "-605|-500|-105"},
        {"PD", "605", DialogButton::None, "605|500|105"},
    };
    CashDocumentRules rules(env());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.series) + " " + c.amount);
        run(QStringLiteral("delete from POKLADNA"));
        auto row = document(rules, c.amount, c.series);
        const Decimal sign = dec(c.amount) < Decimal() ? Decimal(-1) : Decimal(1);
        row->setField(QStringLiteral("DD"), QStringLiteral("T"));
        row->setField(QStringLiteral("ZAKL22"), dec("500") * sign);
        row->setField(QStringLiteral("DPH22"), dec("105") * sign);
        dialogs.clear();
        if (c.answer != DialogButton::None) dialogs.answer(c.answer);
        EXPECT_EQ(rules.bt_okClick(*row), *c.stored != 0);
        if (c.answer == DialogButton::None) {
            EXPECT_TRUE(dialogs.shown().isEmpty());
        } else {
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_EQ(dialogs.shown().front().text,
                      CashDocumentRules::seriesSignQuestion(QString::fromLatin1(c.series),
                                                            dec(c.amount)));
        }
        if (!*c.stored) {
            EXPECT_EQ(count(), 0);
            EXPECT_EQ(rules.failedField(), u"CASTKA");
            EXPECT_EQ(col(*row, "CASTKA"), dec(c.amount));
            row->cancel();
            continue;
        }
        EXPECT_EQ(scalar(QStringLiteral("select cast(CASTKA as integer) || '|' || cast(ZAKL22 as "
                                        "integer) || '|' || cast(DPH22 as integer) from POKLADNA"))
                      .toString(),
                  QString::fromLatin1(c.stored));
    }
    EXPECT_EQ(CashDocumentRules::seriesSignQuestion(u"VD"_qs, dec("605")),
              u"Doklad řady VD (výdej) má kladnou částku 605,00, podle znaménka se počítá jako "
              "příjem (výkaz DPH, kontrolní hlášení).\n\nJde o výdej?\nAno - uložit částku "
              "-605,00 jako výdej\nNe - uložit jako příjem\nZruš - zpět k dokladu"_qs);
}

// The template field names a cash posting template, or in a single-entry firm also an entry
// type (the cash book's bulk change writes those there): such a document saves again.
TEST_F(CashDocumentRulesTest, AnEntryTypeIsATemplateOfSingleEntryFirmsOnly) {
    run(QStringLiteral("update or insert into JKONTO (ID, NAZEV) values ('TRZBY', 'Tržby') matching (ID)"));
    const int aic = cash(QStringLiteral("2026-03-10"), QStringLiteral("100"), QStringLiteral("0001"));
    book().bulkChange({aic}, {false, {}, true, QStringLiteral("trzby")});
    struct Case {
        DocumentPaymentState::Books books;
        const char* templ;
        bool saved;
    } cases[] = {
        {DocumentPaymentState::Books::SingleEntry, "TRZBY", true},
        {DocumentPaymentState::Books::SingleEntry, "PPD", true},
        {DocumentPaymentState::Books::SingleEntry, "NENI", false},
        {DocumentPaymentState::Books::DoubleEntry, "TRZBY", false},
    };
    for (const Case& c : cases) {
        CashDocumentRules::Env e = env();
        e.books = c.books;
        CashDocumentRules rules(e);
        rules.Bez_hlaseni = true;
        auto row = CashDocumentRules::editDocument(firm(), *tx, aic);
        ASSERT_TRUE(row);
        row->setField(QStringLiteral("UCTO_PREDKONTACE"), QString::fromLatin1(c.templ));
        row->setField(QStringLiteral("UCEL"), QStringLiteral("tržba"));
        EXPECT_EQ(rules.bt_okClick(*row), c.saved) << c.templ;
        EXPECT_EQ(rules.messages().value(0), c.saved ? QString() : u"Předkontace musí exitovat"_qs)
            << c.templ;
        if (row->state() != db::DatasetState::Browse) row->cancel();
    }
}

// The address joins the document's street and town; a part the document lacks leaves no
// separator behind.
TEST_F(CashDocumentRulesTest, SettlementAddressLeavesOutMissingParts) {
    struct Case {
        const char *number, *street, *town, *address;
    } cases[] = {{"00011", "Hlavní 1", "Brno", "Hlavní 1; Brno"},
                 {"00012", "", "", ""},
                 {"00013", "Hlavní 1", "", "Hlavní 1"},
                 {"00014", "", "Brno", "Brno"}};
    CashDocumentRules rules(env());
    for (const Case& c : cases) {
        addDocument(QStringLiteral("VFA"), QString::fromLatin1(c.number),
                    QStringLiteral(", CELKEMKC, NAZEV, ULICE, MESTO"),
                    QStringLiteral(", 100, 'Odběratel', '%1', '%2'")
                        .arg(QString::fromUtf8(c.street), QString::fromUtf8(c.town)));
        auto row = document(rules, "0", "PD");
        ASSERT_TRUE(rules.settle(*row, QStringLiteral("VFA"), QString::fromLatin1(c.number)));
        EXPECT_EQ(str(*row, "ADRESA"), QString::fromUtf8(c.address)) << c.number;
        row->cancel();
    }
}

// The settlement fills the fields only; the save pays the invoice, another symbol moves the
// payment, the delete takes it back.
TEST_F(CashDocumentRulesTest, SettlementPaysTheDocumentWhenTheCashDocumentIsSaved) {
    invoice(QStringLiteral("PFA"), QStringLiteral("00007"), QStringLiteral("1210"));
    invoice(QStringLiteral("PFA"), QStringLiteral("00008"), QStringLiteral("300"));
    invoice(QStringLiteral("PFA"), QStringLiteral("00009"), QStringLiteral("999"), QStringLiteral("002"));
    CashDocumentRules rules(env());
    auto row = document(rules, "0", "VD");
    ASSERT_TRUE(rules.settle(*row, QStringLiteral("PFA"), QStringLiteral("00007")));
    EXPECT_EQ(col(*row, "CASTKA"), dec("-1210"));
    EXPECT_EQ(col(*row, "ZAKL0"), dec("-1210"));
    EXPECT_EQ(str(*row, "UCEL"), u"úhrada faktury PFA-00007");
    EXPECT_EQ(str(*row, "ADRESA"), u"Hlavní 1; Brno");
    EXPECT_EQ(str(*row, "SYMBOL"), u"PFA-00007");
    EXPECT_EQ(count(), 0);
    // A partial amount typed stays; another document resets it to that document's total.
    row->setField(QStringLiteral("CASTKA"), dec("-500"));
    rules.settle(*row, QStringLiteral("PFA"), QStringLiteral("00007"));
    EXPECT_EQ(col(*row, "CASTKA"), dec("-500"));
    rules.settle(*row, QStringLiteral("PFA"), QStringLiteral("00008"));
    EXPECT_EQ(col(*row, "CASTKA"), dec("-300"));
    // Another centre's document is not taken.
    rules.Bez_hlaseni = true;
    EXPECT_FALSE(rules.settle(*row, QStringLiteral("PFA"), QStringLiteral("00009")));
    EXPECT_EQ(str(*row, "SYMBOL"), u"PFA-00008");

    ASSERT_TRUE(rules.bt_okClick(*row));
    EXPECT_EQ(paid(QStringLiteral("PFA"), QStringLiteral("00008")), u"300.00/T");
    const qint64 aic = row->field(QStringLiteral("AIC")).toInt();
    auto edited = CashDocumentRules::editDocument(firm(), *tx, aic);
    rules.settle(*edited, QStringLiteral("PFA"), QStringLiteral("00007"));
    ASSERT_TRUE(rules.bt_okClick(*edited));
    EXPECT_EQ(paid(QStringLiteral("PFA"), QStringLiteral("00008")), u"0.00/F");
    EXPECT_EQ(paid(QStringLiteral("PFA"), QStringLiteral("00007")), u"1210.00/T");
    ASSERT_TRUE(rules.deleteDocuments({aic}));
    EXPECT_EQ(paid(QStringLiteral("PFA"), QStringLiteral("00007")), u"0.00/F");
}

// Another workstation deletes or renumbers the invoice a receipt names while the receipt is
// being written. Done and committed before the save, the save is refused with the reason and
// stores nothing; still in its unit, the save meets it and is refused; the receipt's unit
// still open, the delete or renumbering meets the held invoice. Never is a receipt stored
// naming a number the invoice no longer has.
TEST_F(CashDocumentRulesTest, AReceiptAndTheDeleteOrRenumberingOfItsInvoiceNeverPassEachOther) {
    enum class When { CommittedBefore, InItsUnit, AfterTheSave };
    const struct {
        const char* name;
        const char* change;
        When when;
    } cases[] = {
        {"deleted before", "delete from DOKLADY where CISLO_DOKLADU = '00007'", When::CommittedBefore},
        {"renumbered before", "update DOKLADY set CISLO_DOKLADU = '00070' where CISLO_DOKLADU = '00007'",
         When::CommittedBefore},
        {"being deleted", "delete from DOKLADY where CISLO_DOKLADU = '00007'", When::InItsUnit},
        {"being renumbered", "update DOKLADY set CISLO_DOKLADU = '00070' where CISLO_DOKLADU = '00007'",
         When::InItsUnit},
        {"deleted after the save", "delete from DOKLADY where CISLO_DOKLADU = '00007'", When::AfterTheSave},
        {"renumbered after the save", "update DOKLADY set CISLO_DOKLADU = '00070' where CISLO_DOKLADU = '00007'",
         When::AfterTheSave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("delete from POKLADNA"));
        run(QStringLiteral("delete from DOKLADY"));
        invoice(QStringLiteral("VFA"), QStringLiteral("00007"), QStringLiteral("1210"));
        tx->commitRetaining();
        CashDocumentRules rules(env());
        auto row = document(rules, "0");
        ASSERT_TRUE(rules.settle(*row, QStringLiteral("VFA"), QStringLiteral("00007")));
        OtherWorkstation other(dbs().firmParams());
        const QString change = QString::fromLatin1(c.change);
        dialogs.clear();
        switch (c.when) {
            case When::CommittedBefore:
                other.write(change);
                EXPECT_FALSE(rules.bt_okClick(*row));
                EXPECT_TRUE(dialogs.texts().join(u'|').contains(u"Doklad VFA-00007 neexistuje"))
                    << dialogs.texts().join(u'|').toStdString();
                break;
            case When::InItsUnit:
                other.hold(change);
                EXPECT_FALSE(rules.bt_okClick(*row));
                EXPECT_FALSE(dialogs.texts().isEmpty());
                other.letGo();
                break;
            case When::AfterTheSave:
                ASSERT_TRUE(rules.bt_okClick(*row));
                EXPECT_THROW(other.hold(change), db::Error);
                other.letGo();
                break;
        }
        tx->commitRetaining();
        EXPECT_EQ(count("not exists (select 1 from DOKLADY d where d.DOKLAD_TYP || '-' || "
                        "d.CISLO_DOKLADU = POKLADNA.SYMBOL)"),
                  0);
        EXPECT_EQ(count(), c.when == When::AfterTheSave ? 1 : 0);
    }
}

// A closed (posted) document: only its texts change until it is reopened; it is not deleted.
TEST_F(CashDocumentRulesTest, AClosedDocumentKeepsItsAmountsAndStays) {
    const int closed = cash("2026-02-01", "100", "0001");
    const int open = cash("2026-02-02", "50", "0002");
    run(QStringLiteral("update POKLADNA set UZAVRENO = 'T' where AIC = %1").arg(closed));
    CashDocumentRules rules(env());
    rules.Bez_hlaseni = true;
    auto row = CashDocumentRules::editDocument(firm(), *tx, closed);
    row->setField(QStringLiteral("JMENO"), QStringLiteral("Novák"));
    EXPECT_TRUE(rules.bt_okClick(*row));
    row->edit();
    row->setField(QStringLiteral("CASTKA"), dec("101"));
    EXPECT_FALSE(rules.bt_okClick(*row));
    EXPECT_TRUE(rules.messages().last().contains(QStringLiteral("CASTKA")));
    row->cancel();
    EXPECT_FALSE(rules.deleteDocuments({open, closed}));
    EXPECT_EQ(rules.messages().last(), CashDocumentRules::closedDeleteText());
    EXPECT_EQ(count(), 2);
    ASSERT_TRUE(book().reopen(closed));
    auto reopened = CashDocumentRules::editDocument(firm(), *tx, closed);
    reopened->setField(QStringLiteral("CASTKA"), dec("101"));
    EXPECT_TRUE(rules.bt_okClick(*reopened));
}

// A reopened document (or one whose flag was never repaired) that has rows in a journal is not
// deleted: the refusal names its journal number and nothing is deleted; a number only another
// centre posted does not hold it.
TEST_F(CashDocumentRulesTest, APostedDocumentIsNotDeletedWhateverItsFlag) {
    const struct {
        const char* journalRow;
        const char* refusal;  // empty: deleted
    } cases[] = {
        {"insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('P-KC-PD0001', 5, "
         "'211.0000', '604.0000', '001', '001')",
         "P-KC-PD0001"},
        {"insert into JDENIK (CISLO_DOKLADU, STRED) values ('P-KC-PD0001', '001')", "P-KC-PD0001"},
        {"insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, SYMBOL, STRED, DSTRED) values ('IN-0001', 5, "
         "'211.0000', '701.0000', 'P-KC-PD0001', '001', '001')",
         "P-KC-PD0001"},
        {"insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) values ('P-KC-PD0001', 5, "
         "'211.0000', '604.0000', '002', '002')",
         ""},
    };
    CashDocumentRules rules(env());
    rules.Bez_hlaseni = true;
    for (const auto& c : cases) {
        run(QStringLiteral("delete from POKLADNA"));
        run(QStringLiteral("delete from DENIK"));
        run(QStringLiteral("delete from JDENIK"));
        const int posted = cash("2026-02-01", "100", "0001");
        const int open = cash("2026-02-02", "50", "0002");
        run(QString::fromLatin1(c.journalRow));
        bool asked = false;
        const bool deleted = rules.deleteDocuments({open, posted}, [&] { return asked = true; });
        EXPECT_EQ(deleted, !*c.refusal) << c.journalRow;
        EXPECT_EQ(asked, deleted) << c.journalRow;
        EXPECT_EQ(count(), deleted ? 0 : 2) << c.journalRow;
        if (!deleted)
            EXPECT_EQ(rules.messages().last(), u"Zaúčtovaný doklad nemůže být smazán - má řádky v deníku: "_qs +
                                                   QString::fromLatin1(c.refusal));
    }
}

// Another workstation posts a document while the delete question is open: the delete, asked
// again with the documents taken, refuses and names it, nothing is deleted and the documents
// are not left held: another workstation changes them at once.
TEST_F(CashDocumentRulesTest, ADocumentPostedWhileTheQuestionIsOpenIsNotDeleted) {
    const int posted = cash("2026-02-01", "100", "0001");
    const int open = cash("2026-02-02", "50", "0002");
    tx->commitRetaining();
    CashDocumentRules rules(env());
    rules.Bez_hlaseni = true;
    OtherWorkstation other(dbs().firmParams());
    const bool deleted = rules.deleteDocuments({open, posted}, [&] {
        other.write(QStringLiteral(
            "insert into DENIK (CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED) "
            "values ('P-KC-PD0001', 100, '211.0000', '604.0000', '001', '001')"));
        return true;
    });
    EXPECT_FALSE(deleted);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(rules.messages().last(),
              CashDocumentRules::postedDeleteText({QStringLiteral("P-KC-PD0001")}));
    EXPECT_NO_THROW(other.write(
        QStringLiteral("update POKLADNA set JMENO = 'Jiný' where AIC in (%1, %2)").arg(open).arg(posted)));
}

}  // namespace
