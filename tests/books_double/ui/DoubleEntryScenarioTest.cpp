/*
 * Runs the double-entry books from end to end through the menu dispatcher against one firm
 * database. It imports a chart, posts an internal document, prints the journal and the complete
 * general ledger, and runs the financial closing and both statements. The fixture empties every
 * table the run writes and points the menu at the import, template and output folders. Only then
 * does it register the handlers, so each run call reaches a configured menu. ScenarioUser answers
 * the menu's questions with fixed choices, so no step waits for input. Later steps read what
 * earlier ones wrote: the ledger and statements include the internal document posted midway.
 */
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "books_double/DoubleEntryMenu.h"
#include "books_double/FinancialClosing.h"
#include "books_double/GeneralLedgerPrint.h"
#include "books_double/LedgerInvariants.h"
#include "books_double/TrialBalance.h"
#include "books_double/ui/DoubleEntryWindows.h"
#include "books_double/ui/PeriodEdits.h"
#include "books_double/ui/TFPolozka_interniho_dokladu.h"
#include "books_double/ui/Tdp_interni_doklady2.h"
#include "books_double/ui/Tdp_osnova2.h"
#include "books_double/ui/Tf_vyberdeniktisk.h"
#include "books_double/ui/Tzaz_int_doklad.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "shell/list/ListModel.h"
#include "books_double/DoubleEntryWindowsTest.h"

namespace {

// The user of the scenario: the closing of the accounting year, the journal print of 311.0000.
class ScenarioUser : public JournalPrintUser {
public:
    ScenarioUser() : JournalPrintUser(QStringLiteral("311.0000")) {}
    // "Finanční uzávěrka" of the accounting year.
    std::optional<ClosingOptions> askClosing() override {
        // Always answers with the whole test year, so the closing covers every posting below.
        ClosingOptions o;
        o.from = QDate(TestDatabases::year(), 1, 1);
        o.to = QDate(TestDatabases::year(), 12, 31);
        return o;
    }
};

class DoubleEntryScenarioTest : public DoubleEntryWindowsTest {
protected:
    void SetUp() override {
        // Clears the statement and journal-print tables as well, so sums read later come only from
        // this run.
        SetUpWith({QStringLiteral("delete from OSNOVA"), QStringLiteral("delete from DENIK"),
                                     QStringLiteral("delete from INTERNI_DOKLADY"),
                                     QStringLiteral("delete from INTERNI_DOKLADY_DETAIL"),
                                     QStringLiteral("delete from DENIK_TISK"), QStringLiteral("delete from ROZVAHA"),
                                     QStringLiteral("delete from VYSLEDOVKA")});
        menu_.setAuthorFolder(QStringLiteral(VORKA_SOURCE_DIR "/data/vstupni_importy_ucto"));
        menu_.setStatementTemplateFolder(QStringLiteral(VORKA_SOURCE_DIR "/data/matrice_ucto"));
        // Statements are written into the temporary folder, where the test checks for the written
        // statement file.
        menu_.setStatementFolder(out_.filePath(QStringLiteral("Uzaverky")));
        menu_.registerHandlers(dispatcher_);
    }

    QTemporaryDir out_;
    ScenarioUser ui_;
    // ui_ is declared before menu_ and so is constructed before menu_ takes a reference to it.
    DoubleEntryMenu menu_{[this] { return menuEnv(); }, ui_, dialogs_};
};

TEST_F(DoubleEntryScenarioTest, FromTheAuthorsChartToTheBalanceSheet) {
    const int y = TestDatabases::year();
    // The firm of the second part of the books: the author's chart, the openings of 221 and
    // 411, an invoice of 1 000 + 210 posted and paid through the bank.
    ASSERT_EQ(run("Importetnosnovy1"), MenuDispatcher::Outcome::Ran);
    // Posts an invoice of 1000 + 210 to the debit side of 311.0000 and a bank payment of 1210 to
    // its credit side, so 311.0000 nets to zero.
    TestDatabases::exec(firm(), {
        QStringLiteral("update OSNOVA set POC_MD = 100000 where ID = '221.0000'"),
        QStringLiteral("update OSNOVA set POC_DAL = 100000 where ID = '411.0000'"),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED, SYMBOL) "
                       "values ('%1-03-05', 'VFA-0001', 1000, '311.0000', '602.0000', '001', '001', 'VFA-0001')").arg(y),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED, SYMBOL) "
                       "values ('%1-03-05', 'VFA-0001', 210, '311.0000', '343.0000', '001', '001', 'VFA-0001')").arg(y),
        QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED, SYMBOL) "
                       "values ('%1-03-20', 'B-1', 1210, '221.0000', '311.0000', '001', '001', 'VFA-0001')").arg(y)});

    // "Interní doklady", "&Další": refused while MD and DAL differ, posted without line 2.
    ASSERT_EQ(run("mnu_u2_int"), MenuDispatcher::Outcome::Ran);
    auto* list = qobject_cast<Tdp_interni_doklady2*>(opener_->window(QStringLiteral("INT")));
    ASSERT_NE(list, nullptr);
    Tzaz_int_doklad* r = list->record();
    QTimer::singleShot(0, r, [&] {
        EXPECT_EQ(r->edit(QStringLiteral("CISLO_DOKLADU"))->text(), "000001");
        qobject_cast<DateEdit*>(r->control(QStringLiteral("DATUM")))->setDate(QDate(y, 3, 31));
        // These two lines make the document's debit and credit totals differ, so posting is
        // refused until the second line (row 1) is deleted.
        addLine(*r, QStringLiteral("211.0000"), QStringLiteral("221.0000"), QStringLiteral("500"));
        addLine(*r, QStringLiteral("000.0000"), QStringLiteral("311.0000"), QStringLiteral("100"));
        r->bt_zauctovatClick();
        EXPECT_EQ(dialogs_.texts().last(), "NELZE ZAÚČTOVAT ! nesouhlasí MD a DAL");
        r->lines()->setCurrentCell(1, 0);
        r->bt_smazatClick();
        r->bt_zauctovatClick();
        EXPECT_EQ(dialogs_.texts().last(), "Doklad je zaúčtován.");
        r->bt_zrusitClick();
    });
    // Each bt_dalsiClick opens the record window modally; the timer queued before it runs inside
    // that call.
    list->bt_dalsiClick();
    QTimer::singleShot(0, r, [&] {
        addLine(*r, QStringLiteral("211.0000"), QStringLiteral("221.0000"), QStringLiteral("1"));
        r->bt_zrusitClick();
    });
    list->bt_dalsiClick();
    QString next;
    QTimer::singleShot(0, r, [&] {
        next = r->edit(QStringLiteral("CISLO_DOKLADU"))->text() + u'/' + QString::number(r->lines()->rowCount());
        r->bt_zrusitClick();
    });
    list->bt_dalsiClick();
    // The cancelled document neither used up a number nor kept its line: the next one is numbered
    // 000002 and has no lines.
    EXPECT_EQ(next, "000002/0");

    // "Tisk deníku ...": 311.0000 in the year, MD 1 210, DAL 1 210; no open symbol.
    ASSERT_EQ(run("mnu_u2_tiskdeniku"), MenuDispatcher::Outcome::Ran);
    // Debit and credit for 311.0000 are both 1000 + 210 = 1210.
    EXPECT_EQ(scalar(QStringLiteral("select sum(CASTKA_MD), sum(CASTKA_DAL) from DENIK_TISK")), "1210|1210");
    ui_.choose = [](Tf_vyberdeniktisk& d) {
        d.rg_typ_sestavy->button(0)->setChecked(true);
        d.rg_saldo_typ->button(1)->setChecked(true);
    };
    // With the other report type and saldo choice nothing is listed, because the symbol VFA-0001
    // is settled at 1210 on each side.
    run("mnu_u2_tiskdeniku");
    EXPECT_EQ(ui_.rows, 0);

    // "Tisk kompletní hlavní knihy": 221 ends at 100 710 on the debit side.
    ASSERT_EQ(run("mnu_u2_osnova"), MenuDispatcher::Outcome::Ran);
    auto* osnova = qobject_cast<Tdp_osnova2*>(opener_->window(QStringLiteral("OSNOVA")));
    ASSERT_NE(osnova, nullptr);
    osnova->dumpDir = out_.path();
    osnova->askPeriod = [y] { return std::optional(std::pair{QDate(y, 1, 1), QDate(y, 12, 31)}); };
    QString shown;
    osnova->showFile = [&](const QString& f) { shown = f; };
    for (QAction* a : osnova->functionsMenu()->actions())
        if (a->text() == QStringLiteral("Tisk kompletní hlavní knihy")) a->trigger();
    QFile ledger(shown);
    ASSERT_TRUE(ledger.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(ledger.readAll()).split(QStringLiteral("\r\n"));
    const qsizetype at221 = lines.indexOf(QStringLiteral("Obraty účtu 221.0000 Bankovní účty"));
    ASSERT_GE(at221, 0);
    // 221.0000 ends at 100000 opening + 1210 payment − 500 credited by the internal document =
    // 100710. Its balance line is the 12th line of the account's block.
    EXPECT_EQ(lines.mid(at221).indexOf(GeneralLedgerPrint::balanceLine(Decimal::fromInt(100710))), 11);

    // "Finanční uzávěrka" (the trial balance with analytic accounts, the result on 710.0000),
    // then "Výsledovka" and "Rozvaha".
    ASSERT_EQ(run("mnu_u2_uzaverka"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(scalar(QStringLiteral("select TYP, OBRAT_DAL from OSNOVA where ID = '710.0000'")), "P|1000");
    dialogs_.clear();
    ASSERT_EQ(run("Vsledovka1"), MenuDispatcher::Outcome::Ran);
    ASSERT_EQ(run("Rozvaha1"), MenuDispatcher::Outcome::Ran);
    ASSERT_EQ(dialogs_.texts().size(), 2);
    EXPECT_TRUE(dialogs_.texts()[0].startsWith(QStringLiteral("Hotovo\nSoubor: vysledovka.xlsx")));
    EXPECT_TRUE(dialogs_.texts()[1].startsWith(QStringLiteral("Hotovo\nSoubor: rozvaha.xlsx")));
    EXPECT_EQ(scalar(QStringLiteral("select BEZNE_OBDOBI from VYSLEDOVKA where RADEK = 55")), "1000");
    // The totals on rows 1 and 78 match: 100710 on 221.0000 plus 500 on 211.0000 gives 101210, and
    // so do 100000 + 210 + 1000 on 411.0000, 343.0000 and 710.0000.
    EXPECT_EQ(scalar(QStringLiteral("select RADEK, BEZNE_NETTO from ROZVAHA where RADEK in (1, 78, 97) order by RADEK")),
              "1|101210;78|101210;97|1000");
    EXPECT_TRUE(QFile::exists(out_.filePath(QStringLiteral("Uzaverky/rozvaha.xlsx"))));
    // The run is expected to leave the ledger with nothing reported by the invariant check.
    EXPECT_TRUE(LedgerInvariants::check(firm()).isEmpty());
}

}  // namespace
