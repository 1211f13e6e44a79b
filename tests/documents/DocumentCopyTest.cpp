#include <gtest/gtest.h>

#include <functional>

#include "DocumentFixture.h"
#include "core/startup/ProgramState.h"
#include "documents/DocumentCopy.h"

namespace {

class DocumentCopyTest : public DocumentFixture {};

// A copy is a new, unpaid, unposted document of today; its lines carry the kind's stock
// flags and are not frozen for the stock recount.
TEST_F(DocumentCopyTest, CopyIsFreshAndItsLinesFollowTheHeader) {
    const QString posted = QStringLiteral(
        ", FIRMA_ID, SAZBY_DPH, UHRAZENO_KC, KOMPLETNE_UHRAZENO, UZAVRENO, DOKLAD, ZAUCTOVANO, "
        "ZAUCTOVANO2, ID_KONTROLNIHLASENI, KH_IDENTIF_DOKLADU, DATUM_DPH_KH, DOBROPIS_DOKLAD, "
        "ID_EET, EET_CASTKA, EET_TEXT, EET_DAT_TRZBY, NAZEV");
    const QString values = QStringLiteral(
        ", 'P01', '0;15;21;10', 363, 'T', 'T', 'VFA-00001', 'T', 'T', 'KH1', 'ID1', '2026-03-05', "
        "'VFA-00003', 'E1', 363, 'eet', '2026-03-05', 'Odběratel'");
    for (const QString& number : {QStringLiteral("00001"), QStringLiteral("00002")})
        addDocument("DVF", number, posted, values);
    addLine("DVF", "00001", 1, "3", "100", "363", "21", ", LOCK, SKLAD", ", 'T', 'F'");
    addLine("DVF", "00001", 5, "1", "10", "11.5", "15", ", LOCK", ", 'T'");
    addLine("DVF", "00002", 1, "9", "9", "9", "21");  // replaced by the copy

    DocumentCopy copy(firm(), *tx, dialogs, rates, centre());
    tx->commitRetaining();  // the source as the other workstations see it
    copy.copyDocument("DVF", "00001", "00002");
    const DocumentCopy::Fresh fresh{QDate(2026, 12, 12),
                                    10,
                                    QStringLiteral("Novák"),
                                    QDateTime(QDate(2026, 12, 12), QTime(9, 5)),
                                    2026,
                                    QStringLiteral("0")};
    copy.afterCopy("DVF", "00002", fresh);

    db::Query q(firm(), *tx);
    q.setSql(
        "select DATUM_DPH, SPLATNOST, VYSTAVIL, \"TIMESTAMP\", UHRAZENO_KC, "
        "KOMPLETNE_UHRAZENO, UZAVRENO, ZAUCTOVANO, ZAUCTOVANO2, NAZEV, FIRMA_ID from DOKLADY "
        "where CISLO_DOKLADU = '00002'");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate(2026, 12, 12));
    EXPECT_EQ(q.value(1).toDate(), QDate(2026, 12, 22));
    EXPECT_EQ(q.value(2).trimmed(), "Novák");
    EXPECT_EQ(q.value(3).trimmed(), "12.12.2026 9:05:00");
    EXPECT_TRUE(q.value(4).toDecimal().isZero());
    for (int i : {5, 6, 7, 8}) EXPECT_EQ(q.value(i).trimmed(), "F") << i;
    EXPECT_EQ(q.value(9).trimmed(), "Odběratel");  // the partner stays
    q.close();
    for (const QString& column : DocumentCopy::clearedColumns())
        EXPECT_TRUE(
            scalar("select " + column + " from DOKLADY where CISLO_DOKLADU = '00002'").isNull())
            << column.toStdString();
    // The source is untouched.
    EXPECT_EQ(scalar("select ZAUCTOVANO2 from DOKLADY where CISLO_DOKLADU = '00001'").trimmed(),
              "T");

    EXPECT_EQ(scalar("select count(*) from POHYB where CISLO_DOKLADU = '00002'").toInt(), 2);
    // The copy numbers its lines from 1 in the source's order (1, 5 -> 1, 2).
    EXPECT_EQ(scalar("select list(PORADI || '=' || cast(KS as integer), ',') from (select PORADI, KS "
                     "from POHYB where CISLO_DOKLADU = '00002' order by PORADI)").trimmed(),
              "1=3,2=1");
    EXPECT_EQ(scalar("select count(*) from POHYB where CISLO_DOKLADU = '00002' and LOCK is null "
                     "and SKLAD = 'T' and PRIJEM = 'T' and ID_FIRMA = 'P01' and "
                     "DATUM = '2026-12-12'")
                  .toInt(),
              2);
    EXPECT_EQ(
        scalar("select count(*) from POHYB where CISLO_DOKLADU = '00001' and LOCK = 'T'").toInt(),
        2);
    // The copy's own rate set (15 % known) leaves no line out.
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

}  // namespace

// A copy keeps its source's amounts, whatever its lines would sum to: amounts typed without
// lines, amounts adjusted to a supplier's invoice, lines at a rate the copy's date no longer
// knows. Its paid state is counted against that total.
TEST_F(DocumentCopyTest, CopyKeepsTheAmountsOfItsSource) {
    struct Case {
        const char* name;
        const char* amounts;  // ZAKL0, ZAKL5, ZAKL22, DPH5, DPH22, bez DPH, DPH, celkem
        std::function<void()> lines;
    };
    const Case cases[] = {
        {"typed without lines", "0, 0, 1041.32, 0, 218.68, 1041.32, 218.68, 1260", {}},
        {"adjusted to the supplier's invoice", "0, 0, 1000, 0, 210.01, 1000, 210.01, 1210.01",
         [this] {
             addLine("PFA", "00001", 1, "1", "1000", "1210", "21", ", CENA_CELKEM", ", 1000");
         }},
        {"a line at a rate of an earlier year", "0, 100, 0, 15, 0, 100, 15, 115",
         [this] { addLine("PFA", "00001", 1, "1", "100", "115", "15", ", CENA_CELKEM", ", 100"); }},
    };
    const QString columns =
        QStringLiteral("ZAKL0, ZAKL5, ZAKL22, DPH5, DPH22, CELKEM_BEZ_DPH, CELKEM_DPH, CELKEMKC");
    Akt_program.jucto = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("delete from POHYB");
        run("delete from DOKLADY");
        dialogs.clear();
        addDocument("PFA", "00001", ", SAZBY_DPH, " + columns,
                    QStringLiteral(", '0;12;21', ") + QLatin1String(c.amounts));
        addDocument("PFA", "00002");
        if (c.lines) c.lines();
        // A payment of 500 names the copy's number: the copy is paid 500 of its own total.
        run("delete from ARCHIV_UHRAD");
        run("insert into ARCHIV_UHRAD (AIC, STRED, SYMBOL, DATUM, ZAKL0) values (1, '001', "
            "'PFA-00002', '2026-12-01', -500)");

        DocumentCopy copy(firm(), *tx, dialogs, rates, centre());
        tx->commitRetaining();
        copy.copyDocument("PFA", "00001", "00002");
        copy.afterCopy("PFA", "00002",
                       {QDate(2026, 12, 12), 10, QStringLiteral("Novák"),
                        QDateTime(QDate(2026, 12, 12), QTime(9, 5)), 2026, QStringLiteral("0")});

        const QString amounts = "select " + QString(columns).replace(", ", " || '|' || ") +
                                " from DOKLADY where CISLO_DOKLADU = '%1'";
        EXPECT_EQ(scalar(amounts.arg("00002")).trimmed(), scalar(amounts.arg("00001")).trimmed());
        EXPECT_EQ(scalar("select UHRAZENO_KC || '|' || KOMPLETNE_UHRAZENO from DOKLADY where "
                         "CISLO_DOKLADU = '00002'")
                      .trimmed(),
                  "500.0000|F");
        // Nothing is said of a sum the copy does not make.
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    }
}
