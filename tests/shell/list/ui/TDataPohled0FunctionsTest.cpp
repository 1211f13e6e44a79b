/*
 * Drives the TDataPohled0 list window through its buttons and letter keys over four seeded ADRESAR
 * rows: ALFA, BETA, GAMA and DELTA. SetUp also removes every filter, report and sort preset, so
 * the buttons for them start disabled. The first test inserts such rows, shows the window again
 * and checks that the buttons turn on, then checks how Zakazane_akce letters switch off some
 * buttons and all four related actions. The second test presses R, N and J, and whenShown answers
 * the modal dialog each key opens. It then checks the row count, the order, the title and the
 * current row.
 */
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/dialogs/ui/TDJdi.h"
#include "core/dialogs/ui/TDVolba.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListWindowFixture.h"
#include "shell/list/ui/TDataPohled0.h"
#include "support/RecordingDialogService.h"

namespace {

// Answers the next modal dialog of type D with `act`, as soon as it is shown.
template <class D>
void whenShown(std::function<void(D&)> act) {
    // The modal dialog's exec() blocks the key press that opened it, so a timer polls every 10 ms
    // for the active modal widget; it ignores any other type and stops and deletes itself at the
    // first D it finds.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d) return;
        timer->stop();
        timer->deleteLater();
        // act runs only after the timer has stopped, so a dialog opened later in act is not
        // answered again by this timer.
        act(*d);
    });
    timer->start();
}

class TDataPohled0FunctionsTest : public ListWindowFixture {
protected:
    void SetUp() override {
        // Clearing first leaves exactly four rows in each test, whatever earlier tests inserted.
        TestDatabases::exec(firm(), {"delete from ADRESAR", "delete from SYSTEMINFO_F"});
        // Each ID is the upper-cased name, so the rows are ALFA, BETA, GAMA and DELTA, all with
        // STRED 001.
        for (const char* n : {"Alfa", "Beta", "Gama", "Delta"})
            TestDatabases::exec(
                firm(), {QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values "
                                        "('%1', '001', '%2')")
                             .arg(QString::fromLatin1(n).toUpper(), QString::fromLatin1(n))});
        TestDatabases::exec(system(), {"delete from FILTRY", "delete from SESTAVY",
                                       "delete from CISELNIK where ID starting with 'TRIDENI_'"});
        ListWindowFixture::SetUp();
    }
    // Hiding and showing again makes the window check its buttons against rows inserted in the
    // meantime, which the first test relies on.
    static void reshow(TDataPohled0& w) {
        w.hide();
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // A letter key of the window, the window active again after the last dialog.
    static void press(TDataPohled0& w, Qt::Key key) {
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(w.grid(), key);
    }
    static bool on(TDataPohled0& w, const char* name) { return w.button(name)->isEnabled(); }
    static QString current(TDataPohled0& w) {
        return w.logic().model().value(w.currentRow(), "ID").trimmed();
    }
};

TEST_F(TDataPohled0FunctionsTest, ButtonsAreOfferedWhenRowsExistAndTheViewAllows) {
    Tdatapohled view = catalogue_.Datapohled("ADR");
    view.Trideni_default.clear();  // no seed: the sort presets are only the rows below
    TDataPohled0 w(env(), view);
    reshow(w);
    for (const char* b : {"bt_Filtry", "bt_sestavy", "bt_Tisk", "bt_trideni"})
        EXPECT_FALSE(on(w, b)) << b;
    TestDatabases::exec(
        system(),
        {"insert into FILTRY (CISLO, ID_DATABAZE, NAZEV, SQL_DOTAZ, AKTIVNI) values (1, 'ADR', "
         "'Jen G', "
         "'Select * from ADRESAR where stred = :STRED and NAZEV starting with ''G''', 'T')",
         "insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, NAZEV_PTS, SESTAVA, AKTIVNI) values (1, "
         "'ADR', 'S', 'SEZNAM', 'T', 'T')",
         "insert into SESTAVY (AIC, ID_DATABAZE, NAZEV, NAZEV_PTS, SESTAVA, AKTIVNI) values (2, "
         "'ADR', 'Z', 'ZAZNAM', 'F', 'T')",
         "insert into CISELNIK (ID, PORADI, HODNOTA, HODNOTA2) values ('TRIDENI_ADR', 0, 'Podle "
         "názvu sestupně', 'NAZEV desc')"});
    reshow(w);
    for (const char* b : {"bt_Filtry", "bt_sestavy", "bt_Tisk", "bt_trideni"})
        EXPECT_TRUE(on(w, b)) << b;

    // The letter R keeps the filters off, rows or not; S and T take away only the keys of
    // reports and print forms, whose buttons stay on while they have rows.
    view.Zakazane_akce = "STR";
    TDataPohled0 limited(env(), view);
    reshow(limited);
    EXPECT_FALSE(on(limited, "bt_Filtry"));
    for (const char* b : {"bt_sestavy", "bt_Tisk", "bt_trideni"}) EXPECT_TRUE(on(limited, b)) << b;
    // Even with their buttons on, all four actions are off: S and T disable reports and printing,
    // and R disables filters.
    for (const char* a : {"Sestavy", "Tisk", "PrimyTisk", "Filtry"})
        EXPECT_FALSE(limited.action(a)->isEnabled()) << a;
}

TEST_F(TDataPohled0FunctionsTest, FilterSortAndGoToFromTheirKeys) {
    TestDatabases::exec(system(), {"insert into FILTRY (CISLO, ID_DATABAZE, NAZEV, SQL_DOTAZ, "
                                   "AKTIVNI) values (1, 'ADR', 'Jen A a G', "
                                   "'Select * from ADRESAR where stred = :STRED and (NAZEV "
                                   "starting with ''G'' or NAZEV starting with ''A'')', 'T')",
                                   "insert into CISELNIK (ID, PORADI, HODNOTA, HODNOTA2) values "
                                   "('TRIDENI_ADR', 0, 'Podle názvu sestupně', 'NAZEV desc')"});
    TDataPohled0 w(env(), catalogue_.Datapohled("ADR"));
    reshow(w);
    w.setCurrentRow(0);  // ALFA

    whenShown<TDVolba>([](TDVolba& d) {
        d.ListBox1->setCurrentRow(0);
        d.Button1->click();
    });
    // R opens the filter choice, and its first entry keeps only names starting with A or G, so 2
    // rows remain; ALFA is still current.
    press(w, Qt::Key_R);
    EXPECT_EQ(w.logic().model().rowCount(), 2);
    EXPECT_EQ(w.windowTitle(), u"Přehled databáze Adresář FILTR (Jen A a G)"_qs);
    EXPECT_TRUE(w.button("bt_Filtry")->font().bold());
    EXPECT_EQ(current(w), "ALFA");

    whenShown<TDVolba>([](TDVolba& d) {
        d.ListBox1->setCurrentRow(0);
        d.Button1->click();
    });
    // N applies the preset 'NAZEV desc', so the order becomes Gama, Delta, Beta, Alfa and GAMA is
    // on row 0, while the current row stays ALFA.
    press(w, Qt::Key_N);
    EXPECT_EQ(w.Aktualni_trideni, "NAZEV desc");
    EXPECT_EQ(w.logic().model().value(0, "ID").trimmed(), "GAMA");
    EXPECT_EQ(current(w), "ALFA");

    // Escape in the filter choice: the view's own rows, the sort kept.
    whenShown<TDVolba>([](TDVolba& d) { d.reject(); });
    press(w, Qt::Key_R);
    // Refusing the filter brings all 4 rows back and drops the bold mark, but the descending sort
    // stays, so GAMA is still first.
    EXPECT_EQ(w.logic().model().rowCount(), 4);
    EXPECT_EQ(w.logic().model().value(0, "ID").trimmed(), "GAMA");
    EXPECT_FALSE(w.button("bt_Filtry")->font().bold());

    // J goes to the first row, from the current one, whose position field (ID, typed as an
    // identifier) begins so.
    w.setCurrentRow(0);
    whenShown<TDJdi>([](TDJdi& d) {
        // The lowercase "be" still reaches BETA, whose ID is stored in upper case.
        QTest::keyClicks(d.Edit_jdina, "be");
        d.Butt_OK->click();
    });
    press(w, Qt::Key_J);
    EXPECT_EQ(current(w), "BETA");
}

}  // namespace
