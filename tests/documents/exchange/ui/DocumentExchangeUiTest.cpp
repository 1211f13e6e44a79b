/*
 * Tests document exchange as a user reaches it: marked invoices are exported from the list
 * window's XML item, and document files are imported back through the main menu dispatcher. The
 * fixture points HOME and XDG_CONFIG_HOME at the temporary folder, so exports land under its
 * home/Desktop, and it records every dialog text; TearDown restores both variables and the dialog
 * service. The import tests set the global DM1 to a data module connected to the firm database
 * before dispatching and clear it afterwards.
 */
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QItemSelectionModel>
#include <QTableView>

#include <gtest/gtest.h>

#include "../ExchangeFixture.h"
#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/TSyI.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "documents/exchange/ui/DocumentExchangeMenu.h"
#include "documents/ui/TDP_doklady2.h"
#include "platform/textcodec/TextCodec.h"
#include "shell/mainwindow/MenuDispatcher.h"

namespace {

// The list's export item and the main menu's import items, as a user reaches them.
class DocumentExchangeUiTest : public ExchangeFixture {
protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        TestDatabases::exec(firm(), {"delete from SYSTEMINFO_F"});
        counters.SetDatabase(firm());
        catalogue.InitDataViews(centre(), "0");
        Akt_program.rok = "2026";
        // The old values are kept so TearDown puts them back; exportedFiles looks only under this
        // temporary home.
        oldHome = qgetenv("HOME");
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", dir.filePath("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("home/.config").toUtf8());
        DialogService::setInstance(&dialogs);
    }
    void TearDown() override {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        DialogService::setInstance(nullptr);
        ExchangeFixture::TearDown();
    }
    // Builds the list window for one document kind with user 3 and shows it; the caller owns it.
    std::unique_ptr<TDP_doklady2> window(const QString& kind) {
        ListWindowEnv e;
        e.firm = &firm();
        e.system = &system();
        e.tx = tx.get();
        e.counters = &counters;
        e.userId = "3";
        e.userName = "Novák";
        e.costCentre = centre();
        auto w = std::make_unique<TDP_doklady2>(e, catalogue.Datapohled(kind));
        w->show();
        return w;
    }
    // Values are trimmed before comparing, and -1 means the number is not in the model.
    int rowOf(TDP_doklady2& w, const QString& number) {
        for (int r = 0; r < w.logic().model().rowCount(); ++r)
            if (w.logic().model().value(r, "CISLO_DOKLADU").trimmed() == number) return r;
        return -1;
    }
    QStringList exportedFiles() {
        QStringList files;
        QDirIterator it(dir.filePath("home/Desktop/V-ORKA/Exporty dokladů"), {"*.xml"});
        while (it.hasNext()) files << it.next();
        return files;
    }

    QByteArray oldHome, oldConfig;
    TSyI counters{dialogs};
    DataViewCatalogue catalogue;
};

TEST_F(DocumentExchangeUiTest, ExportOfMarkedInvoicesThenImportFromTheMainMenuRestoresThem) {
    addInvoices();
    unpaid();
    run("update DOKLADY set UZAVRENO = 'F'");  // only a supervisor replaces closed ones
    commit();
    // The table snapshot before the export; the test's last check compares it with the tables
    // after the import.
    const QStringList before = tables();
    auto w = window("VFA");
    ASSERT_GE(w->logic().model().rowCount(), 3);
    // Marked in the order 00003, 00001, 00002: the file keeps that order.
    for (const char* number : {"00003", "00001", "00002"})
        w->grid()->selectionModel()->select(
            w->logic().model().index(rowOf(*w, number), 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Should write exactly one file, whose name ends in " doklady VFA.xml", and report its path in
    // a dialog.
    w->exportXmlItem()->trigger();
    const QStringList files = exportedFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().endsWith(" doklady VFA.xml"));
    EXPECT_EQ(dialogs.texts().last(), "Soubor byl uložen do souboru " + files.first());
    // The export is Windows-1250; decoding it as UTF-8 would break the Czech text.
    const QString text = TextCodec::decode(readBytes(files.first()), CodePage::Windows1250);
    EXPECT_LT(text.indexOf("CISLO_DOKLADU=\"00003\""), text.indexOf("CISLO_DOKLADU=\"00001\""));
    EXPECT_LT(text.indexOf("CISLO_DOKLADU=\"00001\""), text.indexOf("CISLO_DOKLADU=\"00002\""));
    w.reset();
    commit();

    // Delete one, edit another, then "Import dokladů XML".
    run("delete from POHYB where CISLO_DOKLADU = '00001' and DOKLAD_TYP = 'VFA'");
    run("delete from DOKLADY where CISLO_DOKLADU = '00001' and DOKLAD_TYP = 'VFA'");
    run("update DOKLADY set NAZEV = 'Jiný' where CISLO_DOKLADU = '00003'");
    commit();
    // The import runs through DM1, so it points at a module on the firm database only for the
    // dispatch.
    TDM1 dm;
    dm.Database_firma.connect(dbs().firmParams());
    DM1 = &dm;
    MenuDispatcher dispatcher(dialogs);
    // The file picker answers with the exported file.
    RegisterDocumentExchange(dispatcher, [&] { return files.first(); });
    const MenuAccess access{true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, false};
    EXPECT_EQ(dispatcher.dispatch("Importdoklad1", access), MenuDispatcher::Outcome::Ran);
    DM1 = nullptr;
    EXPECT_EQ(dialogs.texts().last().toStdString(),
              QStringLiteral("Soubor %1 byl zpracován").arg(files.first()).toStdString());
    // Equal tables mean the import brought back the deleted 00001 and the old NAZEV of 00003.
    EXPECT_EQ(rowsText(tables()), rowsText(before));
}

TEST_F(DocumentExchangeUiTest, CsvImportOfTheMainMenuEndsWithHotovoOnlyWhenDone) {
    TDM1 dm;
    dm.Database_firma.connect(dbs().firmParams());
    DM1 = &dm;
    MenuDispatcher dispatcher(dialogs);
    // The CSV import asks for no file here and reads from the current folder, so the picker
    // returns nothing.
    RegisterDocumentExchange(dispatcher, [] { return QString(); });
    const MenuAccess access{true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", false, false};
    const QString old = QDir::currentPath();
    // The missing-file message names this folder, which the check below compares with.
    QDir::setCurrent(dir.path());
    // No files: the message of the missing file and no "Hotovo".
    EXPECT_EQ(dispatcher.dispatch("ImportdokladCSVZIP1", access), MenuDispatcher::Outcome::Ran);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().endsWith(
        QStringLiteral(" nebyl nalezen ve složce ") + QDir::toNativeSeparators(QDir::currentPath())));
    dialogs.clear();
    // The header row has an empty master id and the id A1; the line file links its row B1 to A1
    // through _CSV9_ID_MASTER.
    writeBytes(
        "_CSV9_ID_MASTER;_CSV9_ID;STRED;DOKLAD_TYP;CISLO_DOKLADU;ROK\r\n;A1;001;PS;00077;2026\r\n",
        "doklady.csv");
    writeBytes("_CSV9_ID_MASTER;_CSV9_ID;PORADI;TEXT\r\nA1;B1;1;x\r\n", "doklady_specifikace.csv");
    EXPECT_EQ(dispatcher.dispatch("ImportdokladCSVZIP1", access), MenuDispatcher::Outcome::Ran);
    // The current folder and DM1 are restored before the last checks, so a failed check does not
    // leave them changed.
    QDir::setCurrent(old);
    DM1 = nullptr;
    EXPECT_EQ(dialogs.texts(), QStringList{"Hotovo"});
    EXPECT_EQ(scalar("select count(*) from POHYB where DOKLAD_TYP = 'PS' and CISLO_DOKLADU = "
                     "'00077'")
                  .toInt(),
              1);
}

}  // namespace
