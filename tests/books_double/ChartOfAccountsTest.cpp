/*
 * Checks chart-of-accounts handling: account normalisation and the 000.0000 mask in LedgerRules,
 * then Tobj_osnova's lookup, delete, and XML and CSV export and import against the fixture's firm
 * database. The ChartOfAccountsTest fixture writes input files into a temporary directory owned by
 * each test's fixture object. osnovaXml wraps record fragments in the chart's XML root. Each test
 * builds a file, runs one import or export, and compares the OSNOVA table as text before and
 * after, so a refused file must leave the table as it was.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "LedgerFixture.h"
#include "books_double/LedgerRoutines.h"
#include "books_double/LedgerRules.h"
#include "books_double/Tobj_osnova.h"

namespace {

// Each case gives the typed text, what normaliseAccount makes of it, and whether the result fits
// the mask. Three digits gain .0000, seven digits gain a dot after the third, 311.1 is padded to
// 311.1000, and outer spaces are trimmed. Other lengths come back as typed. 3A1 is padded by its
// shape yet fails the mask.
TEST(AccountFormat, NormalisesAsTypedAndChecksTheMask) {
    struct Case {
        const char* typed;
        const char* normalised;
        bool fits;
    };
    const Case cases[] = {
        {"311", "311.0000", true},      {"3110001", "311.0001", true},
        {"311.1", "311.1000", true},    {"311.0001", "311.0001", true},
        {" 602 ", "602.0000", true},    {"31", "31", false},
        {"31100", "31100", false},      {"3A1", "3A1.0000", false},
        {"311.00001", "311.00001", false}, {"31.1", "31.1", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        const QString n = LedgerRules::normaliseAccount(QString::fromLatin1(c.typed));
        EXPECT_EQ(n, QString::fromLatin1(c.normalised)) << c.typed;
        EXPECT_EQ(LedgerRules::fitsAccountMask(n), c.fits) << c.typed;
    }
    RecordingDialogService dialogs;
    // Kontrola_formatu_uctu returns the normalised text even when it fails the mask, and reports
    // the failure through the dialog service.
    EXPECT_EQ(LedgerRoutines::Kontrola_formatu_uctu(QStringLiteral("3A1"), dialogs), "3A1.0000");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Chybný formát čísla účtu !!! 000.0000")});
    // 311.0001 yields its group 311.
    EXPECT_EQ(LedgerRules::synthetic(QStringLiteral("311.0001")), "311");
    EXPECT_TRUE(LedgerRules::isPlaceholder(LedgerRules::missingAccount()));
}

class ChartOfAccountsTest : public LedgerFixture {
protected:
    // Returns the path inside the temporary directory. A file is written only for non-empty
    // content, so an export target can be named without being created.
    QString file(const QString& name, const QByteArray& content = {}) {
        const QString path = dir.filePath(name);
        if (!content.isEmpty()) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(content);
        }
        return path;
    }
    // Wraps record fragments in an XML declaration and the DATA_osnova root, with CRLF line ends.
    static QByteArray osnovaXml(const QByteArray& records) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "<DATA_osnova nazevSW=\"V-ORKA SQL\" verzeData=\"Osnova.v1\">\r\n" +
               records + "</DATA_osnova>\r\n";
    }
    // Created for each test with its fixture object and removed with it.
    QTemporaryDir dir;
};

TEST_F(ChartOfAccountsTest, FindAndDeleteBindTheId) {
    addAccount(QStringLiteral("311.0000"), QStringLiteral("Odběratelé"), QStringLiteral("A"));
    // An id containing a quote and or 1=1: the delete below must remove only this row, so both
    // Find and Smazat must match it as a value.
    addAccount(QStringLiteral("' or 1=1"), QStringLiteral("x"));
    Tobj_osnova osnova(firm(), dialogs);
    // Find matches the stored id exactly; the short form 311 is not normalised into 311.0000 here.
    EXPECT_FALSE(osnova.Find(QStringLiteral("311")));
    ASSERT_TRUE(osnova.Find(QStringLiteral("311.0000")));
    EXPECT_EQ(osnova.master().value(QStringLiteral("NAZEV")).toString(), "Odběratelé");
    ASSERT_TRUE(osnova.Find(QStringLiteral("' or 1=1")));
    // The delete runs in the object's transaction and is committed through it before the table is
    // read back.
    osnova.Smazat();
    osnova.transaction().commit();
    EXPECT_EQ(text(QStringLiteral("select ID from OSNOVA")), "311.0000");
}

TEST_F(ChartOfAccountsTest, XmlModesInsertReplaceAndSkip) {
    addAccount(QStringLiteral("311.0000"), QStringLiteral("Staré"), QStringLiteral("A"));
    // Three records: 311.0000 with a name, a type and POC_MD in comma decimals; 6020001 typed
    // short; and 604 under HLAVICKA instead of MASTER.
    const QByteArray records =
        "  <RECORD ID=\"311.0000\">\r\n      <MASTER>\r\n        <ID>311.0000</ID>\r\n"
        "        <NAZEV>Odběratelé</NAZEV>\r\n        <TYP>A</TYP>\r\n"
        "        <POC_MD>1500,5</POC_MD>\r\n      </MASTER>\r\n  </RECORD>\r\n"
        "  <RECORD ID=\"6020001\">\r\n      <MASTER>\r\n        <ID>6020001</ID>\r\n"
        "        <NAZEV>Tržby</NAZEV>\r\n      </MASTER>\r\n  </RECORD>\r\n"
        "  <RECORD ID=\"604\">\r\n      <HLAVICKA>\r\n        <ID>604</ID>\r\n"
        "      </HLAVICKA>\r\n  </RECORD>\r\n";
    const QString path = file(QStringLiteral("osnova.xml"), osnovaXml(records));
    struct Case {
        const char* mode;
        const char* rows;
    };
    // "I" keeps the existing account; "R" alone only replaces; "IR" does both. The record
    // without MASTER is never stored, and the typed 6020001 is stored normalised.
    const Case cases[] = {
        {"I", "311.0000|Staré|0;602.0001|Tržby|"},
        {"R", "311.0000|Odběratelé|1500,5"},
        {"IR", "311.0000|Odběratelé|1500,5;602.0001|Tržby|"},
    };
    // Every mode starts from the same one-account chart holding the old name Staré.
    for (const Case& c : cases) {
        TestDatabases::exec(firm(), {QStringLiteral("delete from OSNOVA")});
        addAccount(QStringLiteral("311.0000"), QStringLiteral("Staré"), QStringLiteral("A"));
        Tobj_osnova osnova(firm(), dialogs);
        osnova.importMode = QString::fromLatin1(c.mode);
        // Cleared so that the HLAVICKA complaint is checked for each mode separately.
        dialogs.clear();
        EXPECT_TRUE(osnova.ImportXMLFile(path, dialogs).ok) << c.mode;
        EXPECT_EQ(text(QStringLiteral("select ID, NAZEV, POC_MD from OSNOVA order by ID")),
                  QString::fromUtf8(c.rows))
            << c.mode;
        // The record without MASTER is reported in every mode.
        EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("ReadHlavicka není správný název HLAVICKA")));
    }
}

TEST_F(ChartOfAccountsTest, XmlWithAnIdOutsideTheMaskChangesNothing) {
    const QByteArray records =
        "  <RECORD ID=\"311\">\r\n      <MASTER>\r\n        <ID>311</ID>\r\n"
        "      </MASTER>\r\n  </RECORD>\r\n"
        "  <RECORD ID=\"X11\">\r\n      <MASTER>\r\n        <ID>X11</ID>\r\n"
        "      </MASTER>\r\n  </RECORD>\r\n";
    Tobj_osnova osnova(firm(), dialogs);
    const XmlImportResult r =
        osnova.ImportXMLFile(file(QStringLiteral("bad.xml"), osnovaXml(records)), dialogs);
    // One bad id refuses the whole file: 311 alone would fit once normalised, yet nothing is
    // stored.
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("Chybný formát čísla účtu"))) << r.error.toStdString();
    EXPECT_EQ(text(QStringLiteral("select count(*) from OSNOVA")), "0");
    // A file of another table is refused on its root.
    const QByteArray other = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
                             "<DATA_CENIK>\r\n  <RECORD><MASTER><ID>1</ID></MASTER></RECORD>\r\n"
                             "</DATA_CENIK>\r\n";
    EXPECT_FALSE(osnova.ImportXMLFile(file(QStringLiteral("cenik.xml"), other), dialogs).ok);
}

TEST_F(ChartOfAccountsTest, CsvRoundTripKeepsEveryColumnAndExistingAccounts) {
    // The name holds a semicolon, the CSV field separator, which the export must keep inside one
    // field.
    addAccount(QStringLiteral("221.0000"), QStringLiteral("Bankovní účty; hlavní"),
               QStringLiteral("A"), "100000", "0");
    addAccount(QStringLiteral("411.0000"), QStringLiteral("Základní kapitál"), QStringLiteral("P"),
               "0", "100000");
    // Less common columns get values so that the round trip covers them too.
    exec(QStringLiteral("update OSNOVA set ROZ_PL_RAD = 7, KOREKCE = 'T', VYS_ZK_RAD = 3, "
                        "KONC_ZUSTATEK = 12.5 where ID = '221.0000'"));
    const QString all = QStringLiteral("select * from OSNOVA order by ID");
    const QString before = text(all);
    const QString csv = file(QStringLiteral("osnova.csv"));
    {
        Tobj_osnova osnova(firm(), dialogs);
        // Each Tobj_osnova lives in its own block, and the chart is emptied only after the
        // export's object has gone.
        ASSERT_TRUE(osnova.ExportCSV(csv));
    }
    TestDatabases::exec(firm(), {QStringLiteral("delete from OSNOVA")});
    {
        Tobj_osnova osnova(firm(), dialogs);
        // ImportCSV returns the number of accounts added: 2 into the emptied chart.
        EXPECT_EQ(osnova.ImportCSV(csv), 2);
    }
    // Every column of every account reads back exactly as before the export.
    EXPECT_EQ(text(all), before);
    // Again over the same chart: nothing added, a renamed account keeps its name.
    exec(QStringLiteral("update OSNOVA set NAZEV = 'Banka' where ID = '221.0000'"));
    Tobj_osnova osnova(firm(), dialogs);
    // Nothing is added, and an existing account is not overwritten, so its new name Banka stays.
    EXPECT_EQ(osnova.ImportCSV(csv), 0);
    EXPECT_EQ(text(QStringLiteral("select NAZEV from OSNOVA where ID = '221.0000'")), "Banka");
}

TEST_F(ChartOfAccountsTest, CsvWithABadLineAddsNothing) {
    const QString csv = file(
        QStringLiteral("osnova.csv"),
        QByteArray("_CSV9_ID_MASTER;_CSV9_ID;ID;NAZEV;TYP\r\n;;311;Odb\xec" "ratel\xe9;A\r\n"
                   ";;3110001;Odb;A\r\n;;31-1;Chyba;A\r\n"));
    Tobj_osnova osnova(firm(), dialogs);
    // -1 means refused: the bad line also cancels the two good lines before it.
    EXPECT_EQ(osnova.ImportCSV(csv), -1);
    EXPECT_TRUE(dialogs.texts().last().contains(QStringLiteral("řádek 4"))) << dialogs.texts().last().toStdString();
    EXPECT_EQ(text(QStringLiteral("select count(*) from OSNOVA")), "0");
    // An unknown column, BARVA, refuses the file as well.
    const QString unknown = file(QStringLiteral("unknown.csv"),
                                 "_CSV9_ID_MASTER;_CSV9_ID;ID;NAZEV;BARVA\r\n;;311;Odb;modra\r\n");
    EXPECT_EQ(osnova.ImportCSV(unknown), -1);
    const QString good = file(QStringLiteral("good.csv"),
                              QByteArray("_CSV9_ID_MASTER;_CSV9_ID;ID;NAZEV;TYP\r\n"
                                         ";;311;Odb\xec" "ratel\xe9;A\r\n;;3110001;Odb;A\r\n"));
    // The same two lines without the bad one: 311 and 3110001 are stored as 311.0000 and 311.0001.
    EXPECT_EQ(osnova.ImportCSV(good), 2);
    EXPECT_EQ(text(QStringLiteral("select ID, NAZEV from OSNOVA order by ID")),
              "311.0000|Odběratelé;311.0001|Odb");
}

TEST_F(ChartOfAccountsTest, XmlExportImportsBackIntoAnEmptyChart) {
    // Markup characters in the name and a comma-decimal opening must survive XML escaping and
    // reading back.
    addAccount(QStringLiteral("311.0000"), QStringLiteral("Odběratelé <tuzemsko> & EU"),
               QStringLiteral("A"), "10,25", "0");
    addAccount(QStringLiteral("602.0000"), QStringLiteral("Tržby"), QStringLiteral("V"));
    const QString all = QStringLiteral("select * from OSNOVA order by ID");
    const QString before = text(all);
    const QString path = file(QStringLiteral("out.xml"));
    {
        Tobj_osnova osnova(firm(), dialogs);
        // Exports exactly the listed ids.
        ASSERT_TRUE(osnova.ExportXML(path, {QStringLiteral("311.0000"), QStringLiteral("602.0000")}));
    }
    TestDatabases::exec(firm(), {QStringLiteral("delete from OSNOVA")});
    Tobj_osnova osnova(firm(), dialogs);
    EXPECT_TRUE(osnova.ImportXMLFile(path, dialogs).ok);
    // The emptied chart reads back column for column as before.
    EXPECT_EQ(text(all), before);
}

}  // namespace
