/*
 * Drives the chart-of-accounts list window and its record window through the UI against a firm
 * database that SetUp refills with two accounts (221.0000 and 411.0000, each opened at 1000 on one
 * side) and one journal posting of 250.5 from 221.0000 to 411.0000. Each record test queues a
 * zero-delay timer on the record window and then calls the list button that opens it; the lambda
 * fires inside that call, edits the fields, presses the buttons and checks the dialogs that the
 * fixture collects. Afterwards the test reads the committed rows from the database. The
 * functions-menu tests find actions by their caption and replace the window's askNewId, askPeriod,
 * showFile and dumpDir hooks so that nothing waits for a user. A last test checks the scope dialog
 * on its own.
 */
#include <QAction>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "books_double/ui/TDObratUctu.h"
#include "books_double/ui/TFVyberCo.h"
#include "books_double/ui/Tdp_osnova2.h"
#include "books_double/ui/Tzaz_osnova.h"
#include "shell/masterdata/Committed.h"
#include "shell/masterdata/ui/MasterDataWindowTest.h"

namespace {

class ChartOfAccountsWindowTest : public MasterDataWindowTest {
protected:
    // Both tables are emptied before the fixed rows go in, so each test starts from the same two
    // accounts and one journal row. The base SetUp runs only once that data is in place.
    void SetUp() override {
        TestDatabases::exec(
            firm(),
            {QStringLiteral("delete from OSNOVA"), QStringLiteral("delete from DENIK"),
             QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP, POC_MD, POC_DAL) values "
                            "('221.0000', 'Banka', 'A', 1000, 0)"),
             QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP, POC_MD, POC_DAL) values "
                            "('411.0000', 'Kapitál', 'P', 0, 1000)"),
             QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL) "
                            "values ('2026-02-01', 'INT-1', 250.5, '221.0000', '411.0000')")});
        MasterDataWindowTest::SetUp();
    }
    // Reads committed IDs in ascending order, so expected lists are written sorted.
    QStringList accounts() {
        return committedRows(firm(), QStringLiteral("select ID from OSNOVA order by ID"));
    }
    // Scans every model row and makes each row whose ID matches the current one; when no row
    // matches, the current row stays where it was.
    static void standOn(Tdp_osnova2& w, const QString& id) {
        for (int r = 0; r < w.logic().model().rowCount(); ++r)
            if (w.logic().model().value(r, QStringLiteral("ID")).toString() == id) w.setCurrentRow(r);
    }
    // Returns the first functions-menu action whose text equals the caption exactly, or nullptr
    // when none does.
    static QAction* function(Tdp_osnova2& w, const QString& caption) {
        for (QAction* a : w.functionsMenu()->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }
};

TEST_F(ChartOfAccountsWindowTest, ANewAccountIsNormalisedAndAWrongOneIsNotSaved) {
    Tdp_osnova2 w(env(), view("OSNOVA"));
    showActive(w);
    Tzaz_osnova* r = w.record();
    // The timer fires once bt_dalsiClick enters the record window's loop, so this lambda drives
    // the window while that call is still pending.
    QTimer::singleShot(0, r, [&] {
        r->edit(QStringLiteral("ID"))->setText(QStringLiteral("31A"));
        r->edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Chybný"));
        r->bt_okClick();  // refused, the window stays open
        EXPECT_TRUE(r->isVisible());
        EXPECT_EQ(dialogs_.texts().last(), "Chybný formát čísla účtu !!! 000.0000");
        // Seven digits without a dot are accepted and reformatted when the ID field is left:
        // "3110001" becomes "311.0001".
        r->edit(QStringLiteral("ID"))->setText(QStringLiteral("3110001"));
        r->DBEdit1Exit();
        EXPECT_EQ(r->edit(QStringLiteral("ID"))->text(), "311.0001");
        r->edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Odběratelé"));
        // The emptied opening debit is later read back from the database as "0".
        r->edit(QStringLiteral("POC_MD"))->clear();
        EXPECT_FALSE(r->infoPanel()->isVisible());
        // F11 shows the working columns from any field (the type, a statement row) and hides
        // them again.
        QApplication::setActiveWindow(r);
        EXPECT_TRUE(QTest::qWaitForWindowActive(r));
        QWidget* type = r->control(QStringLiteral("TYP"));
        type->setFocus();
        QTest::keyClick(type, Qt::Key_F11);
        EXPECT_TRUE(r->infoPanel()->isVisible());
        QTest::keyClick(r->edit(QStringLiteral("ROZ_PL_RAD")), Qt::Key_F11);
        EXPECT_FALSE(r->infoPanel()->isVisible());
        r->edit(QStringLiteral("VYSUCE_ZK_RAD"))->setFocus();
        QTest::keyClick(r->edit(QStringLiteral("VYSUCE_ZK_RAD")), Qt::Key_F11);
        EXPECT_TRUE(r->infoPanel()->isVisible());
        EXPECT_TRUE(r->edit(QStringLiteral("OBRAT_MD"))->isReadOnly());
        // An account without its type is not saved: the journal and the balance sheet read it.
        dialogs_.clear();
        r->bt_okClick();
        EXPECT_EQ(dialogs_.texts(), QStringList{"Pole \"Typ\" nesmí být prázdné"});
        EXPECT_TRUE(r->isVisible());
        // Index 0 picks the first type in the combo, which is enough for the save to pass.
        qobject_cast<QComboBox*>(type)->setCurrentIndex(0);
        r->bt_okClick();
    });
    w.bt_dalsiClick();
    // The new account is saved between the two existing ones, in sorted order.
    EXPECT_EQ(accounts(), (QStringList{"221.0000", "311.0001", "411.0000"}));
    EXPECT_EQ(committedValue(firm(), QStringLiteral("select POC_MD from OSNOVA where ID = '311.0001'")), "0");
}

TEST_F(ChartOfAccountsWindowTest, ANumberTakesADecimalCommaAndTextThatIsNoNumberIsRefused) {
    Tdp_osnova2 w(env(), view("OSNOVA"));
    showActive(w);
    Tzaz_osnova* r = w.record();
    QTimer::singleShot(0, r, [&] {
        r->edit(QStringLiteral("ID"))->setText(QStringLiteral("311.0002"));
        r->edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Odběratelé"));
        r->edit(QStringLiteral("POC_MD"))->setText(QStringLiteral("12x"));
        qobject_cast<QComboBox*>(r->control(QStringLiteral("TYP")))->setCurrentIndex(0);
        r->bt_okClick();  // refused on the field, the window stays open on the same edit
        EXPECT_TRUE(r->isVisible());
        EXPECT_EQ(dialogs_.texts().last(), "\"12x\" v poli \"MD\" není platné číslo.");
        // A space as thousands separator and a decimal comma are both accepted; the value is read
        // back as "1234,5".
        r->edit(QStringLiteral("POC_MD"))->setText(QStringLiteral("1 234,50"));
        r->bt_okClick();
    });
    w.bt_dalsiClick();
    EXPECT_EQ(committedValue(firm(), QStringLiteral("select POC_MD from OSNOVA where ID = '311.0002'")),
              "1234,5");
}

TEST_F(ChartOfAccountsWindowTest, TurnoverIdChangeAndResetFromTheFunctionsMenu) {
    Tdp_osnova2 w(env(), view("OSNOVA"));
    // The turnover dialog is given the year explicitly.
    w.year = 2026;
    showActive(w);
    standOn(w, QStringLiteral("411.0000"));
    QString shown;
    // The function opens a modal dialog, so the zero-delay timer picks it up as the active modal
    // widget and closes it with accept.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TDObratUctu*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = d->windowTitle() + u' ' + d->ps_dal->text() + u' ' + d->odal->text() + u' ' +
                d->zust->text();
        d->accept();
    });
    function(w, QStringLiteral("Obrat tohoto analytického účtu"))->trigger();
    // For 411.0000 the opening credit of 1000 plus the posted 250.5 gives the end balance of 1
    // 250,50.
    EXPECT_EQ(shown, "Obrat účtu ANALYTICKÝ 411.0000 1 000,00 250,50 1 250,50");

    // After the change the list stands on the account before the old ID, done or refused;
    // on the first row when the old ID was the first.
    w.askNewId = [] { return QStringLiteral("4110001"); };
    // "4110001" is normalised to 411.0001, and the journal row's credit account follows the
    // rename.
    function(w, QStringLiteral("Změna ID tohoto účtu"))->trigger();
    EXPECT_EQ(dialogs_.texts().last(), "Změna úspěšně provedena...");
    EXPECT_EQ(accounts(), (QStringList{"221.0000", "411.0001"}));
    EXPECT_EQ(committedValue(firm(), QStringLiteral("select UCET_DAL from DENIK")), "411.0001");
    // 221.0000 is the row before the old ID 411.0000.
    EXPECT_EQ(w.currentValue(QStringLiteral("ID")), "221.0000");
    standOn(w, QStringLiteral("411.0001"));
    // Renaming onto an ID that already exists is refused, and the list still lands on the row
    // before.
    w.askNewId = [] { return QStringLiteral("221.0000"); };
    function(w, QStringLiteral("Změna ID tohoto účtu"))->trigger();
    EXPECT_EQ(dialogs_.texts().last(),
              "Nové ID již v databázi existovalo - změna nemohla být provedena !");
    EXPECT_EQ(w.currentValue(QStringLiteral("ID")), "221.0000");
    w.askNewId = [] { return QStringLiteral("2210001"); };
    function(w, QStringLiteral("Změna ID tohoto účtu"))->trigger();
    EXPECT_EQ(accounts(), (QStringList{"221.0001", "411.0001"}));
    // The old ID 221.0000 was on the first row, so the list stays on row 0.
    EXPECT_EQ(w.currentRow(), 0);

    bool asked = false;
    ListWindowEnv e = env();
    // The confirmation hook records whether the warning starts with the expected text and returns
    // true, so the reset goes ahead.
    e.confirmCode = [&](const QString& warning) {
        asked = warning.startsWith(QStringLiteral("Funkce VYMAŽE"));
        return true;
    };
    // A second window is built from this modified environment, since w was built before the
    // confirmation hook was set.
    Tdp_osnova2 w2(e, view("OSNOVA"));
    showActive(w2);
    function(w2, QStringLiteral("Inicializace Počátečních stavů OSNOVY"))->trigger();
    EXPECT_TRUE(asked);
    // After the reset all opening debits and credits add up to zero.
    EXPECT_EQ(committedValue(firm(), QStringLiteral("select sum(POC_MD) + sum(POC_DAL) from OSNOVA")), "0");
}

// Every amount the chart's functions show reads as lists do, "1 210,00": the turnover of the
// synthetic account (all its analytic accounts), the turnover print of an account, and the
// record window's opening balance and working columns.
TEST_F(ChartOfAccountsWindowTest, AmountsReadInTheCzechForm) {
    // Adds two analytic accounts under 311. Their postings of 1000 and 210 are on the debit side
    // and are credited to 411.0000, which raises its credit turnover to 250.5 + 1000 + 210 =
    // 1460.5.
    TestDatabases::exec(
        firm(),
        {QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP) values ('311.0001', 'Odběratel 1', 'A')"),
         QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP, POC_MD) values ('311.0002', 'Odběratel 2', 'A', 1234.5)"),
         QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL) "
                        "values ('2026-03-01', 'VFA-1', 1000, '311.0001', '411.0000')"),
         QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL) "
                        "values ('2026-03-02', 'VFA-2', 210, '311.0002', '411.0000')"),
         QStringLiteral("update OSNOVA set KONC_ZUSTATEK = -1210 where ID = '311.0002'")});
    Tdp_osnova2 w(env(), view("OSNOVA"));
    w.year = 2026;
    showActive(w);
    standOn(w, QStringLiteral("311.0002"));
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TDObratUctu*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = QStringList{d->windowTitle(), d->ps_md->text(), d->omd->text(), d->odal->text(),
                            d->zust->text()};
        d->accept();
    });
    function(w, QStringLiteral("Obrat celého syntetického účtu"))->trigger();
    // The synthetic turnover sums every 311 account: the opening 1234.5 comes only from 311.0002;
    // the debit turnover is 1000 + 210 = 1210; 1234.5 + 1210 = 2444.5.
    EXPECT_EQ(shown, (QStringList{"Obrat účtu SYNTETICKÝ 311", "1 234,50", "1 210,00", "0,00", "2 444,50"}));

    QTemporaryDir dump;
    w.dumpDir = dump.path();
    // The period hook returns the whole of 2026, so all three journal rows fall inside it.
    w.askPeriod = [] { return std::optional(std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)}); };
    QString file;
    w.showFile = [&](const QString& f) { file = f; };
    standOn(w, QStringLiteral("411.0000"));
    function(w, QStringLiteral("Tisk obratů analytického účtu"))->trigger();
    QFile printed(file);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // The printed file uses CRLF line ends. Each amount row has a 71-character label, then a
    // 13-wide debit column, a space and a 13-wide credit column.
    const QStringList lines = QString::fromUtf8(printed.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Obraty v období").leftJustified(71) +
                               QStringLiteral("0,00").rightJustified(13) + u' ' +
                               QStringLiteral("1 460,50").rightJustified(13)))
        << lines.join(u'\n').toStdString();
    // The end balance of 411.0000 is 1000 + 1460.5 = 2460.5, credit only, so the debit column and
    // its separator are 14 blanks.
    EXPECT_TRUE(lines.contains(QStringLiteral("Koncový zůstatek").leftJustified(71) + QString(14, u' ') +
                               QStringLiteral("2 460,50").rightJustified(13)));

    standOn(w, QStringLiteral("311.0002"));
    Tzaz_osnova* r = w.record();
    QStringList fields;
    QTimer::singleShot(0, r, [&] {
        fields = QStringList{r->edit(QStringLiteral("POC_MD"))->text(),
                             r->edit(QStringLiteral("KONC_ZUSTATEK"))->text()};
        // The record window is closed with reject, so nothing is saved.
        r->reject();
    });
    w.bt_opravaClick();
    // The negative stored end balance keeps its sign in the grouped form.
    EXPECT_EQ(fields, (QStringList{"1 234,50", "-1 210,00"}));
}

TEST(ScopeDialogTest, OpensOnThePresetAndReturnsTheChosenCode) {
    TFVyberCo d;
    // program() hands back the dialog instance that was just constructed.
    EXPECT_EQ(TFVyberCo::program(), &d);
    // With a count of 0, the "vyber" option is disabled and the dialog falls back to rb_jeden.
    d.prepare(QStringLiteral("VYBER"), 0);
    EXPECT_TRUE(d.rb_jeden->isChecked());
    EXPECT_FALSE(d.rb_vyber->isEnabled());
    EXPECT_EQ(d.lb_pocet->text(), "0");
    QTimer::singleShot(0, &d, [&] {
        d.rb_from->setChecked(true);
        d.bt_okClick();
    });
    // Zvolit runs the dialog modally and returns the code of the checked option when OK is
    // pressed.
    EXPECT_EQ(d.Zvolit(QStringLiteral("ALL"), 3), "FROM");
    QTimer::singleShot(0, &d, [&] {
        EXPECT_TRUE(d.rb_vyber->isChecked());
        d.bt_zrusitClick();
    });
    // With the preset "VYBER" and a count of 3, rb_vyber starts checked; cancelling returns
    // "STORNO" whatever is checked.
    EXPECT_EQ(d.Zvolit(QStringLiteral("VYBER"), 3), "STORNO");
}

}  // namespace
