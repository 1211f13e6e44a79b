#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <memory>

#include "StockFixture.h"
#include "platform/db/Error.h"
#include "stock/Tobj_OLDcenik.h"

namespace {

class Tobj_OLDcenikTest : public StockFixture {
protected:
    // PS 10 on 5.1., DL 4 on 2.2. and DVF 1 on 3.3., all stock lines, and an offer that counts
    // for nothing.
    void addYear(int year) {
        addItem(QStringLiteral("A"), "0", "0");
        addLine({QStringLiteral("PS"), QStringLiteral("1"), 1, QDate(year, 1, 5),
                 QStringLiteral("T"), QStringLiteral("10"), QStringLiteral("5"),
                 QStringLiteral("A")});
        addLine({QStringLiteral("DL"), QStringLiteral("1"), 1, QDate(year, 2, 2),
                 QStringLiteral("F"), QStringLiteral("4"), QStringLiteral("8"),
                 QStringLiteral("A")});
        addLine({QStringLiteral("DVF"), QStringLiteral("1"), 1, QDate(year, 3, 3),
                 QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("8"),
                 QStringLiteral("A")});
        addLine({QStringLiteral("NAB"), QStringLiteral("1"), 1, QDate(year, 4, 4),
                 QStringLiteral("F"), QStringLiteral("7"), QStringLiteral("8"),
                 QStringLiteral("A")});
    }
    static QString stats() {
        return rows(QStringLiteral("select FIRST_NAKUP_THISY, LAST_PRODEJ_THISY, OBRATY_CR_THISY, "
                                   "OBRATY_DT_THISY from CENIK where ID = :ID"),
                    QStringLiteral("A"))
            .value(0);
    }
};

// The open firm's own file: the turnover is counted into its statistics columns, written once;
// the issues of the period are the DL less the DVF.
TEST_F(Tobj_OLDcenikTest, CountsTheTurnoverOfTheOpenFirmAndWritesItOnlyWhenItChanged) {
    const int y = TestDatabases::year();
    addYear(y);
    db::Transaction tx(firm());
    Tobj_OLDcenik reader(firm(), tx);
    ASSERT_TRUE(reader.PripojDatabazi(dbs().firmPath()));
    EXPECT_TRUE(reader.isOpenFirm());
    ASSERT_TRUE(reader.Find(kStred, QStringLiteral("A")));
    EXPECT_TRUE(reader.SpocitejObratkovost());
    tx.commit();
    EXPECT_EQ(stats(), QStringLiteral("5.1.%1|2.2.%1|10|-3").arg(y));

    ASSERT_TRUE(reader.Find(kStred, QStringLiteral("A")));
    EXPECT_FALSE(reader.SpocitejObratkovost());  // unchanged data: nothing written

    const Tobj_OLDcenik::Issues all = reader.ObratVydejeZaObdobi({}, {});
    EXPECT_EQ(all.quantity, Decimal(-3));
    EXPECT_EQ(all.lines, 2);
    EXPECT_EQ(all.lastDl, QDate(y, 2, 2));
    const Tobj_OLDcenik::Issues march = reader.ObratVydejeZaObdobi(QDate(y, 3, 1), QDate(y, 12, 31));
    EXPECT_EQ(march.quantity, Decimal(1));
    EXPECT_EQ(march.lines, 1);

    reader.SetCenikAsString(QStringLiteral("PC_A"), QStringLiteral("12,5"));
    EXPECT_EQ(reader.GetCenikAsFloat(QStringLiteral("PC_A")), *Decimal::parse(u"12.5"));
    EXPECT_THROW(reader.SetCenikAsString(QStringLiteral("PC_A"), QStringLiteral("abc")),
                 std::runtime_error);
    EXPECT_THROW(reader.GetCenikAsString(QStringLiteral("NENI")), std::invalid_argument);
    tx.commit();
    EXPECT_EQ(rows(QStringLiteral("select PC_A from CENIK where ID = :ID"), QStringLiteral("A")),
              QStringList{QStringLiteral("12,5")});
}

// Another year's file with its own lines of A: PS 6 on 5.1., DL 2 on 2.2. (a stock line).
class Tobj_OLDcenikOtherYearTest : public Tobj_OLDcenikTest {
protected:
    Tobj_OLDcenikOtherYearTest() {
        TestDatabases::exec(
            lastYear.firm(),
            {QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY) values "
                            "('A', 'S1', '1', 'Loňské A', 'Z')"),
             QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                            "ID_CENIK, ID_SKLAD, SKLAD, PRIJEM, KS) values ('S1', 'PS', '8', 1, "
                            "'%1-01-05', 'A', '1', 'T', 'T', 6)")
                 .arg(y),
             QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                            "ID_CENIK, ID_SKLAD, SKLAD, PRIJEM, KS) values ('S1', 'DL', '9', 1, "
                            "'%1-02-02', 'A', '1', 'T', 'F', 2)")
                 .arg(y)});
        lastYear.disconnect();
    }
    // A's name, price and statistics in last year's file, read on a connection of its own.
    QString lastYearsA() {
        db::Database other;
        other.connect(lastYear.firmParams());
        db::Transaction rtx(other, db::TxKind::ReadList);
        db::Query q(other, rtx);
        q.setSql(QStringLiteral("select NAZEV, PC_A, FIRST_NAKUP_THISY, LAST_PRODEJ_THISY, "
                                "OBRATY_CR_THISY, OBRATY_DT_THISY from CENIK where ID = 'A'"));
        q.execute();
        QStringList out;
        while (q.next())
            for (int i = 0; i < q.fieldCount(); ++i) out << q.value(i).toString();
        return out.join(u'|');
    }

    TestDatabases lastYear;
    const int y = TestDatabases::year() - 1;
};

// Another year's file is read and written on its own connection: the turnover comes from its
// own lines, not the open firm's, and each write is committed there at once, whatever becomes
// of the caller's transaction on the open firm.
TEST_F(Tobj_OLDcenikOtherYearTest, WritesAnotherYearsPriceListInUnitsOfItsOwn) {
    addYear(TestDatabases::year());  // the open firm's A, with other lines
    db::Transaction tx(firm());
    Tobj_OLDcenik reader(firm(), tx);
    EXPECT_FALSE(reader.PripojDatabazi(lastYear.folder() + QStringLiteral("/Data/NENI.gdb")));
    EXPECT_FALSE(reader.lastError().isEmpty());
    ASSERT_TRUE(reader.PripojDatabazi(lastYear.firmPath())) << reader.lastError().toStdString();
    EXPECT_FALSE(reader.isOpenFirm());
    EXPECT_FALSE(reader.Find(QStringLiteral("000"), QStringLiteral("A")));
    ASSERT_TRUE(reader.Find(kStred, QStringLiteral("A")));
    EXPECT_EQ(reader.GetCenikAsString(QStringLiteral("NAZEV")), QStringLiteral("Loňské A"));
    EXPECT_EQ(reader.ObratVydejeZaObdobi({}, {}).quantity, Decimal(-2));

    EXPECT_TRUE(reader.SpocitejObratkovost());
    reader.SetCenikAsString(QStringLiteral("PC_A"), QStringLiteral("12,5"));
    tx.rollback();
    EXPECT_EQ(lastYearsA(), QStringLiteral("Loňské A|12,5|5.1.%1|2.2.%1|6|-2").arg(y));
    EXPECT_EQ(stats(), QStringLiteral("|||"));  // the open firm's A untouched

    ASSERT_TRUE(reader.Find(kStred, QStringLiteral("A")));
    EXPECT_FALSE(reader.SpocitejObratkovost());  // unchanged data: nothing written
    EXPECT_EQ(reader.GetCenikAsFloat(QStringLiteral("PC_A")), *Decimal::parse(u"12.5"));
    EXPECT_THROW(reader.SetCenikAsString(QStringLiteral("PC_A"), QStringLiteral("abc")),
                 std::runtime_error);
    EXPECT_THROW(reader.SetCenikAsString(QStringLiteral("NENI"), QStringLiteral("1")),
                 std::invalid_argument);
    EXPECT_EQ(lastYearsA(), QStringLiteral("Loňské A|12,5|5.1.%1|2.2.%1|6|-2").arg(y));
}

// A write that fails on the other database (its row held by another workstation) is rolled
// back whole: the row and the reader's copy stay as they were, and the same write goes
// through once the row is free.
TEST_F(Tobj_OLDcenikOtherYearTest, AFailedWriteLeavesAnotherYearsRowAsItWas) {
    db::Transaction tx(firm());
    Tobj_OLDcenik reader(firm(), tx);
    ASSERT_TRUE(reader.PripojDatabazi(lastYear.firmPath())) << reader.lastError().toStdString();
    ASSERT_TRUE(reader.Find(kStred, QStringLiteral("A")));
    db::Database other;
    other.connect(lastYear.firmParams());
    auto holder = std::make_unique<db::Transaction>(other);
    db::Query hold(other, *holder);
    hold.setSql(QStringLiteral("update CENIK set POPIS = 'drží' where ID = 'A'"));
    hold.execute();
    EXPECT_THROW(reader.SpocitejObratkovost(), db::Error);
    EXPECT_THROW(reader.SetCenikAsString(QStringLiteral("NAZEV"), QStringLiteral("Nové A")),
                 db::Error);
    EXPECT_EQ(reader.GetCenikAsString(QStringLiteral("NAZEV")), QStringLiteral("Loňské A"));
    holder.reset();  // rolled back
    EXPECT_EQ(lastYearsA(), QStringLiteral("Loňské A|||||"));

    EXPECT_TRUE(reader.SpocitejObratkovost());
    reader.SetCenikAsString(QStringLiteral("NAZEV"), QStringLiteral("Nové A"));
    EXPECT_EQ(lastYearsA(), QStringLiteral("Nové A||5.1.%1|2.2.%1|6|-2").arg(y));
}

// A local file cut short is refused before the engine opens it (the engine would grow it
// back); it stays as it was.
TEST_F(Tobj_OLDcenikOtherYearTest, ACutFileIsNotOpened) {
    QFile source(lastYear.firmPath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    const QString cutPath = lastYear.folder() + QStringLiteral("/Data/CUT.gdb");
    QFile cut(cutPath);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    db::Transaction tx(firm());
    Tobj_OLDcenik reader(firm(), tx);
    EXPECT_FALSE(reader.PripojDatabazi(cutPath));
    EXPECT_TRUE(reader.lastError().contains(QStringLiteral("je kratší, než databáze potřebuje")))
        << reader.lastError().toStdString();
    EXPECT_EQ(QFileInfo(cutPath).size(), whole.size() / 2);
}

}  // namespace
