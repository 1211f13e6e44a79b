/*
 * Drives the firm list window and its record window against the shared test databases, with FIRMY
 * reduced to the DEMO row before each test. Each test builds the list window from the "FIR" view
 * and shows it active. It then queues a zero-timeout lambda on the record window, which fills
 * fields and presses buttons once the list window's action below opens that window. The checks
 * after that action read committed rows through committedValue. The three tests cover editing the
 * sample firm, a bulk change over marked rows, and the filter on firm IDs.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "platform/db/Transaction.h"
#include "shell/masterdata/Committed.h"
#include "shell/masterdata/ui/MasterDataWindowTest.h"
#include "shell/masterdata/ui/TDP_firmy2.h"
#include "shell/masterdata/ui/TZaznam_firmy.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingMainWindowLink.h"

namespace {

class FirmsWindowTest : public MasterDataWindowTest {
protected:
    void SetUp() override {
        // FIRMY is trimmed before the base SetUp starts its transaction, so each test sees no firm
        // but DEMO; the current-row and row-count checks rely on that.
        TestDatabases::exec(system(), {QStringLiteral("delete from FIRMY where ID <> 'DEMO'")});
        MasterDataWindowTest::SetUp();
    }
    // Reads one column of the DEMO row as committed, e.g. demo("NAZEV"). The column name goes
    // straight into the select text, so callers pass literal column names.
    QString demo(const char* column) {
        return committedValue(system(), QStringLiteral("select %1 from FIRMY where ID = 'DEMO'")
                                            .arg(QString::fromLatin1(column)));
    }
};

TEST_F(FirmsWindowTest, TheSampleFirmKeepsItsDataAndTheRecordWindowFillsAccountsAndTaxData) {
    TDP_firmy2 w(env(), view("FIR"));
    showActive(w);
    ASSERT_EQ(w.logic().model().value(w.currentRow(), QStringLiteral("ID")).trimmed(),
              QStringLiteral("DEMO"));
    TZaznam_firmy* r = w.record();
    // Answers the bank-code choice without a dialog. After F2 in KOD_BANKY5, the checks expect
    // this text split into the code 0800 and the bank name.
    r->pickBankCode = [] { return QStringLiteral("0800-Česká spořitelna-Praha"); };
    QTimer::singleShot(0, r, [&] {
        EXPECT_TRUE(r->edit(QStringLiteral("ID"))->isReadOnly());
        r->edit(QStringLiteral("NAZEV"))->setText(QStringLiteral("Moje jméno"));
        r->edit(QStringLiteral("DIC"))->setText(QStringLiteral("CZ12345678"));
        r->nextkarta();
        r->nextkarta();
        EXPECT_EQ(r->tabs()->currentIndex(), 3);
        QTest::keyClick(r->edit(QStringLiteral("KOD_BANKY5")), Qt::Key_F2);
        EXPECT_EQ(r->value(QStringLiteral("KOD_BANKY5")), QStringLiteral("0800"));
        EXPECT_EQ(r->value(QStringLiteral("BANKA5")), QStringLiteral("Česká spořitelna"));
        // Button1Click fills the tax-office fields from the record: TYP_DS becomes P and
        // FU_NAZEVPO takes the NAZEV typed above, as the next checks expect.
        r->Button1Click();
        EXPECT_EQ(r->value(QStringLiteral("TYP_DS")), QStringLiteral("P"));
        EXPECT_EQ(r->value(QStringLiteral("FU_NAZEVPO")), QStringLiteral("Moje jméno"));
        // The tax-office fields carry captions, not their column names.
        for (const QLabel* label : r->findChildren<QLabel*>())
            EXPECT_FALSE(label->text().startsWith(QStringLiteral("FU_"))) << label->text().toStdString();
        r->bt_okClick();
    });
    // Opens the record window for the current DEMO row; the queued lambda runs inside this call.
    w.bt_opravaClick();
    // The record window changed NAZEV and pressed OK, yet the committed DEMO name and ICO stay as
    // they were. BANKA5 and TYP_DS are stored, so the sample firm keeps only its identifying data.
    EXPECT_EQ(demo("NAZEV"), QStringLiteral("---DEMO FIRMA---"));
    EXPECT_EQ(demo("ICO"), QStringLiteral("XXXXXXXXXX"));
    EXPECT_EQ(demo("BANKA5"), QStringLiteral("Česká spořitelna"));
    EXPECT_EQ(demo("TYP_DS"), QStringLiteral("P"));
}

// A bulk change of the marked firms names each of them on the status line.
TEST_F(FirmsWindowTest, ABulkChangeOfMarkedFirmsNamesEachOnTheStatusLine) {
    // Adds a second firm with JUCTO 'F', so the bulk change has to turn both rows to 'T' for the
    // count of 2 below.
    TestDatabases::exec(system(), {QStringLiteral("insert into FIRMY (ID, NAZEV, JUCTO) values "
                                                  "('ABC', 'Abc', 'F')")});
    RecordingMainWindowLink link;
    TDP_firmy2 w(env(), view("FIR"));
    showActive(w);
    ASSERT_EQ(w.logic().model().rowCount(), 2);
    // Marks both rows; the status lines expected below come in ID order, ABC before DEMO.
    w.grid()->selectAll();
    // Replaces the bulk-change question with a fixed answer that sets only jucto.
    w.askBulkChange = [] {
        FirmRules::Bulk bulk;
        bulk.jucto = true;
        return std::optional<FirmRules::Bulk>(bulk);
    };
    w.Hromadnzmnyvdatabzi1Click();
    EXPECT_EQ(link.statuses, (QStringList{QStringLiteral("Provedeny hromadné změny u firmy ABC"),
                                          QStringLiteral("Provedeny hromadné změny u firmy DEMO")}));
    EXPECT_EQ(committedValue(system(), QStringLiteral("select count(*) from FIRMY where JUCTO = 'T'")),
              QStringLiteral("2"));
}

TEST_F(FirmsWindowTest, AFirmIdTakesOnlyLettersDigitsUnderscoreAndHyphen) {
    TDP_firmy2 w(env(), view("FIR"));
    showActive(w);
    TZaznam_firmy* r = w.record();
    QTimer::singleShot(0, r, [&] {
        // Typing "../a_b" leaves "A_B": the dots and the slash are dropped as they are typed, and
        // letters come out upper case.
        QTest::keyClicks(r->edit(QStringLiteral("ID")), QStringLiteral("../a_b"));
        EXPECT_EQ(r->value(QStringLiteral("ID")), QStringLiteral("A_B"));
        // setText goes past the key filter, so the check has to happen on OK. The window stays
        // visible, and the test closes it with bt_zrusitClick.
        r->edit(QStringLiteral("ID"))->setText(QStringLiteral("A.B"));  // pasted
        r->bt_okClick();
        EXPECT_TRUE(r->isVisible());
        r->bt_zrusitClick();
    });
    // Opens an empty record window for a new firm; afterwards FIRMY still holds one row, so the
    // refused ID was not inserted.
    w.bt_dalsiClick();
    EXPECT_EQ(committedValue(system(), QStringLiteral("select count(*) from FIRMY")),
              QStringLiteral("1"));
}

}  // namespace
