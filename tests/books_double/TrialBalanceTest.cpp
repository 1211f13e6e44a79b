/*
 * Tests the double-entry trial balance. LedgerRoutines::Obrat_uctu sums the turnovers of an
 * account prefix into an AccountTurnover. TrialBalance computes all lines either in one pass or
 * account by account, and Obratova_predvaha prints the report, saves it as a text file and fills
 * OSNOVA's working columns. JournalCheck::Kontrola_predvahy reports documents whose sides differ.
 * A trigger and a killed child process show that a run which does not finish leaves OSNOVA as it
 * was.
 */
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <unistd.h>

#include "LedgerFixture.h"
#include "books_double/JournalCheck.h"
#include "books_double/LedgerRoutines.h"
#include "books_double/TrialBalance.h"
#include "support/RecordingMainWindowLink.h"

namespace {

// Six amounts joined by "|": opening, before the period and in it, debit then credit for each, the
// order the expected strings use.
QString show(const AccountTurnover& t) {
    return QStringList{t.pocMd.toString(),   t.pocDal.toString(),  t.predMd.toString(),
                       t.predDal.toString(), t.obratMd.toString(), t.obratDal.toString()}
        .join(u'|');
}

class TrialBalanceTest : public LedgerFixture {
protected:
    // A small firm: opening balances typed and booked against 701, invoices, a payment of
    // another centre, a row of the next year and a transfer inside 311.
    void smallLedger() {
        addAccount(QStringLiteral("221.0000"), QStringLiteral("Bankovní účty"), QStringLiteral("A"),
                   "100000", "0");
        addAccount(QStringLiteral("311.0001"), QStringLiteral("Odběratelé tuzemsko"), QStringLiteral("A"));
        addAccount(QStringLiteral("311.0002"), QStringLiteral("Odběratelé EU"), QStringLiteral("A"));
        addAccount(QStringLiteral("321.0000"), QStringLiteral("Dodavatelé"), QStringLiteral("P"));
        addAccount(QStringLiteral("343.0000"), QStringLiteral("DPH"), QStringLiteral("P"));
        addAccount(QStringLiteral("411.0000"), QStringLiteral("Základní kapitál"), QStringLiteral("P"),
                   "0", "100000");
        addAccount(QStringLiteral("602.0000"), QStringLiteral("Tržby z prodeje služeb"), QStringLiteral("V"));
        addAccount(QStringLiteral("701.0000"), QStringLiteral("Počáteční účet rozvažný"), QStringLiteral("Z"));
        // INT-1 on the eve of the year goes through 701, so it counts as opening. VFA-0 in 2025
        // counts before the period. VFA-1's 1000 carries centre 001 and job Z1, and B-1 is booked
        // on centre 002. VFA-9 falls in 2027, and INT-2 moves 50 from 311.0001 to 311.0002.
        const QString a = QStringLiteral("311.0001"), b = QStringLiteral("311.0002");
        addRow({QDate(2025, 12, 31), QStringLiteral("INT-1"), a, QStringLiteral("701.0000"), "500"});
        addRow({QDate(2025, 12, 31), QStringLiteral("INT-1"), QStringLiteral("701.0000"), QStringLiteral("321.0000"), "500"});
        addRow({QDate(2026, 1, 10), QStringLiteral("VFA-1"), a, QStringLiteral("602.0000"), "1000",
                QStringLiteral("001"), QStringLiteral("Z1")});
        addRow({QDate(2026, 1, 10), QStringLiteral("VFA-1"), a, QStringLiteral("343.0000"), "210"});
        addRow({QDate(2025, 6, 1), QStringLiteral("VFA-0"), b, QStringLiteral("602.0000"), "300"});
        addRow({QDate(2026, 2, 1), QStringLiteral("B-1"), QStringLiteral("221.0000"), a, "1210",
                QStringLiteral("002")});
        addRow({QDate(2027, 1, 1), QStringLiteral("VFA-9"), a, QStringLiteral("602.0000"), "999"});
        addRow({QDate(2026, 3, 1), QStringLiteral("INT-2"), a, b, "50"});
    }
    // Calendar 2026, so VFA-9 of 2027 falls outside the period.
    static TrialBalanceOptions year2026() {
        TrialBalanceOptions o;
        o.from = QDate(2026, 1, 1);
        o.to = QDate(2026, 12, 31);
        return o;
    }
    QTemporaryDir dump;
};

TEST_F(TrialBalanceTest, TurnoverOfAnAccountByDatesCentreJobAndSide) {
    smallLedger();
    struct Case {
        const char* prefix;
        QDate from;
        const char* job;
        const char* centre;
        const char* expected;  // opening, before, period: MD|DAL each
    };
    const QDate y = QDate(2026, 1, 1);
    // For "311": the opening is 500 from INT-1 and 300 comes before the period from VFA-0. Period
    // debit is 1000+210+50 = 1260 and credit is 1210+50 = 1260. Centre 001 drops B-1's 1210 credit
    // on 002. Job Z1 keeps only VFA-1's 1000. From 1 February, January's 1210 joins the 300 before
    // the period (1510), leaving 50 and 1260 in it. 701 shows zeros although INT-1 passed through
    // it.
    const Case cases[] = {
        {"311", y, "", "", "500|0|300|0|1260|1260"},
        {"311.0001", y, "", "", "500|0|0|0|1260|1210"},
        {"311.0002", y, "", "", "0|0|300|0|0|50"},
        {"221", y, "", "", "100000|0|0|0|1210|0"},
        {"321", y, "", "", "0|500|0|0|0|0"},
        {"411", y, "", "", "0|100000|0|0|0|0"},
        {"701", y, "", "", "0|0|0|0|0|0"},
        {"701.0000", y, "", "", "0|0|0|0|0|0"},
        {"311", y, "", "001", "500|0|300|0|1260|50"},
        {"311", y, "Z1", "", "0|0|0|0|1000|0"},
        {"311", QDate(2026, 2, 1), "", "", "500|0|1510|0|50|1260"},
    };
    db::Transaction tx(firm());
    LedgerRoutines routines(firm(), tx);
    RecordingMainWindowLink window;
    for (const Case& c : cases) {
        AccountTurnover t;
        // A zero in the result then shows that the call with true cleared the structure first.
        t.predMd = 7;  // reset clears what the caller had
        routines.Obrat_uctu(QString::fromLatin1(c.prefix), c.from, QDate(2026, 12, 31),
                            QString::fromLatin1(c.job), QString::fromLatin1(c.centre), true, t);
        EXPECT_EQ(show(t), QString::fromLatin1(c.expected)) << c.prefix << ' ' << c.job << c.centre;
    }
    // The walk names the account and the date of the row it stands on.
    EXPECT_TRUE(window.statuses.filter(QRegularExpression(QStringLiteral(
                                           "^Účet 221 datum [0-9]{1,2}\\.[0-9]{1,2}\\.202[56]$")))
                    .size() > 0)
        << window.statuses.join(u'|').toStdString();
    AccountTurnover sum;
    routines.Obrat_uctu(QStringLiteral("311.0001"), y, QDate(2026, 12, 31), {}, {}, true, sum);
    // false adds to sum: 300 before the period, and 1260+0 and 1210+50 in it.
    routines.Obrat_uctu(QStringLiteral("311.0002"), y, QDate(2026, 12, 31), {}, {}, false, sum);
    EXPECT_EQ(show(sum), "0|0|300|0|1260|1260");  // opening is the last account's, the rest adds
    tx.commit();
    expectLedgerSound();
}

TEST_F(TrialBalanceTest, OnePassEqualsTheAccountByAccountForm) {
    smallLedger();
    // And a fixed-seed journal over more accounts, centres, jobs and both years.
    QRandomGenerator random(2026);
    // Ten synthetic accounts, each with analytics .0000 to .0002, thirty IDs in all.
    QStringList accounts;
    for (int s : {211, 221, 311, 321, 343, 501, 504, 602, 604, 701})
        for (int a = 0; a < 3; ++a) accounts << QStringLiteral("%1.%2").arg(s).arg(a, 4, 10, QChar(u'0'));
    {
        db::Transaction tx(firm());
        db::Query insert(firm(), tx);
        // Update-or-insert matching ID, because smallLedger already created some of these IDs;
        // openings are random hundreds from 0 to 4900.
        insert.setSql(QStringLiteral(
            "update or insert into OSNOVA (ID, NAZEV, POC_MD, POC_DAL) values (:ID, :N, :M, :D) "
            "matching (ID)"));
        for (const QString& id : accounts) {
            // Journal accounts missing from the chart still count in their synthetic line.
            if (id == QStringLiteral("504.0002") || id == QStringLiteral("211.0001")) continue;
            insert.setParams({{QStringLiteral("ID"), id},
                              {QStringLiteral("N"), QStringLiteral("Účet ") + id},
                              {QStringLiteral("M"), Decimal(int(random.bounded(50)) * 100)},
                              {QStringLiteral("D"), Decimal(int(random.bounded(50)) * 100)}});
            insert.execute();
        }
        insert.setSql(QStringLiteral(
            "insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED, "
            "ZAKAZKA) values (:D, :C, :A, :MD, :DAL, :S, :S, :Z)"));
        for (int i = 0; i < 1500; ++i) {
            const QString job = random.bounded(3) == 0 ? QStringLiteral("Z1") : QString();
            insert.setParams(
                {{QStringLiteral("D"), QDate(2025, 1, 1).addDays(random.bounded(730))},
                 {QStringLiteral("C"), QStringLiteral("INT-%1").arg(i)},
                 {QStringLiteral("A"), Decimal::fromRaw(std::int64_t(random.bounded(10'000'000)) * 100)},
                 {QStringLiteral("MD"), accounts[random.bounded(int(accounts.size()))]},
                 {QStringLiteral("DAL"), accounts[random.bounded(int(accounts.size()))]},
                 {QStringLiteral("S"), random.bounded(2) ? QStringLiteral("001") : QStringLiteral("002")},
                 {QStringLiteral("Z"), job.isEmpty() ? db::Value() : db::Value(job)}});
            insert.execute();
        }
        tx.commit();
    }
    // Both computations share one transaction.
    db::Transaction tx(firm(), db::TxKind::Report);
    for (const bool analytic : {true, false}) {
        for (const char* centre : {"", "002"}) {
            for (const char* job : {"", "Z1"}) {
                TrialBalanceOptions o = year2026();
                // The period straddles the year end, so the dates split rows between before the
                // period and in it.
                o.from = QDate(2025, 7, 1);
                o.to = QDate(2026, 6, 30);
                o.analytic = analytic;
                o.centre = QString::fromLatin1(centre);
                o.job = QString::fromLatin1(job);
                // Eight combinations of analytic, centre and job; the one-pass lines must equal
                // the account-by-account ones as whole lists.
                const QList<TrialBalanceLine> one = TrialBalance::compute(firm(), tx, o);
                EXPECT_EQ(one, TrialBalance::computeAccountByAccount(firm(), tx, o))
                    << analytic << centre << job;
            }
        }
    }
    tx.commit();
    // Each random row has the same amount on both sides under its own document number, so no
    // document is unbalanced.
    EXPECT_TRUE(LedgerInvariants::unbalancedDocuments(firm(), tx).isEmpty());
}

TEST_F(TrialBalanceTest, GoldenReportAndWorkingColumns) {
    smallLedger();
    TrialBalance tb(firm());
    // The firm name goes into the header, and the report is also saved in dump.
    const TrialBalanceResult r = tb.Obratova_predvaha(year2026(), QStringLiteral("Demo s.r.o."), dump.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QStringList body = r.report;
    ASSERT_GT(body.size(), 4);
    // This line holds the creation time, which varies, so it is blanked before the comparison.
    EXPECT_TRUE(body[3].startsWith(QStringLiteral("Vytvořeno : ")));
    body[3] = QStringLiteral("Vytvořeno : -");
    // The closing balance is debit minus credit over all three column pairs: 311 gives
    // 500+300+1260-1260 = 800, and 602 gives -300-1000 = -1300. 701 has no line, and the 2027 row
    // of 999 is left out. SOUČET adds only the synthetic lines: period debit 1210+1260 = 2470,
    // openings 100500 on each side, closing 0. Amounts use blanks between thousands and a decimal
    // comma.
    const QStringList golden{
        QStringLiteral("Obratová předvaha - DENIK"),
        QString(),
        QStringLiteral("Firma     : Demo s.r.o."),
        QStringLiteral("Vytvořeno : -"),
        QStringLiteral("Období    : 01.01.2026 - 31.12.2026"),
        QStringLiteral("Analytika : ANO"),
        QStringLiteral("Středisko : "),
        QStringLiteral("Zakázka   : "),
        QString(),
        QStringLiteral("Účet      Název                       Počáteční stav ---------------->  Obrat před   --------------->  Obraty --------------------->  Koncový zůstatek"),
        QStringLiteral("                                                     MD            DAL              MD            DAL              MD            DAL"),
        QString(150, u'-'),
        QStringLiteral("221      Bankovní účty                       100 000,00           0,00            0,00           0,00        1 210,00           0,00        101 210,00  "),
        QStringLiteral("221.0000 Bankovní účty                       100 000,00           0,00            0,00           0,00        1 210,00           0,00        101 210,00  "),
        QStringLiteral("311      Odběratelé tuzemsko                     500,00           0,00          300,00           0,00        1 260,00       1 260,00            800,00  "),
        QStringLiteral("311.0001 Odběratelé tuzemsko                     500,00           0,00            0,00           0,00        1 260,00       1 210,00            550,00  "),
        QStringLiteral("311.0002 Odběratelé EU                             0,00           0,00          300,00           0,00            0,00          50,00            250,00  "),
        QStringLiteral("321      Dodavatelé                                0,00         500,00            0,00           0,00            0,00           0,00           -500,00  "),
        QStringLiteral("321.0000 Dodavatelé                                0,00         500,00            0,00           0,00            0,00           0,00           -500,00  "),
        QStringLiteral("343      DPH                                       0,00           0,00            0,00           0,00            0,00         210,00           -210,00  "),
        QStringLiteral("343.0000 DPH                                       0,00           0,00            0,00           0,00            0,00         210,00           -210,00  "),
        QStringLiteral("411      Základní kapitál                          0,00     100 000,00            0,00           0,00            0,00           0,00       -100 000,00  "),
        QStringLiteral("411.0000 Základní kapitál                          0,00     100 000,00            0,00           0,00            0,00           0,00       -100 000,00  "),
        QStringLiteral("602      Tržby z prodeje služeb                    0,00           0,00            0,00         300,00            0,00       1 000,00         -1 300,00  "),
        QStringLiteral("602.0000 Tržby z prodeje služeb                    0,00           0,00            0,00         300,00            0,00       1 000,00         -1 300,00  "),
        QString(150, u'-'),
        QStringLiteral("SOUČET                                       100 500,00     100 500,00          300,00         300,00        2 470,00       2 470,00              0,00"),
        QString(150, u'-'),
    };
    EXPECT_EQ(body, golden) << body.join(u'\n').toStdString();
    EXPECT_EQ(r.file, QDir(dump.path()).filePath(QStringLiteral("Obratová předvaha.txt")));
    EXPECT_TRUE(QFile::exists(r.file));
    // After the analytic run, 311.0001 holds 500 opening, 1260 and 1210 turnovers and a closing
    // balance of 550; 701.0000 is all zeros.
    EXPECT_EQ(text(QStringLiteral("select ID, POC1_MD, POC1_DAL, PRED_MD, OBRAT_MD, OBRAT_DAL, "
                                  "KONC_ZUSTATEK from OSNOVA where ID in ('311.0001', '701.0000') "
                                  "order by ID")),
              "311.0001|500|0|0|1260|1210|550;701.0000|0|0|0|0|0|0");
    // Without analytic accounts the working columns are cleared and stay 0.
    TrialBalanceOptions synthetic = year2026();
    synthetic.analytic = false;
    const TrialBalanceResult s = tb.Obratova_predvaha(synthetic, QStringLiteral("Demo s.r.o."), dump.path());
    // Without analytics the account column is narrower, so the heading starts "Úč  ".
    EXPECT_EQ(s.report[9].left(4), QStringLiteral("Úč  "));
    // Each heading ends where its column does: the whole closing balance over its figures.
    for (const TrialBalanceResult* report : {&r, &s}) {
        const QStringList& lines = report->report;
        const QString heading = lines[9];
        EXPECT_TRUE(heading.endsWith(QStringLiteral("Koncový zůstatek"))) << heading.toStdString();
        const QString row = lines[12];
        // Each figure line runs two blanks past the heading after the closing balance, and the
        // total line ends where the heading does.
        EXPECT_EQ(heading.size() + 2, row.size()) << row.toStdString();
        const QString total = lines[lines.size() - 2];
        EXPECT_EQ(total.size(), heading.size()) << total.toStdString();
    }
    // A synthetic line is the three-character account, a blank, and the name padded to 32.
    EXPECT_EQ(s.report[12].left(36), QStringLiteral("221 ") + QStringLiteral("Bankovní účty").leftJustified(32));
    // Summed over the whole chart, both columns are 0 after the synthetic run.
    EXPECT_EQ(text(QStringLiteral("select sum(KONC_ZUSTATEK), sum(OBRAT_MD) from OSNOVA")), "0|0");
    expectLedgerSound();
}

TEST_F(TrialBalanceTest, AFailedRunLeavesTheChartAsItWas) {
    smallLedger();
    TrialBalance tb(firm());
    ASSERT_TRUE(tb.Obratova_predvaha(year2026(), {}, dump.path()).ok);
    const QString all = QStringLiteral("select * from OSNOVA order by ID");
    const QString before = text(all);
    // The trigger raises when 602.0000's credit turnover goes from non-zero to 0 with POC1_MD
    // null, or is set to 1300. Both objects are dropped right after the run, so the checks below
    // read OSNOVA without them.
    TestDatabases::exec(firm(), {QStringLiteral("create exception E_TEST_TB 'zápis selhal'"),
                                 QStringLiteral("create trigger T_TEST_TB for OSNOVA before update as "
                                                "begin if (new.ID = '602.0000' and new.OBRAT_DAL = 0 "
                                                "and old.OBRAT_DAL <> 0 and new.POC1_MD is null) then "
                                                "exception E_TEST_TB; "
                                                "if (new.ID = '602.0000' and new.OBRAT_DAL = 1300) "
                                                "then exception E_TEST_TB; end")});
    // VFA-1's 602 row grows from 1000 to 1300, which makes 1300 the 602 credit turnover of the
    // period, and the trigger refuses that.
    exec(QStringLiteral("update DENIK set CASTKA = 1300 where CISLO_DOKLADU = 'VFA-1' and UCET_DAL = '602.0000'"));
    const TrialBalanceResult r = tb.Obratova_predvaha(year2026(), {}, dump.path());
    TestDatabases::exec(firm(), {QStringLiteral("drop trigger T_TEST_TB"),
                                 QStringLiteral("drop exception E_TEST_TB")});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("zápis selhal"))) << r.error.toStdString();
    // The chart equals the snapshot of the good run: whatever the failed run wrote was undone.
    EXPECT_EQ(text(all), before);
}

// The child: runs the trial balance on the firm and is killed once the working columns are
// cleared, before anything is committed. Runs only when the parent test starts it.
TEST(TrialBalanceKillChild, RunAndDie) {
    // The parent passes the database path in this variable; without it the test is skipped, so an
    // ordinary run does nothing.
    const QString path = qEnvironmentVariable("VORKA_TRIAL_BALANCE_KILL_DB");
    if (path.isEmpty()) GTEST_SKIP();
    db::Database conn;
    connectChild(conn, path);
    // SIGKILL cannot be caught, so the process ends inside the run with no chance to commit or
    // roll back.
    TrialBalance tb(conn, [](const QString& status) {
        if (status.contains(QStringLiteral("Otevírání DENIK"))) ::kill(::getpid(), SIGKILL);
    });
    TrialBalanceOptions o;
    o.from = QDate(2026, 1, 1);
    o.to = QDate(2026, 12, 31);
    // No result is checked, because the process dies inside this call.
    tb.Obratova_predvaha(o, {}, QDir::tempPath());
}

TEST_F(TrialBalanceTest, AKilledRunLeavesTheChartAsItWas) {
    smallLedger();
    TrialBalance tb(firm());
    ASSERT_TRUE(tb.Obratova_predvaha(year2026(), {}, dump.path()).ok);
    const QString all = QStringLiteral("select * from OSNOVA order by ID");
    const QString before = text(all);
    // runKilledChild starts the named test in a child process with the variable set; OSNOVA must
    // then read as the good run left it.
    ASSERT_NO_FATAL_FAILURE(runKilledChild(QStringLiteral("VORKA_TRIAL_BALANCE_KILL_DB"),
                                           QStringLiteral("TrialBalanceKillChild.RunAndDie")));
    EXPECT_EQ(text(all), before);
}

TEST_F(TrialBalanceTest, JournalCheckReportsDocumentsOfEachCentreApart) {
    // VFA-5's sides differ by 0.004. VFA-6 balances in total, but its sides sit on centres 001 and
    // 002. VFA-7's sides differ by 0.02.
    addRow({QDate(2026, 1, 5), QStringLiteral("VFA-5"), QStringLiteral("311.0000"), QStringLiteral("000.0000"), "100"});
    addRow({QDate(2026, 1, 5), QStringLiteral("VFA-5"), QStringLiteral("000.0000"), QStringLiteral("602.0000"), "100.004"});
    addRow({QDate(2026, 1, 5), QStringLiteral("VFA-6"), QStringLiteral("311.0000"), QStringLiteral("000.0000"), "100",
            QStringLiteral("001")});
    addRow({QDate(2026, 1, 5), QStringLiteral("VFA-6"), QStringLiteral("000.0000"), QStringLiteral("602.0000"), "100",
            QStringLiteral("002")});
    addRow({QDate(2026, 1, 5), QStringLiteral("VFA-7"), QStringLiteral("311.0000"), QStringLiteral("000.0000"), "100"});
    addRow({QDate(2026, 1, 5), QStringLiteral("VFA-7"), QStringLiteral("000.0000"), QStringLiteral("602.0000"), "100.02"});
    QStringList statuses;
    const JournalCheck::Result r = JournalCheck::Kontrola_predvahy(
        firm(), QStringLiteral("Demo"), dump.path(), [&statuses](const QString& text) { statuses << text; });
    // Three errors: VFA-6 once per centre, plus VFA-7; VFA-5's 0.004 is not counted.
    EXPECT_EQ(r.errors, 3);
    // The status line names the documents as they are read (the first of each hundred) and the end.
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Kontrola předvahy - doklad VFA-5"), QString(),
                                     QStringLiteral("Kontrola předvahy - konec")}));
    EXPECT_EQ(r.report.mid(8, 3),
              (QStringList{QStringLiteral("VFA-6                                   100,00                 0,00"),
                           QStringLiteral("VFA-6                                     0,00               100,00"),
                           QStringLiteral("VFA-7                                   100,00               100,02")}));
    EXPECT_EQ(r.report.last(), "Celkový počet chyb : 3");
    EXPECT_TRUE(QFile::exists(QDir(dump.path()).filePath(QStringLiteral("Kontrola předvahy.txt"))));
    // The exact invariant sees all three, the 0.004 too.
    db::Transaction tx(firm());
    // Four: the report's three plus VFA-5.
    EXPECT_EQ(LedgerInvariants::unbalancedDocuments(firm(), tx).size(), 4);
    tx.commit();
}

}  // namespace
