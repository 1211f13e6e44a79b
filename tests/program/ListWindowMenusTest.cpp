#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "books_double/ui/DoubleEntryWindows.h"
#include "books_single/ui/SingleEntryWindows.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/retail/ui/RetailWindows.h"
#include "documents/ui/DocumentWindows.h"
#include "money/ui/MoneyWindows.h"
#include "shell/mainwindow/ModuleOpening.h"
#include "stock/ui/TDP_cenik2.h"
#include "support/GridClicks.h"
#include "program/EveryModuleWindow.h"
#include "support/ModuleWindowsTest.h"
#include "vat/ui/VatWindows.h"
#include "vehicle/ui/VehicleAndJobWindows.h"

namespace {

class ListWindowMenusTest : public ModuleWindowsTest {
protected:
    void SetUp() override {
        ModuleWindowsTest::SetUp();
        RegisterEveryModuleWindow(*opener_);
    }
    void TearDown() override {
        opener_->closeAll();
        ModuleWindowsTest::TearDown();
    }
};

// Every list window the menus reach, the document lists of every kind among them: a right
// click on the grid opens the window's functions menu on the row clicked, which is the
// current row by then (a view whose letters disable the functions offers none). The price list, the address book, the chart of accounts and the
// invoices have rows, so there the click moves the current row.
TEST_F(ListWindowMenusTest, ARightClickOpensTheFunctionsMenuOnTheRowClickedInEveryList) {
    const QString year = QString::number(TestDatabases::year());
    TestDatabases::exec(
        firm(),
        {QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV) values ('ZB1', '001', '0', 'Šroub')"),
         QStringLiteral("insert into CENIK (ID, STRED, ID_SKLAD, NAZEV) values ('ZB2', '001', '0', 'Matka')"),
         QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('P0001', '001', 'Firma 1')"),
         QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV) values ('P0002', '001', 'Firma 2')"),
         QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP) values ('221.0000', 'Banka', 'A')"),
         QStringLiteral("insert into OSNOVA (ID, NAZEV, TYP) values ('311.0000', 'Odběratelé', 'A')"),
         QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, NAZEV, CELKEMKC) "
                        "values ('001', 'VFA', '00001', %1, 'Odběratel', 1210)")
             .arg(year),
         QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, NAZEV, CELKEMKC) "
                        "values ('001', 'VFA', '00002', %1, 'Odběratel', 605)")
             .arg(year)});
    const QStringList withRows{QStringLiteral("CEN"), QStringLiteral("ADR"), QStringLiteral("OSNOVA"),
                               QStringLiteral("VFA")};

    struct Opening {
        QString view;
        bool freeOnClose;
        ModuleOpening::Mode mode;
    };
    QList<Opening> openings;
    for (const ModuleOpening::Module& m : ModuleOpening::modules())
        openings.push_back({QString::fromLatin1(m.view), m.freeOnClose, m.mode});
    for (const ModuleOpening::DocumentItem& d : ModuleOpening::documentItems())
        openings.push_back({QString::fromLatin1(d.kind), false, ModuleOpening::Mode::Plain});

    QStringList wrong, moved;
    for (const Opening& o : openings) {
        TDataPohled0* w = opener_->open(o.view, o.freeOnClose, o.mode);
        if (!w) continue;
        SCOPED_TRACE(o.view.toStdString());
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        const int rows = w->logic().model().rowCount();
        const int target = rows >= 2 ? 1 : -1;
        if (rows >= 2) w->setCurrentRow(0);
        rightClickRow(*w, target);
        QMenu* menu = w->functionsMenu();
        // A view whose letters disable the functions offers no menu, on the button nor here.
        const bool offered = w->button(QStringLiteral("bt_Funkce"))->isEnabled();
        if (menu->isVisible() != offered || (target >= 0 && w->currentRow() != target))
            wrong << QStringLiteral("%1 rows %2 current %3").arg(o.view).arg(rows).arg(w->currentRow());
        if (target >= 0 && w->currentRow() == target) moved << o.view;
        menu->hide();
        w->hide();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QStringLiteral("; ")).toStdString();
    for (const QString& view : withRows) EXPECT_TRUE(moved.contains(view)) << view.toStdString();
}

}  // namespace
