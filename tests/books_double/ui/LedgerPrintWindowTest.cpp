/*
 * Tests the double-entry ledger prints: the journal print variants chosen in a selection dialog,
 * the text files that the chart window's turnover prints write, and the statement workbooks. The
 * fixture seeds three chart accounts and three journal rows in the test year. Two rows on symbol
 * VFA-1 net out, and the third, on VFA-2, is booked to account 604, which is not in the chart. The
 * JournalPrintUser ui_ stands in for the print user interface. It records the chosen report code,
 * the row count and the prepared reports, and its choose callback sets options in the selection
 * dialog.
 */
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "books_double/DoubleEntryMenu.h"
#include "books_double/GeneralLedgerPrint.h"
#include "books_double/ui/DoubleEntryWindows.h"
#include "books_double/ui/PeriodEdits.h"
#include "books_double/ui/Tdp_osnova2.h"
#include "books_double/ui/Tf_vyberdeniktisk.h"
#include "core/reports/AuthorDefinitions.h"
#include "core/reports/ui/ReportOutput.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Query.h"
#include "support/FakePath.h"
#include "books_double/DoubleEntryWindowsTest.h"

namespace {

class LedgerPrintWindowTest : public DoubleEntryWindowsTest {
protected:
    void SetUp() override {
        // Dates are built from the test year so every row falls inside the period the prints
        // cover.
        const int y = TestDatabases::year();
        SetUpWith(
            {QStringLiteral("delete from DENIK"), QStringLiteral("delete from OSNOVA"),
             QStringLiteral("delete from DENIK_TISK"),
             QStringLiteral("insert into OSNOVA (ID, NAZEV, POC_MD) values ('221.0000', 'Banka', 100000)"),
             QStringLiteral("insert into OSNOVA (ID, NAZEV) values ('311.0000', 'Odběratelé')"),
             QStringLiteral("insert into OSNOVA (ID, NAZEV) values ('602.0000', 'Tržby')"),
             QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED, SYMBOL) "
                            "values ('%1-03-05', 'VFA-1', 1210, '311.0000', '602.0000', '001', '001', 'VFA-1')").arg(y),
             QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED, SYMBOL) "
                            "values ('%1-03-20', 'B-1', 1210, '221.0000', '311.0000', '001', '001', 'VFA-1')").arg(y),
             QStringLiteral("insert into DENIK (DATUM, CISLO_DOKLADU, CASTKA, UCET_MD, UCET_DAL, STRED, DSTRED, SYMBOL) "
                            "values ('%1-04-02', 'VFA-2', 500, '311.0000', '604.0000', '001', '001', 'VFA-2')").arg(y)});
        // Registers the menu's handlers with the fixture's dispatcher so run() reaches them by
        // item name.
        menu_.registerHandlers(dispatcher_);
    }
    // Copies the named template into a temporary autor folder, renders the report to PDF through
    // ReportOutput, and extracts the layout text with pdftotext; returns an empty string if the
    // template does not load, if no PDF is written (writePdf <= 0), or if the process gives no
    // output.
    static QString pdfText(const PreparedReport& report, const QString& name) {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("autor")));
        QFile::copy(QStringLiteral(VORKA_SOURCE_DIR "/data/PTS/autor/") + name + QStringLiteral(".PTS"),
                    dir.filePath(QStringLiteral("autor/") + name + QStringLiteral(".PTS")));
        RecordingDialogService dialogs;
        ReportOutput out(dir.path(), dialogs);
        const auto tmpl = out.load(name);
        if (!tmpl) return {};
        const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
        if (out.writePdf(report, *tmpl, pdf) <= 0) return {};
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    JournalPrintUser ui_{QStringLiteral("311")};
    // The menu asks for its environment through the lambda at each use rather than capturing it
    // once.
    DoubleEntryMenu menu_{[this] { return menuEnv(); }, ui_, dialogs_};
};

TEST_F(LedgerPrintWindowTest, TheFourJournalPrintsRunOverTheUsersRows) {
    ASSERT_TRUE(AuthorDefinitions::import(QStringLiteral(VORKA_SOURCE_DIR "/data/Importy dat/sest.csv"),
                                          system(), dialogs_));
    // Standard, no groups: every row of 311 in the year.
    ASSERT_EQ(run("mnu_u2_tiskdeniku"), MenuDispatcher::Outcome::Ran);
    EXPECT_EQ(ui_.code, "DENIK2T");
    // All three journal rows touch 311, on the MD side for VFA-1 and VFA-2 and on the DAL side for
    // B-1; the MD total is 1210 + 500 = 1 710,00.
    EXPECT_EQ(ui_.rows, 3);
    ASSERT_EQ(ui_.reports.size(), 1);
    EXPECT_TRUE(ui_.reports.last().description.startsWith(QStringLiteral("V-ORKA SQL: ")))
        << ui_.reports.last().description.toStdString();
    QString text = pdfText(ui_.reports.last(), QStringLiteral("DENIK2T"));
    EXPECT_TRUE(text.contains(QStringLiteral("Účet : 311.0000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("602.0000")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 710,00"))) << text.toStdString();  // MD total

    // Grouped by symbol: a group per symbol with its sums.
    ui_.choose = [](Tf_vyberdeniktisk& d) { d.rg_group->button(1)->setChecked(true); };
    run("mnu_u2_tiskdeniku");
    EXPECT_EQ(ui_.code, "DENIK2TG");
    text = pdfText(ui_.reports.last(), QStringLiteral("DENIK2TG"));
    EXPECT_TRUE(text.contains(QStringLiteral("Skupina VFA-2"))) << text.toStdString();
    // Each symbol group prints its balance; VFA-1's 1210 MD and 1210 DAL net to 0,00.
    EXPECT_TRUE(text.contains(QStringLiteral("Zůstatek 0,00")));

    // Saldokonto of open symbols only: VFA-1 is settled, VFA-2 stays.
    ui_.choose = [](Tf_vyberdeniktisk& d) {
        d.rg_typ_sestavy->button(0)->setChecked(true);
        // The type change is followed by a direct call of the dialog's click handler, as a user's
        // click would run it, before the saldo option is set.
        d.rg_typ_sestavyClick();
        d.rg_saldo_typ->button(1)->setChecked(true);
    };
    run("mnu_u2_tiskdeniku");
    EXPECT_EQ(ui_.code, "DENIKS");
    // Only the row on VFA-2 remains once settled symbols are left out.
    EXPECT_EQ(ui_.rows, 1);
    text = pdfText(ui_.reports.last(), QStringLiteral("DENIKS"));
    EXPECT_TRUE(text.contains(QStringLiteral("Symbol VFA-2"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Symbol VFA-1")));

    ui_.choose = [](Tf_vyberdeniktisk& d) {
        d.rg_typ_sestavy->button(0)->setChecked(true);
        // The detailed saldo lists the symbols with their rows, so VFA-1 and its payment B-1
        // appear.
        d.chb_detailni_saldo->setChecked(true);
    };
    run("mnu_u2_tiskdeniku");
    EXPECT_EQ(ui_.code, "DENIKSD");
    text = pdfText(ui_.reports.last(), QStringLiteral("DENIKSD"));
    EXPECT_TRUE(text.contains(QStringLiteral("Symbol VFA-1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("B-1")));
}

// "Editovat tiskové sestavy" on and a supervisor: the report's template opens in the desktop's
// editor (the user's copy made from "autor"), then the preview follows; else only the preview.
TEST_F(LedgerPrintWindowTest, ReportEditingOpensTheTemplateForASupervisorThenThePreview) {
    ASSERT_TRUE(AuthorDefinitions::import(QStringLiteral(VORKA_SOURCE_DIR "/data/Importy dat/sest.csv"),
                                          system(), dialogs_));
    QTemporaryDir pts;
    QDir().mkpath(pts.filePath(QStringLiteral("autor")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORKA_SOURCE_DIR "/data/PTS/autor/DENIK2T.PTS"),
                            pts.filePath(QStringLiteral("autor/DENIK2T.PTS"))));
    // These are globals, saved here and restored after the loop so later tests see their former
    // values.
    const QString ptsBefore = Akt_program.ptsdir;
    const bool editingBefore = Editace_sestav;
    Akt_program.ptsdir = pts.path();
    const struct {
        bool editing, supervisor, opened;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        // FakePath puts a recording xdg-open on the path, so the test can read which file would
        // have been opened.
        FakePath path;
        path.add(QStringLiteral("xdg-open"));
        Editace_sestav = c.editing;
        ui_.reports.clear();
        ui_.choose = [&c](Tf_vyberdeniktisk& d) { d.supervisor = c.supervisor; };
        run("mnu_u2_tiskdeniku");
        EXPECT_EQ(path.output(QStringLiteral("xdg-open")),
                  c.opened ? pts.filePath(QStringLiteral("DENIK2T.PTS")) + u'\n' : QString())
            << c.editing << c.supervisor;
        EXPECT_EQ(ui_.reports.size(), 1) << c.editing << c.supervisor;
    }
    Akt_program.ptsdir = ptsBefore;
    Editace_sestav = editingBefore;
}

TEST_F(LedgerPrintWindowTest, TheChartsTurnoverPrintsWriteTheirFilesInDump) {
    ASSERT_EQ(run("mnu_u2_osnova"), MenuDispatcher::Outcome::Ran);
    auto* osnova = qobject_cast<Tdp_osnova2*>(opener_->window(QStringLiteral("OSNOVA")));
    ASSERT_NE(osnova, nullptr);
    QTemporaryDir dump;
    // Output folder, period question and file viewer are replaced so the prints run without
    // dialogs and report the file they produced.
    osnova->dumpDir = dump.path();
    const int y = TestDatabases::year();
    osnova->askPeriod = [y] { return std::optional(std::pair{QDate(y, 1, 1), QDate(y, 12, 31)}); };
    QString shown;
    osnova->showFile = [&](const QString& f) { shown = f; };
    auto trigger = [&](const QString& caption) {
        for (QAction* a : osnova->functionsMenu()->actions())
            if (a->text() == caption) a->trigger();
    };
    trigger(QStringLiteral("Tisk kompletní hlavní knihy"));
    EXPECT_EQ(shown, QDir(dump.path()).filePath(QStringLiteral("Kompletní hlavní kniha.txt")));
    QFile f(shown);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // Lines are split on CRLF, the line ending the file is written with.
    EXPECT_EQ(lines.first(), "KOMPLETNÍ HLAVNÍ KNIHA ");
    // 604 is booked but not in the chart: it is named, not left out.
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "POZOR!  v osnově nebyl nalezen účet číslo 604.0000  CHYBA UCTO2:Tisk_obratu_uctu1")));
    EXPECT_TRUE(lines.contains(GeneralLedgerPrint::balanceLine(Decimal::fromInt(101210))));

    // Row 1 of the chart list is 311.0000, after 221.0000.
    osnova->setCurrentRow(1);  // 311.0000
    trigger(QStringLiteral("Tisk obratů analytického účtu"));
    EXPECT_EQ(QFileInfo(shown).fileName(), "Obraty účtu 311.0000.txt");
    trigger(QStringLiteral("Tisk obratů syntetického účtu"));
    // The synthetic print differs from the analytic one only by the S in its file name.
    EXPECT_EQ(QFileInfo(shown).fileName(), "Obraty účtu S 311.0000.txt");
    // Running the prints leaves the current row where it was.
    EXPECT_EQ(osnova->currentValue(QStringLiteral("ID")), "311.0000");
}

TEST_F(LedgerPrintWindowTest, TheStatementsAreWorkbooksInTheirFolder) {
    QTemporaryDir out;
    menu_.setStatementTemplateFolder(QStringLiteral(VORKA_SOURCE_DIR "/data/matrice_ucto"));
    menu_.setStatementFolder(out.filePath(QStringLiteral("V-ORKA/Uzávěrky")));
    // "Hotovo" names the workbook and its folder.
    const QString folder = out.filePath(QStringLiteral("V-ORKA/Uzávěrky"));
    for (const char* item : {"Vsledovka1", "Vsledovkav10001", "Rozvaha1", "Rozvahav10001"}) {
        dialogs_.clear();
        EXPECT_EQ(run(item), MenuDispatcher::Outcome::Ran) << item;
        // Items starting with V write the income statement workbook, the others the balance sheet.
        const QString file = item[0] == 'V' ? QStringLiteral("vysledovka.xlsx")
                                            : QStringLiteral("rozvaha.xlsx");
        EXPECT_EQ(dialogs_.texts(),
                  QStringList{QStringLiteral("Hotovo\nSoubor: ") + file +
                              QStringLiteral("\nSložka: ") + folder})
            << item;
    }
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("V-ORKA/Uzávěrky/vysledovka.xlsx"))));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("V-ORKA/Uzávěrky/rozvaha.xlsx"))));

    // No template: said, and no workbook of the rows another run left in the table, no "Hotovo".
    menu_.setStatementTemplateFolder(out.filePath(QStringLiteral("none")));
    QFile::remove(out.filePath(QStringLiteral("V-ORKA/Uzávěrky/rozvaha.xlsx")));
    dialogs_.clear();
    run("Rozvaha1");
    EXPECT_EQ(dialogs_.texts(),
              QStringList{QStringLiteral("neexistuje ") + out.filePath(QStringLiteral("none/rozvaha_plna.csv"))});
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("V-ORKA/Uzávěrky/rozvaha.xlsx"))));
}

}  // namespace
