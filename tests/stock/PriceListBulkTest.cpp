#include <gtest/gtest.h>

#include "StockFixture.h"
#include "core/catalogue/TZamek.h"
#include "core/text/Strings.h"
#include "stock/EanFunctions.h"
#include "stock/PriceListBulkChange.h"
#include "support/RecordingDialogService.h"

namespace {

using Scope = PriceListBulkChange::Scope;
using Changes = PriceListBulkChange::Changes;
using Derivation = PriceListBulkChange::Derivation;

class PriceListBulkTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from ZAMEK")});
    }
    static void set(const QString& id, const QString& column, const char* value) {
        exec(QStringLiteral("update CENIK set ") + column + QStringLiteral(" = :V where ID = :ID"),
             {{QStringLiteral("V"), QString::fromLatin1(value)}, {QStringLiteral("ID"), id}});
    }
    static QString value(const QString& id, const QString& column) {
        return rows(QStringLiteral("select ") + column + QStringLiteral(" from CENIK where ID = :ID"),
                    id)
            .value(0);
    }
    int apply(Scope scope, const QStringList& ids, const Changes& c) {
        db::Transaction tx(firm());
        const int n = PriceListBulkChange(firm(), tx, dialogs)
                          .apply(kStred, kSklad, scope, ids, c, QDate(2026, 5, 4));
        tx.commit();
        return n;
    }
    RecordingDialogService dialogs;
};

// The derivation rounds source × coefficient to the step exactly as RoundToStep does (halves
// away from zero), on every step the dialog offers and for prices in the tens of millions,
// and writes only values of at least 0,01.
TEST_F(PriceListBulkTest, DerivationRoundsToTheStepLikeRoundToStep) {
    const struct {
        const char* source;
        const char* k;
        const char* step;
        const char* written;  // empty: the target keeps its value
    } cases[] = {
        {"99.5", "1,21", "1", "120"},        {"10.005", "1", "0,01", "10,01"},
        {"0.125", "1", "0,01", "0,13"},      {"12.25", "1", "0,5", "12,5"},
        {"12.24", "1", "0,5", "12"},         {"1232.5", "1", "5", "1235"},
        {"125", "1", "50", "150"},           {"150", "1", "100", "200"},
        {"0.05", "1", "0,1", "0,1"},         {"15", "1", "10", "20"},
        {"4", "0,001", "0,01", ""},          {"1234567.891", "1.5", "0,01", "1851851,84"},
        {"7", "-1", "1", ""},
        // Prices whose product has more digits than 64 bits hold at twelve decimals.
        {"10000000", "1,123456", "0,01", "11234560"},
        {"9999999.99", "1,123456", "0,01", "11234559,99"},
        {"9999999.99", "1,123456", "5", "11234560"},
        {"12345678.123456", "99,999999", "0,01", "1234567800"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString id = QStringLiteral("D%1").arg(++n);
        addItem(id, "0", "0");
        set(id, QStringLiteral("PC_A"), c.source);
        set(id, QStringLiteral("PC_B"), "7");
    }
    n = 0;
    for (const auto& c : cases) {
        const QString id = QStringLiteral("D%1").arg(++n);
        SCOPED_TRACE(id.toStdString() + " " + c.source + " x " + c.k + " step " + c.step);
        Changes ch;
        ch.derive = Derivation{QStringLiteral("PC_B"), QStringLiteral("PC_A"),
                               QString::fromLatin1(c.k), QString::fromLatin1(c.step), false};
        EXPECT_EQ(apply(Scope::Current, {id}, ch), 1);
        const QString expected =
            *c.written ? QString::fromLatin1(c.written) : QStringLiteral("7");
        EXPECT_EQ(value(id, QStringLiteral("PC_B")), expected);
        if (*c.written) {
            Decimal k = *PriceListBulkChange::coefficient(QString::fromLatin1(c.k));
            EXPECT_EQ(RoundToStep(*Decimal::parse(QString::fromLatin1(c.source)) * k,
                                  *Decimal::parse(QString::fromLatin1(c.step))),
                      *Decimal::parse(expected));
        }
    }
}

// Three marked goods items: PC_E_SDPH derived from PC_A 99,50 × 1,21 to whole crowns is 120
// on each ("počet změn 3"); with "jen zvýšení" a current 125 stays; a price set in the same
// run is what the derivation reads; a changed type reaches the item's lines; the count is rows
// × ticked boxes and every changed item is dated.
TEST_F(PriceListBulkTest, MarkedItemsGetTheirChangesInOneRun) {
    for (const char* id : {"A", "B", "C", "X"}) {
        addItem(QString::fromLatin1(id), "0", "0");
        set(QString::fromLatin1(id), QStringLiteral("PC_A"), "99.5");
    }
    addLine({QStringLiteral("DL"), QStringLiteral("1"), 1, QDate(2026, 2, 2), QStringLiteral("F"),
             QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A")});
    Changes derive;
    derive.derive = Derivation{QStringLiteral("PC_E_SDPH"), QStringLiteral("PC_A"),
                               QStringLiteral("1,21"), QStringLiteral("1"), false};
    EXPECT_EQ(apply(Scope::Marked, {"A", "B", "C"}, derive), 3);
    for (const char* id : {"A", "B", "C"})
        EXPECT_EQ(value(QString::fromLatin1(id), QStringLiteral("PC_E_SDPH")), QStringLiteral("120"));
    EXPECT_EQ(value(QStringLiteral("X"), QStringLiteral("PC_E_SDPH")), QString());

    set(QStringLiteral("A"), QStringLiteral("PC_E_SDPH"), "125");
    derive.derive->onlyIncrease = true;
    EXPECT_EQ(apply(Scope::Current, {"A"}, derive), 1);  // counted, not written
    EXPECT_EQ(value(QStringLiteral("A"), QStringLiteral("PC_E_SDPH")), QStringLiteral("125"));

    Changes several;
    several.assign = {{QStringLiteral("TYP_POLOZKY"), QStringLiteral("S")},
                      {QStringLiteral("PC_A"), QStringLiteral("100")},
                      {QStringLiteral("EAN"), QString()},
                      {QStringLiteral("WWW"), QStringLiteral("T")}};
    several.derive = Derivation{QStringLiteral("PC_B"), QStringLiteral("PC_A"),
                                QStringLiteral("2"), QStringLiteral("0,01"), false};
    set(QStringLiteral("A"), QStringLiteral("EAN"), "8590000000017");
    EXPECT_EQ(apply(Scope::Marked, {"A", "B"}, several), 2 * 5);
    EXPECT_EQ(rows(QStringLiteral("select TYP_POLOZKY, PC_A, PC_B, EAN, WWW, "
                                  "POSLEDNI_AKTUALIZACE from CENIK where ID = :ID"),
                   QStringLiteral("A")),
              QStringList{QStringLiteral("S|100|200||T|4.5.2026")});
    EXPECT_EQ(rows(QStringLiteral("select TYP_POLOZKY from POHYB where ID_CENIK = :ID"),
                   QStringLiteral("A")),
              QStringList{QStringLiteral("S")});
    EXPECT_EQ(value(QStringLiteral("C"), QStringLiteral("TYP_POLOZKY")), QStringLiteral("Z"));

    // A price set on the target itself: "jen zvýšení" compares with the new price.
    Changes onTarget;
    onTarget.assign = {{QStringLiteral("PC_E_SDPH"), QStringLiteral("150")}};
    onTarget.derive = Derivation{QStringLiteral("PC_E_SDPH"), QStringLiteral("PC_A"),
                                 QStringLiteral("1"), QStringLiteral("1"), true};
    EXPECT_EQ(apply(Scope::Current, {"A"}, onTarget), 2);
    EXPECT_EQ(value(QStringLiteral("A"), QStringLiteral("PC_E_SDPH")), QStringLiteral("150"));

    // "všech záznamů" is every item of the centre and warehouse.
    addItem(QStringLiteral("JINDE"), "0", "0", QStringLiteral("Z"), QStringLiteral("S2"));
    Changes mj;
    mj.assign = {{QStringLiteral("MJ"), QStringLiteral("bal")}};
    EXPECT_EQ(apply(Scope::All, {}, mj), 4);
    EXPECT_EQ(value(QStringLiteral("JINDE"), QStringLiteral("MJ")), QString());
}

// A refused coefficient, a price that is no number and a text too long for its column are
// refused before anything is written, with the reason; no marked row is no change.
TEST_F(PriceListBulkTest, RefusedValuesChangeNothing) {
    for (const char* id : {"A", "B"}) {
        addItem(QString::fromLatin1(id), "0", "0");
        set(QString::fromLatin1(id), QStringLiteral("PC_A"), "10");
    }
    const auto all = [] {
        return rows(QStringLiteral("select ID, PC_A, PC_B, SKUPINA, POSLEDNI_AKTUALIZACE from "
                                   "CENIK order by ID"),
                    {});
    };
    const QStringList before = all();
    const struct {
        const char* name;
        Changes changes;
        const char* message;
    } cases[] = {
        {"k", {{{QStringLiteral("SKUPINA"), QStringLiteral("G")}}, false,
               Derivation{QStringLiteral("PC_B"), QStringLiteral("PC_A"), QStringLiteral("0,0005"),
                          QStringLiteral("1"), false}},
         "Koef nesmí být menší než 0,001 nebo větší než 100"},
        {"price", {{{QStringLiteral("SKUPINA"), QStringLiteral("G")},
                    {QStringLiteral("PC_A"), QStringLiteral("abc")}}, false, std::nullopt},
         "Hodnota \"abc\" není platná pro pole PC_A"},
        {"length", {{{QStringLiteral("SKUPINA"), QStringLiteral("123456789")}}, false, std::nullopt},
         "Hodnota \"123456789\" není platná pro pole SKUPINA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        EXPECT_EQ(apply(Scope::All, {}, c.changes), -1);
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(all(), before);
    }
    Changes group;
    group.assign = {{QStringLiteral("SKUPINA"), QStringLiteral("G")}};
    EXPECT_EQ(apply(Scope::Marked, {}, group), 0);
    EXPECT_EQ(all(), before);
}

class EanFunctionsTest : public PriceListBulkTest {
protected:
    EanFunctions::Result run(const std::function<EanFunctions::Result(EanFunctions&)>& f) {
        db::Transaction tx(firm());
        EanFunctions ean(firm(), tx, dialogs, QStringLiteral("Novák"));
        const EanFunctions::Result r = f(ean);
        tx.commit();
        return r;
    }
    static QStringList eans() {
        return rows(QStringLiteral("select ID, EAN from CENIK order by ID"), {});
    }
};

// Prefix and check digit: "859" before a nine-digit code waits for its check digit, which the
// second function adds; "8590" before nine digits makes thirteen at once; an item without a
// code gets nothing; a code another item of the centre holds is not given twice.
TEST_F(EanFunctionsTest, PrefixThenCheckDigitNeverRepeatsACode) {
    const struct {
        const char* id;
        const char* ean;
    } items[] = {{"A", "123456789"}, {"B", ""}, {"C", "12345678"}, {"D", "123456789"},
                 {"E", "85912345678"}, {"F", "12345678x"}};
    for (const auto& i : items) {
        addItem(QString::fromLatin1(i.id), "0", "0");
        if (*i.ean) set(QString::fromLatin1(i.id), QStringLiteral("EAN"), i.ean);
    }
    // Another warehouse of the centre holds the code D would get.
    exec(QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, EAN) values ('Z', :S, '2', "
                        "'8590123456789')"),
         {{QStringLiteral("S"), kStred}});
    EanFunctions::Result r = run([](EanFunctions& e) {
        return e.prefixShortCodes(kStred, kSklad, QStringLiteral("859"), QDate(2026, 5, 4));
    });
    // A: 12 characters; C: 11 (left); D: the code A gets; E: 14 (left); F: 12 with a letter,
    // which waits for a check digit it never gets.
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(r.skipped.size(), 1);
    r = run([](EanFunctions& e) {
        return e.prefixShortCodes(kStred, kSklad, QStringLiteral("8590"), QDate(2026, 5, 4));
    });
    EXPECT_EQ(r.changed, 1);  // C with 8590 makes 12, D with 8590 makes 13 but Z holds it
    r = run([](EanFunctions& e) {
        return e.completeCheckDigits(kStred, kSklad, QDate(2026, 5, 4));
    });
    EXPECT_EQ(eans(), (QStringList{"A|8591234567893", "B|", "C|8590123456782",
                                   "D|123456789", "E|85912345678", "F|85912345678xx",
                                   "Z|8590123456789"}));
    EXPECT_TRUE(IsValidEAN13(u"8591234567893"));
}

// A series from 000000000001 over three marked items gives ...17, ...24, ...31 in the order
// of marking; a number whose code another item holds is passed over; a series that would pass
// twelve digits, a first number not of twelve digits, or a lock held elsewhere change nothing.
TEST_F(EanFunctionsTest, SeriesSkipsUsedNumbersAndRefusesOverflow) {
    for (const char* id : {"A", "B", "C", "D"}) addItem(QString::fromLatin1(id), "0", "0");
    set(QStringLiteral("D"), QStringLiteral("EAN"), "0000000000024");
    EanFunctions::Result r = run([](EanFunctions& e) {
        return e.series(kStred, kSklad, {"C", "A", "B"}, QStringLiteral("000000000001"),
                        QDate(2026, 5, 4));
    });
    EXPECT_EQ(r.changed, 3);
    EXPECT_EQ(eans(), (QStringList{"A|0000000000031", "B|0000000000048", "C|0000000000017",
                                   "D|0000000000024"}));
    const QStringList before = eans();
    const struct {
        const char* first;
        const char* message;
    } refused[] = {
        {"999999999999", "Řada EAN kódů by přesáhla 12 číslic - nic nebylo změněno."},
        {"12345", "Délka musí být přesně 12 znaků"},
    };
    for (const auto& c : refused) {
        dialogs.clear();
        r = run([&](EanFunctions& e) {
            return e.series(kStred, kSklad, {"A", "B"}, QString::fromLatin1(c.first),
                            QDate(2026, 5, 4));
        });
        EXPECT_TRUE(r.refused);
        EXPECT_EQ(dialogs.texts().value(0), QString::fromUtf8(c.message));
        EXPECT_EQ(eans(), before);
    }
    TZamek other;
    other.SetDatabase(firm());
    ASSERT_TRUE(other.TakeLock(EanFunctions::lockId(kStred), QStringLiteral("Jiný"), 60));
    r = run([](EanFunctions& e) {
        return e.series(kStred, kSklad, {"A"}, QStringLiteral("100000000000"), QDate(2026, 5, 4));
    });
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(eans(), before);
    other.ReleaseAll();
}

}  // namespace
