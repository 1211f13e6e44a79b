#include <gtest/gtest.h>

#include "StockFixture.h"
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

// Another year's file is read, never written: its items are found and its issues summed, a
// write is refused and its rows stay as they were; a missing file gives its reason.
TEST_F(Tobj_OLDcenikTest, AnotherYearsDatabaseIsOnlyRead) {
    TestDatabases lastYear;
    const int y = TestDatabases::year() - 1;
    TestDatabases::exec(
        lastYear.firm(),
        {QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV, TYP_POLOZKY) values "
                        "('A', 'S1', '1', 'Loňské A', 'Z')"),
         QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, DATUM, "
                        "ID_CENIK, ID_SKLAD, SKLAD, PRIJEM, KS) values ('S1', 'DL', '9', 1, '%1-06-01', "
                        "'A', '1', 'T', 'F', 6)")
             .arg(y)});
    // Its price list and lines as text (a read moves the file's transaction counters, so the
    // bytes are no measure).
    const auto content = [&] {
        QStringList out;
        db::Transaction rtx(lastYear.firm(), db::TxKind::ReadList);
        db::Query q(lastYear.firm(), rtx);
        q.setSql(QStringLiteral("select ID, NAZEV, PC_A, OBRATY_DT_THISY, (select count(*) from "
                                "POHYB) from CENIK"));
        q.execute();
        while (q.next())
            for (int i = 0; i < q.fieldCount(); ++i) out << q.value(i).toString();
        return out;
    };
    const QStringList before = content();
    lastYear.disconnect();

    db::Transaction tx(firm());
    {
        Tobj_OLDcenik reader(firm(), tx);
        EXPECT_FALSE(reader.PripojDatabazi(lastYear.folder() + QStringLiteral("/Data/NENI.gdb")));
        EXPECT_FALSE(reader.lastError().isEmpty());
        ASSERT_TRUE(reader.PripojDatabazi(lastYear.firmPath())) << reader.lastError().toStdString();
        EXPECT_FALSE(reader.isOpenFirm());
        EXPECT_FALSE(reader.Find(QStringLiteral("000"), QStringLiteral("A")));
        ASSERT_TRUE(reader.Find(kStred, QStringLiteral("A")));
        EXPECT_EQ(reader.GetCenikAsString(QStringLiteral("NAZEV")), QStringLiteral("Loňské A"));
        EXPECT_EQ(reader.ObratVydejeZaObdobi({}, {}).quantity, Decimal(-6));
        EXPECT_THROW(reader.SetCenikAsString(QStringLiteral("NAZEV"), QStringLiteral("x")),
                     std::runtime_error);
        EXPECT_THROW(reader.SpocitejObratkovost(), std::runtime_error);
    }
    EXPECT_EQ(content(), before);
}

}  // namespace
