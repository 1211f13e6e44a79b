/*
 * Tests that the stock print window over a stocktaking offers the imported report definitions,
 * previews a report or opens its template for editing, filters rows by turnover, exports the rows
 * to a workbook and stores the stock states. The fixture empties the stock tables, adds two items
 * and two lines for item A, and then runs the stocktaking over the year so the window has rows to
 * read. Each test replaces the window's ask, show and open callbacks with lambdas that record what
 * they get. Any global a test changes is put back afterwards.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../StockFixture.h"
#include "core/reports/AuthorDefinitions.h"
#include "core/reports/ReportRun.h"
#include "core/reports/ui/ReportOutput.h"
#include "core/startup/ProgramState.h"
#include "stock/TObj_sklad_aktualizace.h"
#include "stock/ui/TFTisk.h"
#include "support/RecordingDialogService.h"
#include "support/RecordingMainWindowLink.h"

namespace {

// "Tisk sestav" over a stocktaking: the print of report code "Inventura" with its shipped
// template, "Skup, Obrat", the workbook and the stored states, each from its button.
class TFTiskTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        // Both tables are emptied so that the window's rows and the stored states come only from
        // what this setup adds.
        TestDatabases::exec(firm(), {QStringLiteral("delete from SKLAD2"),
                                     QStringLiteral("delete from STAVY_SKLADU")});
        addItem(QStringLiteral("A"), "10", "100");
        // B has no stock and no lines, so the window starts with 2 rows and the non-zero print
        // drops B, leaving 1.
        addItem(QStringLiteral("B"), "0", "0");
        addLine({"PS", "0001", 1, QDate(2026, 3, 2), "T", "10", "120", QStringLiteral("A")});
        // This line for A is the issue of 5 that the turnover filter later compares against.
        addLine({"DL", "0001", 1, QDate(2026, 3, 9), "F", "5", "150", QStringLiteral("A")});
        // The stocktaking over the whole year builds the rows the window reads; if it fails, the
        // assert stops the test here.
        ASSERT_TRUE(TObj_sklad_aktualizace::Inventura(firm(), kStred, kSklad, QDate(2026, 1, 1),
                                                      QDate(2026, 12, 31))
                        .ok);
    }
    RecordingDialogService dialogs;
};

TEST_F(TFTiskTest, PrintsExportsAndStoresTheStocktaking) {
    // SESTAVY is emptied so that after the import the only definition offered is the one from the
    // shipped file.
    TestDatabases::exec(system(), {QStringLiteral("delete from SESTAVY")});
    ASSERT_TRUE(AuthorDefinitions::import(
        QStringLiteral(VORKA_SOURCE_DIR "/data/Importy dat/sest.csv"), system(), dialogs));
    TFTisk window(firm(), &system(), kStred, kSklad, dialogs);
    EXPECT_EQ(window.windowTitle(), "Tisk sestav");
    EXPECT_EQ(window.rowCount(), 2);

    QStringList offered;
    std::optional<PreparedReport> printed;
    // Returning index 0 picks the first offered title with no dialog, and the titles are kept for
    // the check below.
    window.askDefinition = [&](const QStringList& titles) {
        offered = titles;
        return std::optional<int>(0);
    };
    window.showReport = [&](const PreparedReport& r) { printed = r; };
    window.bt_nenulove->click();
    EXPECT_EQ(offered, QStringList{"Inventura"});
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->definition.templateName.toUpper(), "INVENTURA");
    EXPECT_EQ(window.rowCount(), 1);  // B has neither stock nor movements
    // The shipped template prints the rows.
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("autor"));
    // The output is rooted at the temporary directory, so the shipped template is copied into its
    // autor folder.
    QFile::copy(VORKA_SOURCE_DIR "/data/PTS/autor/INVENTURA.PTS", dir.filePath("autor/INVENTURA.PTS"));
    ReportOutput out(dir.path(), dialogs);
    const auto tmpl = out.load("INVENTURA");
    ASSERT_TRUE(tmpl);
    EXPECT_GT(out.writePdf(*printed, *tmpl, dir.filePath("inventura.pdf")), 0);

    window.E_obrat->setText(QStringLiteral("x"));
    window.bt_skupObrat->click();
    EXPECT_EQ(dialogs.texts().last(), "x není platné číslo.");
    // With -6 as the limit, A's issue of 5 does not fall below it, so no row stays.
    window.E_obrat->setText(QStringLiteral("-6"));  // issues of 5 are not below -6
    window.bt_skupObrat->click();
    EXPECT_EQ(window.rowCount(), 0);
    // An empty field removes the turnover filter and the single row comes back.
    window.E_obrat->clear();
    window.bt_skupObrat->click();
    EXPECT_EQ(window.rowCount(), 1);

    // The export names its rows on the status line and leaves its error list empty in DUMP.
    QString opened;
    window.askSaveFile = [&](const QString&) { return dir.filePath("inventura.xlsx"); };
    window.openFile = [&](const QString& path) { opened = path; };
    const QString dump = Akt_program.dumpdir;
    // The dump directory is pointed at the temporary directory so the export's error list is
    // written there; it is restored right after the export.
    Akt_program.dumpdir = dir.path();
    {
        // The link is scoped to the click so it records only the statuses from this export; the
        // trailing empty status clears the line.
        RecordingMainWindowLink link;
        window.bt_exportXls2->click();
        EXPECT_EQ(link.statuses, (QStringList{"Proveden export záznamu databáze pro S1 1 A", ""}));
    }
    Akt_program.dumpdir = dump;
    EXPECT_EQ(opened, dir.filePath("inventura.xlsx"));
    EXPECT_EQ(dialogs.texts().last(), "Aktualizace XLS ukončena... ");
    const QFileInfo errors(dir.filePath("CenikXLS2Export-chyby.txt"));
    EXPECT_TRUE(errors.exists());
    EXPECT_EQ(errors.size(), 0);

    // The period label is supplied without a dialog and ends up as OBDOBI of the stored row.
    window.askPeriodLabel = [] { return std::optional<QString>(QStringLiteral("2026-12")); };
    window.bt_exportStavy->click();
    EXPECT_EQ(dialogs.texts().last(), "Hotovo - uloženo");
    EXPECT_EQ(rows(QStringLiteral("select ID_CENIK || '|' || OBDOBI from STAVY_SKLADU"), {}),
              QStringList{"A|2026-12"});
}

// With report editing on, a supervisor gets the chosen report's template to edit in place of
// the preview; anyone else the preview.
TEST_F(TFTiskTest, ReportEditingOpensTheTemplateForASupervisorOnly) {
    TestDatabases::exec(system(), {QStringLiteral("delete from SESTAVY")});
    ASSERT_TRUE(AuthorDefinitions::import(
        QStringLiteral(VORKA_SOURCE_DIR "/data/Importy dat/sest.csv"), system(), dialogs));
    TFTisk window(firm(), &system(), kStred, kSklad, dialogs);
    window.askDefinition = [](const QStringList&) { return std::optional<int>(0); };
    QStringList shown;
    window.showReport = [&shown](const PreparedReport&) { shown << "preview"; };
    window.editTemplate = [&shown](const QString& name) { shown << "edit " + name.toUpper(); };
    // The global flag is saved and put back after the loop so that later tests see its old value.
    const bool editing = Editace_sestav;
    Editace_sestav = true;
    // The supervisor pass runs first, which is why the expected order is the edit and then the
    // preview.
    for (const bool supervisor : {true, false}) {
        window.supervisor = supervisor;
        window.bt_tiskVse->click();
    }
    Editace_sestav = editing;
    EXPECT_EQ(shown, (QStringList{"edit INVENTURA", "preview"}));
}

}  // namespace
