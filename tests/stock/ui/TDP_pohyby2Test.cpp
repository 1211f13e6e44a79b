#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/startup/ProgramState.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/StockMovementChecks.h"
#include "stock/ui/StockWindowHooks.h"
#include "stock/ui/TDP_cenik2.h"
#include "stock/ui/TDP_pohyby2.h"
#include "StockWindowsFixture.h"
#include "support/RecordingMainWindowLink.h"

namespace {

// "Pohyb" opened as the main menu opens it: the checks from its "Funkce" menu write their
// reports into DUMP and show them; the current line's document opens through the documents'
// hook.
class TDP_pohyby2Test : public StockWindowsFixture {
protected:
    void SetUp() override {
        StockWindowsFixture::SetUp();
        tx.start();
    }
    void TearDown() override {
        window.reset();
        if (tx.isActive()) tx.commit();
    }

    std::unique_ptr<TDP_pohyby2> window;
};

TEST_F(TDP_pohyby2Test, ChecksFromTheMenuAndTheDocumentOfTheLine) {
    addItem(QStringLiteral("A"), "0", "0", QStringLiteral("S"));
    addLine({"DL", "0001", 1, QDate(2026, 3, 2), "F", "1", "10", QStringLiteral("A")});
    addLine({"DL", "0001", 2, QDate(2026, 3, 2), "F", "1", "10", QStringLiteral("NIC")});
    tx.commitRetaining();
    ModuleOpener opener(catalogue, [this] { return env(); }, nullptr);
    RegisterPriceListWindow(opener);
    const QString savedSklad = Akt_program.sklad;
    Akt_program.sklad = kSklad;  // the current warehouse, whose cards the checks read
    window.reset(qobject_cast<TDP_pohyby2*>(opener.open(QStringLiteral("POHYB"))));
    ASSERT_NE(window, nullptr);
    QTemporaryDir dump;
    Akt_program.sklad = savedSklad;
    window->dumpDir = dump.path();
    QStringList shown;
    window->showReport = [&](const QStringList& lines) { shown = lines; };
    QStringList openedFiles;
    window->openReport = [&](const QString& file) { openedFiles << file; };
    const auto item = [&](const char* name) {
        QAction* a = window->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    };
    EXPECT_FALSE(item("InteligentnopravaIDoldnaIDnewdletextupoloek1")->isVisible());

    RecordingMainWindowLink mainWindow;
    item("KontrolaexistenceIDvCenkuproaktulnstedisko1")->trigger();
    EXPECT_TRUE(shown.contains(QStringLiteral("Toto ID neexistuje v Ceníku: NIC")));
    // The check's progress goes into the main window's log, logging off again at its end.
    EXPECT_EQ(mainWindow.log, (QStringList{"", "", "Kontrola ID_CENIK v Pohyby, které neexistuje "
                                           "v Ceníku...", "----- konec kontroly ----- 1"}));
    EXPECT_FALSE(Provadet_log);
    EXPECT_TRUE(QFile::exists(dump.filePath(StockMovementChecks::itemIdsReportName())));
    item("Kontrolaexistencehlavikydokladukpohybu1")->trigger();
    EXPECT_EQ(dialogs.texts().last(), "Počet nalezených chyb : 1");
    EXPECT_EQ(shown.value(1), StockMovementChecks::headerFaultLine("DL", "0001"));
    // Only the header check's report is also opened with its program.
    EXPECT_EQ(openedFiles, QStringList{dump.filePath(StockMovementChecks::headersReportName())});
    mainWindow.log.clear();
    item("KontrolaaopravaTYPUpolokydlecenku1")->trigger();
    EXPECT_EQ(rows(QStringLiteral("select ID_CENIK || TYP_POLOZKY from POHYB order by PORADI"), {}),
              (QStringList{"AS", "NICO"}));
    // The repair's log goes under its own heading, not under the check of the IDs.
    EXPECT_EQ(mainWindow.log.mid(0, 3),
              (QStringList{"", "", "Kontrola a oprava TYPU položky dle ceníku..."}));
    EXPECT_TRUE(mainWindow.log.contains(QStringLiteral("ID nebylo nalezeno. NIC")));

    // A line of another centre opens its own centre's document.
    exec(QStringLiteral("insert into POHYB (STRED, DOKLAD_TYP, CISLO_DOKLADU, PORADI, ID_CENIK, "
                        "ID_SKLAD, SKLAD, TYP_POLOZKY) values ('S2', 'DL', '0002', 1, 'A', :K, 'T', 'S')"),
         {{QStringLiteral("K"), kSklad}});
    window->Nacti_data();
    QStringList opened;
    auto saved = StockWindowHooks::get().showDocumentLines;
    StockWindowHooks::get().showDocumentLines =
        [&](db::Database&, db::Transaction&, const QString& centre, const QString& kind,
            const QString& number, QWidget*) { opened << centre + u'/' + kind + u'-' + number; };
    for (int row : {0, 2}) {
        window->setCurrentRow(row);
        item("Zobrazitspecifikacidokladu1")->trigger();
    }
    StockWindowHooks::get().showDocumentLines = saved;
    EXPECT_EQ(opened, (QStringList{"S1/DL-0001", "S2/DL-0002"}));
    window.reset();  // before its opener goes
}

}  // namespace
