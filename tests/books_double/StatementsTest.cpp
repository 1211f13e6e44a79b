/*
 * Tests statement templates and the two statement objects. StatementTemplate parses a semicolon
 * line into a row with mark, text, row number and formula, and evaluates row formulas over a map
 * of values, reporting bad references and circles through a callback. TObj_vysledovka and
 * TObj_rozvaha fill VYSLEDOVKA or ROZVAHA from OSNOVA's balances and statement row numbers by the
 * template file in a given directory. They write a workbook into the output directory and collect
 * their messages. The fixture empties both tables and ZAMEK before each test, inserts accounts
 * directly and writes templates in Windows-1250.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <random>

#include "LedgerFixture.h"
#include "books_double/StatementTemplate.h"
#include "books_double/TObj_rozvaha.h"
#include "books_double/TObj_vysledovka.h"
#include "books_double/FinancialClosing.h"
#include "core/catalogue/TZamek.h"
#include "core/text/Strings.h"
#include "core/workbooks/TXLS_rq.h"
#include "platform/db/Error.h"
#include "platform/textcodec/TextCodec.h"

namespace {

// Template directory kept in the source tree; VORKA_SOURCE_DIR is a string macro joined to the
// path.
const QString kShipped = QStringLiteral(VORKA_SOURCE_DIR "/data/matrice_ucto");

TEST(StatementTemplateTest, LinesAndFormulas) {
    const auto r = StatementTemplate::parseLine(QStringLiteral("A.;I.;;Sales;1;"));
    ASSERT_TRUE(r);
    // The two mark fields are joined with a blank and padded, so "A." and "I." give "A. I.    ".
    EXPECT_EQ(r->oznaceni, "A. I.    ");
    EXPECT_EQ(r->text, "Sales");
    EXPECT_EQ(r->radek, 1);
    EXPECT_EQ(r->vypocet, "");
    // Quoted fields keep their semicolons; a field after the formula is appended behind a minus
    // item, so "2..4;7" followed by 5 becomes "2..4;7;-;5".
    EXPECT_EQ(StatementTemplate::parseLine(QStringLiteral(";;;\"Total; all\";9;\"2..4;7\";5"))->vypocet,
              "2..4;7;-;5");
    EXPECT_EQ(StatementTemplate::parseLine(QStringLiteral(";;;\"Total; all\";9;\"2..4;7\";5"))->text,
              "Total; all");
    // A line of blanks yields no row.
    EXPECT_FALSE(StatementTemplate::parseLine(QStringLiteral("   ")));

    // Values by row; each case names the formula of row 100.
    const struct {
        const char* formula;
        const char* expected;
    } cases[] = {
        {"2..4;7;-;5", "4330"},
        {"1;;2", "1"},
        {"4..2", "0"},
        {"-;1;2", "-1001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        QList<StatementRow> rows;
        StatementTemplate::Values v;
        for (int i : {1, 2, 3, 4, 5, 7}) {
            rows << StatementRow{{}, {}, i, {}};
            v.insert(i, Decimal::fromInt(i == 1 ? 1 : i == 2 ? 1000 : i == 3 ? 300 : i == 4 ? 30 : i == 5 ? 7000 : 10000));
        }
        rows << StatementRow{{}, {}, 100, QString::fromLatin1(c.formula)};
        // The problem callback is ignored; only row 100's value is checked.
        StatementTemplate::evaluate(rows, v, [](const QString&, const QString&) {});
        EXPECT_EQ(v.value(100).toString(), QString::fromLatin1(c.expected));
    }
}

// Rows are listed before the rows they use, so the result must follow the references rather than
// the list order. Row 6 gives 5, so rows 5 and 4 are 5, row 3 is 5+1 = 6, and rows 2 and 1 are 6.
// Rows 20 and 21 use each other and 22 uses 21: all three end at 0, and the circle is reported
// once. The unknown x and the missing 99 are reported as row problems.
TEST(StatementTemplateTest, FormulasFollowTheirDependenciesAndCirclesAreReported) {
    // A chain of five formula rows, each over the next higher one, and a leaf at the end.
    QList<StatementRow> rows{{{}, {}, 1, "2"}, {{}, {}, 2, "3"}, {{}, {}, 3, "4;10"},
                             {{}, {}, 4, "5"}, {{}, {}, 5, "6"}, {{}, {}, 6, {}},
                             {{}, {}, 10, {}}, {{}, {}, 20, "21;x;99"}, {{}, {}, 21, "20"},
                             {{}, {}, 22, "21"}};
    StatementTemplate::Values v{{6, Decimal::fromInt(5)}, {10, Decimal::fromInt(1)}};
    QStringList problems;
    StatementTemplate::evaluate(rows, v, [&](const QString& kind, const QString& what) {
        problems << kind + u':' + what;
    });
    EXPECT_EQ(v.value(1).toString(), "6");
    EXPECT_EQ(v.value(5).toString(), "5");
    EXPECT_EQ(v.value(20).toString(), "0");
    EXPECT_EQ(v.value(22).toString(), "0");
    EXPECT_TRUE(problems.contains(QStringLiteral("row:x")));
    EXPECT_TRUE(problems.contains(QStringLiteral("row:99")));
    ASSERT_EQ(problems.filter(QStringLiteral("cycle:")).size(), 1);
}

class StatementsTest : public LedgerFixture {
protected:
    // Each test starts with no stored statement and no lock; workbooks go to the Uzaverky
    // subdirectory.
    void SetUp() override {
        LedgerFixture::SetUp();
        TestDatabases::exec(firm(), {QStringLiteral("delete from VYSLEDOVKA"),
                                     QStringLiteral("delete from ROZVAHA"),
                                     QStringLiteral("delete from ZAMEK")});
        out_ = dir_.filePath(QStringLiteral("Uzaverky"));
    }
    // An account with the trial balance's working columns and its statement rows.
    static void account(const char* id, const char* typ, int vys, int roz, const char* pocMd,
                        const char* obratMd, const char* obratDal, const char* korekce = "F") {
        exec(QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP, POC1_MD, POC1_DAL, PRED_MD, PRED_DAL, "
                            "OBRAT_MD, OBRAT_DAL, KONC_ZUSTATEK, VYS_PL_RAD, ROZ_PL_RAD, KOREKCE) values "
                            "(:ID, 'účet', :T, :PM, 0, 0, 0, :OM, :OD, :PM + :OM - :OD, :V, :R, :K)"),
             {{QStringLiteral("ID"), QString::fromLatin1(id)},
              {QStringLiteral("T"), QString::fromLatin1(typ)},
              {QStringLiteral("PM"), dec(pocMd)},
              {QStringLiteral("OM"), dec(obratMd)},
              {QStringLiteral("OD"), dec(obratDal)},
              {QStringLiteral("V"), vys},
              {QStringLiteral("R"), roz},
              {QStringLiteral("K"), QString::fromLatin1(korekce)}});
    }
    // Lines are joined with CRLF, encoded in Windows-1250 and written into dir_/t under the given
    // name, overwriting an earlier file of that name. The directory is returned because the
    // statement objects take a template directory, not a file.
    QString templates(const QString& name, const QStringList& lines) {
        QDir().mkpath(dir_.filePath(QStringLiteral("t")));
        QFile f(dir_.filePath(QStringLiteral("t/") + name));
        f.open(QIODevice::WriteOnly);
        f.write(TextCodec::encode(lines.join(QStringLiteral("\r\n")), CodePage::Windows1250));
        return dir_.filePath(QStringLiteral("t"));
    }
    // Reads the named columns of one stored row joined by "|", so "BEZNE_BRUTTO, BEZNE_KOREKCE,
    // BEZNE_NETTO" reads like "4|-1|3".
    static QString row(const char* table, int radek, const char* columns) {
        return text(QStringLiteral("select %1 from %2 where RADEK = %3").arg(QLatin1String(columns),
                                                                           QLatin1String(table))
                        .arg(radek));
    }

    QTemporaryDir dir_;
    QString out_;
};

TEST_F(StatementsTest, TheShippedFormsBalanceWithTheClosingsResult) {
    // A fixed-seed journal over the author's accounts and the financial closing (its trial
    // balance with analytic accounts, the result on 710.0000).
    const struct {
        const char* id;
        const char* typ;
        int vys, roz;
    } chart[] = {{"211.0000", "A", 0, 72}, {"221.0000", "A", 0, 73}, {"311.0000", "A", 0, 58},
                 {"321.0000", "P", 0, 126}, {"343.0000", "P", 0, 135}, {"411.0000", "P", 0, 81},
                 {"504.0000", "N", 4, 0},   {"602.0000", "V", 1, 0},   {"604.0000", "V", 2, 0},
                 {"701.0000", "Z", 0, 0}};
    // 701.0000 has no row in either statement.
    for (const auto& a : chart) account(a.id, a.typ, a.vys, a.roz, "0", "0", "0");
    const QStringList pairs[] = {{"311.0000", "602.0000"}, {"311.0000", "604.0000"},
                                 {"221.0000", "311.0000"}, {"504.0000", "321.0000"},
                                 {"321.0000", "221.0000"}, {"311.0000", "343.0000"},
                                 {"211.0000", "221.0000"}};
    // The opening 100000 goes to the 221 debit and the 411 credit, both through 701.0000, which
    // then nets to zero.
    addRow({QDate(2026, 1, 1), QStringLiteral("INT-0"), QStringLiteral("221.0000"), QStringLiteral("701.0000"), "100000"});
    addRow({QDate(2026, 1, 1), QStringLiteral("INT-0"), QStringLiteral("701.0000"), QStringLiteral("411.0000"), "100000"});
    // Fixed seed, so the 200 rows are the same on every run; days stay within 1 to 28, so every
    // date is valid.
    std::mt19937 random(35);
    for (int i = 0; i < 200; ++i) {
        const QStringList& p = pairs[random() % std::size(pairs)];
        // Each amount is a whole number from 1 to 100000 plus a half, so the statements meet
        // amounts that are not whole.
        const QByteArray amount = QByteArray::number(int(random() % 100000) + 1) + ".5";
        addRow({QDate(2026, 1 + int(random() % 12), 1 + int(random() % 28)), QStringLiteral("D-%1").arg(i),
                p[0], p[1], amount.constData()});
    }
    ClosingOptions o;
    o.from = QDate(2026, 1, 1);
    o.to = QDate(2026, 12, 31);
    const ClosingResult closing = FinancialClosing(firm(), QStringLiteral("F")).Financni_uzaverka(o, dir_.path());
    ASSERT_TRUE(closing.ok) << closing.error.toStdString();
    // After the closing, 710.0000 is placed on balance-sheet row 97 so the result reaches the
    // sheet.
    exec(QStringLiteral("update OSNOVA set ROZ_PL_RAD = 97 where ID = '710.0000'"));
    const QString result = closing.result.toString();
    TObj_vysledovka vysledovka(firm(), dialogs, QStringLiteral("ANNA"), kShipped, out_);
    ASSERT_TRUE(vysledovka.Zpracovat(false)) << vysledovka.messages.join(u'\n').toStdString();
    TObj_rozvaha rozvaha(firm(), dialogs, QStringLiteral("ANNA"), kShipped, out_);
    ASSERT_TRUE(rozvaha.Zpracovat(false)) << rozvaha.messages.join(u'\n').toStdString();
    EXPECT_TRUE(vysledovka.messages.isEmpty()) << vysledovka.messages.join(u'\n').toStdString();
    EXPECT_TRUE(rozvaha.messages.isEmpty()) << rozvaha.messages.join(u'\n').toStdString();
    // The result must appear on income-statement row 55 and balance-sheet row 97, and row 1 must
    // equal row 78.
    EXPECT_EQ(row("VYSLEDOVKA", 55, "BEZNE_OBDOBI"), result);
    EXPECT_EQ(row("ROZVAHA", 97, "BEZNE_NETTO"), result);
    EXPECT_EQ(row("ROZVAHA", 1, "BEZNE_NETTO"), row("ROZVAHA", 78, "BEZNE_NETTO"));
    {
        // Without the closing's result on 710.0000 the sheet does not balance, and says why;
        // a difference that is not the result points at the chart's rows.
        exec(QStringLiteral("update OSNOVA set OBRAT_MD = 0, OBRAT_DAL = 0 where ID = '710.0000'"));
        TObj_rozvaha open(firm(), dialogs, QStringLiteral("ANNA"), kShipped, out_);
        ASSERT_TRUE(open.Zpracovat(false));
        ASSERT_EQ(open.messages.size(), 1);
        // The amounts read in the Czech form, blanks between thousands.
        EXPECT_TRUE(open.messages[0].contains(QStringLiteral("rozdíl %1.")
                                                  .arg(FormatAmount(closing.result.rounded(2)))))
            << open.messages[0].toStdString();
        EXPECT_TRUE(open.messages[0].contains(QStringLiteral("Finanční uzávěrkou")));
        // Unplacing 211.0000 as well makes the difference differ from the result; there is still
        // exactly one message, now about accounts without a balance-sheet row.
        exec(QStringLiteral("update OSNOVA set ROZ_PL_RAD = 0 where ID = '211.0000'"));
        TObj_rozvaha unplaced(firm(), dialogs, QStringLiteral("ANNA"), kShipped, out_);
        ASSERT_TRUE(unplaced.Zpracovat(false));
        ASSERT_EQ(unplaced.messages.size(), 1);
        EXPECT_TRUE(unplaced.messages[0].contains(QStringLiteral("nemají řádek rozvahy")));
    }

    // The workbook read back: headers, the mark a text, amounts as numbers, widths set.
    TXLS_rq xls(dialogs);
    ASSERT_TRUE(xls.OpenXLS(QDir(out_).filePath(QStringLiteral("rozvaha.xlsx"))));
    EXPECT_EQ(xls.GetCellByIndex(4), "Běžné obd\nbrutto");
    // Row picks the sheet row that GetCellByIndex reads. Sheet row 2 holds the first template row:
    // the blank mark, its text and its formula "2;3;37;74" in column 9.
    xls.Row = 2;
    EXPECT_EQ(xls.GetCellByIndex(1), "           ");
    EXPECT_EQ(xls.GetCellByIndex(2), "AKTIVA CELKEM");
    EXPECT_EQ(xls.GetCellByIndex(9), "2;3;37;74");
    xls.Row = 3;
    EXPECT_EQ(xls.GetCellByIndex(1), "A.        ");
}

TEST_F(StatementsTest, ThousandsCorrectionsAndWhatATemplateGetsWrong) {
    account("311.0000", "A", 0, 1, "2500", "0", "0");
    account("311.0001", "A", 0, 2, "3500", "0", "0");
    // The "T" account's -400 credit balance goes into row 2's correction column, not into brutto.
    account("391.0000", "A", 0, 2, "0", "0", "400", "T");  // correction, credit balance
    account("602.0000", "V", 1, 0, "0", "0", "1000");
    // Row 3 of the income template is a formula row, so 604's 5 is refused with a message and the
    // row keeps its computed value.
    account("604.0000", "V", 3, 0, "0", "0", "5");  // into a formula row
    const QString dir = templates(QStringLiteral("rozvaha_plna.csv"),
                                  {QStringLiteral(";;;Celkem;3;\"1..2\""), QStringLiteral(";;;A;1;"),
                                   QStringLiteral(";;;B;2;"), QString()});
    templates(QStringLiteral("vysledovka_plna.csv"),
              {QStringLiteral(";I.;;Tržby;1;"), QStringLiteral(";;;Výsledek;3;\"1;x\"")});
    TObj_rozvaha rozvaha(firm(), dialogs, QStringLiteral("ANNA"), dir, out_);
    // true stores thousands with halves rounding to even, so 2500 becomes 2 on row 1.
    ASSERT_TRUE(rozvaha.Zpracovat(true));
    EXPECT_EQ(row("ROZVAHA", 1, "BEZNE_BRUTTO, BEZNE_KOREKCE, BEZNE_NETTO"), "2|0|2");
    // 3 500 - 400 = 3 100: brutto 4 (3 500 halves to even), netto 3, correction -1.
    EXPECT_EQ(row("ROZVAHA", 2, "BEZNE_BRUTTO, BEZNE_KOREKCE, BEZNE_NETTO"), "4|-1|3");
    // The formula row adds the rounded rows column by column: 2+4 = 6, 0-1 = -1, 2+3 = 5; it also
    // keeps its formula.
    EXPECT_EQ(row("ROZVAHA", 3, "BEZNE_BRUTTO, BEZNE_KOREKCE, BEZNE_NETTO, VYPOCET"), "6|-1|5|1..2");
    // A row without a formula has an empty VYPOCET, and PROTOKOL lists each account's columns and
    // closing balance.
    EXPECT_EQ(row("ROZVAHA", 1, "VYPOCET, PROTOKOL"),
              "|311.0000 A účet MD(poč)=2500 DAL(poč)=0  MD(obraty)=0 DAL(obraty)=0  konc stav (kladný=MD) = 2500");

    TObj_vysledovka vysledovka(firm(), dialogs, QStringLiteral("ANNA"), dir, out_);
    ASSERT_TRUE(vysledovka.Zpracovat(false));
    // The empty first mark field becomes blanks before "I."; this run is not in thousands, so the
    // row reads 1000.
    EXPECT_EQ(row("VYSLEDOVKA", 1, "OZNACENI, BEZNE_OBDOBI"), "    I.|1000");
    // "1;x" counts only row 1's 1000, and x is reported as undefined.
    EXPECT_EQ(row("VYSLEDOVKA", 3, "BEZNE_OBDOBI"), "1000");
    EXPECT_EQ(vysledovka.messages,
              (QStringList{"Pokus o zápis do výpočetního pole VYSLEDOVKA 3",
                           "Výpočet VYSLEDOVKY obsahuje ve vzorci řádek, který není definovaný x\rVýpočet nebude správně !"}));

    // A run that makes no statement writes no workbook: the table still holds the last
    // statement (another period's, another user's, the thousands version), and the reason is
    // said. A run failing while it stores leaves that statement whole; the next one runs.
    const QString rozvahaFile = QDir(out_).filePath(QStringLiteral("rozvaha.xlsx"));
    // Removed, so only a run that writes the workbook brings it back.
    QFile::remove(rozvahaFile);
    TObj_rozvaha failing(firm(), dialogs, QStringLiteral("ANNA"), dir, out_);
    // Called with the count of rows stored so far; throwing at the second row breaks the store
    // midway.
    failing.onRowStored = [](int stored) {
        if (stored == 2) throw db::Error(QStringLiteral("přerušeno"));
    };
    EXPECT_FALSE(failing.Zpracovat(false));
    EXPECT_TRUE(failing.messages.join(u'\n').contains(u"přerušeno"_qs)) << failing.messages.join(u'\n').toStdString();
    // Row 2 still reads 3 from the thousands run above: the broken store left that statement whole
    // and wrote no workbook.
    EXPECT_EQ(row("ROZVAHA", 2, "BEZNE_NETTO"), "3");
    EXPECT_FALSE(QFile::exists(rozvahaFile));

    // The statement another user's run holds.
    {
        TZamek other;
        other.SetDatabase(firm());
        // BOB holds the balance sheet's lock, so ANNA's run is refused with a message before it
        // stores rows or writes a workbook.
        ASSERT_TRUE(other.TakeLock(QStringLiteral("ROZVAHA-PL"), QStringLiteral("BOB"), 120));
        TObj_rozvaha held(firm(), dialogs, QStringLiteral("ANNA"), dir, out_);
        EXPECT_FALSE(held.Zpracovat(false));
        EXPECT_TRUE(held.messages.join(u'\n').contains(u"Výkaz právě zpracovává jiný uživatel"_qs))
            << held.messages.join(u'\n').toStdString();
        EXPECT_FALSE(QFile::exists(rozvahaFile));
        other.ReleaseLock(QStringLiteral("ROZVAHA-PL"));
    }
    // With the lock released, a new run stores full units, 3100 on row 2, and writes the workbook.
    EXPECT_TRUE(TObj_rozvaha(firm(), dialogs, QStringLiteral("ANNA"), dir, out_).Zpracovat(false));
    EXPECT_EQ(row("ROZVAHA", 2, "BEZNE_NETTO"), "3100");
    EXPECT_TRUE(QFile::exists(rozvahaFile));

    // Without a template the table is not refilled and no workbook is written.
    QFile::remove(QDir(out_).filePath(QStringLiteral("vysledovka.xlsx")));
    // A new 602 credit that any refill would show.
    exec(QStringLiteral("update OSNOVA set OBRAT_DAL = 7000 where ID = '602.0000'"));
    TObj_vysledovka missing(firm(), dialogs, QStringLiteral("ANNA"), dir_.filePath(QStringLiteral("none")), out_);
    EXPECT_FALSE(missing.Zpracovat(false));
    EXPECT_EQ(missing.messages, QStringList{QStringLiteral("neexistuje ") +
                                            dir_.filePath(QStringLiteral("none/vysledovka_plna.csv"))});
    // Still the two rows from the run above: the missing template stopped the refill.
    EXPECT_EQ(text(QStringLiteral("select count(*) from VYSLEDOVKA")), "2");
    EXPECT_FALSE(QFile::exists(QDir(out_).filePath(QStringLiteral("vysledovka.xlsx"))));
}

// Another workstation's run of the same form comes right after this run stored its rows (while
// this run's "Rozvaha nesouhlasí" is open): the workbook still shows this run's statement.
TEST_F(StatementsTest, TheWorkbookShowsThisRunsRowsWhenAnotherRunFollows) {
    // Row 1 totals row 2 and row 3 has nothing, so the sheet does not balance and the run gives
    // one message, kept as fault.
    account("311.0000", "A", 0, 2, "2500", "0", "0");
    const QString dir = templates(QStringLiteral("rozvaha_plna.csv"),
                                  {QStringLiteral(";;;AKTIVA CELKEM;1;\"2\""),
                                   QStringLiteral(";;;A;2;"), QStringLiteral(";;;PASIVA CELKEM;3;")});
    TObj_rozvaha first(firm(), dialogs, QStringLiteral("ANNA"), dir, out_);
    ASSERT_TRUE(first.Zpracovat(false));
    ASSERT_EQ(first.messages.size(), 1);
    const QString fault = first.messages[0];

    // A second connection standing for Bob's workstation.
    db::Database bobs;
    bobs.connect(dbs().firmParams());
    // When ANNA's run shows that message, Bob commits a new opening of 7000 on 311.0000 and runs
    // the balance sheet into his own directory, replacing the stored rows.
    dialogs.whenShown(fault, [&] {
        db::Transaction tx(bobs);
        db::Query q(bobs, tx);
        q.setSql(QStringLiteral("update OSNOVA set POC1_MD = 7000 where ID = '311.0000'"));
        q.execute();
        q.close();
        tx.commit();
        TObj_rozvaha(bobs, dialogs, QStringLiteral("BOB"), dir, dir_.filePath(QStringLiteral("Bob")))
            .Zpracovat(false);
    });
    TObj_rozvaha anna(firm(), dialogs, QStringLiteral("ANNA"), dir, out_);
    ASSERT_TRUE(anna.Zpracovat(false));
    EXPECT_EQ(anna.messages, QStringList{fault});
    ASSERT_EQ(row("ROZVAHA", 2, "BEZNE_NETTO"), "7000");  // Bob's run came in between

    TXLS_rq xls(dialogs);
    ASSERT_TRUE(xls.OpenXLS(QDir(out_).filePath(QStringLiteral("rozvaha.xlsx"))));
    // Sheet rows 2 and 3 are template rows 1 and 2; both show ANNA's 2500 in column 6 even though
    // the table now holds Bob's 7000.
    for (int r : {2, 3}) {
        xls.Row = r;
        EXPECT_EQ(xls.GetCellByIndex(6), "2500") << "row " << r;
    }
}

// A template with no row, or with a line whose row number is not a number, stops the fill with
// the reason: the last statement stays, and no workbook is written.
TEST_F(StatementsTest, AnEmptyTemplateOrABadRowNumberIsNamed) {
    account("602.0000", "V", 1, 0, "0", "0", "1000");
    const QString dir =
        templates(QStringLiteral("vysledovka_plna.csv"), {QStringLiteral(";I.;;Tržby;1;")});
    // The stored 1000 on row 1 is the statement each failing case must leave in place.
    ASSERT_TRUE(TObj_vysledovka(firm(), dialogs, QStringLiteral("ANNA"), dir, out_).Zpracovat(false));
    const QString file = QDir(dir).filePath(QStringLiteral("vysledovka_plna.csv"));
    const struct {
        QStringList lines;
        QString message;
    } cases[] = {
        {{QString(), QStringLiteral("  ")}, QStringLiteral("Šablona %1 neobsahuje žádný řádek výkazu.").arg(file)},
        {{QStringLiteral(";I.;;Tržby;1;"), QString(), QStringLiteral(";II.;;Zboží;2a;")},
         QStringLiteral("Šablona %1, řádek 3 nemá platné číslo řádku výkazu: ;II.;;Zboží;2a;").arg(file)},
    };
    for (const auto& c : cases) {
        templates(QStringLiteral("vysledovka_plna.csv"), c.lines);
        QFile::remove(QDir(out_).filePath(QStringLiteral("vysledovka.xlsx")));
        TObj_vysledovka vysledovka(firm(), dialogs, QStringLiteral("ANNA"), dir, out_);
        EXPECT_FALSE(vysledovka.Zpracovat(false));
        EXPECT_FALSE(QFile::exists(QDir(out_).filePath(QStringLiteral("vysledovka.xlsx"))));
        EXPECT_EQ(vysledovka.messages, QStringList{c.message});
        // The previous statement is untouched by the refused run.
        EXPECT_EQ(row("VYSLEDOVKA", 1, "BEZNE_OBDOBI"), "1000");
    }
}

}  // namespace
