/*
 * Tests the address-book object against the firm database. It covers finding a partner by cost
 * centre and ID and counting the documents that name it, exporting the book to CSV and importing
 * it back, and refusing a file with a bad line. Each test starts from two partners: P1 with a
 * date, a decimal and two-line notes, and P2. One document names P1 as the invoiced firm. Dialogs
 * are recorded instead of shown, so tests can read their texts.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/textcodec/TextCodec.h"
#include "shell/masterdata/Committed.h"
#include "shell/masterdata/Tobj_adresar.h"
#include "support/RecordingDialogService.h"
#include "support/SharedDatabasesTest.h"

namespace {

class Tobj_adresarTest : public SharedDatabasesTest {
protected:
    void SetUp() override {
        // Both tables are emptied first, so every test sees exactly these two partners and one
        // document.
        TestDatabases::exec(
            firm(),
            {QStringLiteral("delete from ADRESAR"), QStringLiteral("delete from DOKLADY"),
             QStringLiteral("insert into ADRESAR (ID, STRED, NAZEV, POSL_KONTAKT, "
                            "KOEFICIENT_CENOVE_HLADINY, POZNAMKY) values ('P1', '001', "
                            "'Novák; syn', '5.3.2026', 1.25, 'řádek 1\nřádek 2')"),
             QStringLiteral(
                 "insert into ADRESAR (ID, STRED, NAZEV) values ('P2', '002', 'Dvořák')"),
             QStringLiteral("insert into DOKLADY (STRED, DOKLAD_TYP, CISLO_DOKLADU, ROK, FIRMA_ID, "
                            "FAKT_FIRMA_ID) values ('002', 'VFA', '1', 2026, 'X', 'P1')")});
    }
    // The condition is pasted into the query text as is. The default matches every row.
    int count(const QString& where = QStringLiteral("1 = 1")) {
        return committedValue(firm(), QStringLiteral("select count(*) from ADRESAR where ") + where)
            .toInt();
    }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    RecordingDialogService dialogs;
};

TEST_F(Tobj_adresarTest, FindsAPartnerAndCountsItsDocuments) {
    Tobj_adresar a(firm(), dialogs);
    // P1 lives under centre 001, so looking it up under 002 fails: a partner is keyed by centre
    // and ID together.
    EXPECT_FALSE(a.Find(QStringLiteral("002"), QStringLiteral("P1")));
    ASSERT_TRUE(a.Find(QStringLiteral("001"), QStringLiteral("P1")));
    EXPECT_EQ(a.Get_Pocet_dokladu(), 1);  // named as the invoiced partner
    EXPECT_TRUE(a.Find(QStringLiteral("002"), QStringLiteral("P2")));
    EXPECT_EQ(a.Get_Pocet_dokladu(), 0);
}

TEST_F(Tobj_adresarTest, ExportAndImportRecreateTheAddressBookOnce) {
    Tobj_adresar a(firm(), dialogs);
    ASSERT_TRUE(a.ExportCSV(file("adresar.csv")));
    TestDatabases::exec(firm(), {QStringLiteral("delete from ADRESAR")});
    Tobj_adresar b(firm(), dialogs);
    // After a round trip through the file, the checked row still has the date (5.3.2026 read back
    // as 2026-03-05), the decimal 1.25, the semicolon inside the name and the line break in the
    // notes.
    EXPECT_EQ(b.ImportCSV(file("adresar.csv")), 2);
    EXPECT_EQ(count(QStringLiteral("ID = 'P1' and NAZEV = 'Novák; syn' and POSL_KONTAKT = "
                                   "'2026-03-05' and KOEFICIENT_CENOVE_HLADINY = 1.25 and "
                                   "POZNAMKY = 'řádek 1' || ascii_char(10) || 'řádek 2'")),
              1);
    Tobj_adresar c(firm(), dialogs);
    // Both keys already exist, so a second import adds nothing and raises no dialog.
    EXPECT_EQ(c.ImportCSV(file("adresar.csv")), 0);
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(Tobj_adresarTest, ABadLineImportsNothingAndIsNamed) {
    const struct {
        QString line;
        const char* says;
    } cases[] = {
        {QStringLiteral(";;P3;001;31.2.2026;Špatné datum"),
         "řádek 3 (STRED=001, ID=P3): POSL_KONTAKT"},
        {QStringLiteral(";;P3;001;1.1.2026;") + QString(91, u'x'), "NAZEV má nejvýše 90 znaků"},
        {QStringLiteral(";;P3;001;1.1.2026;Ok;navic"), "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        QFile f(file("bad.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QString text = QStringLiteral(
                                 "_CSV9_ID_MASTER;_CSV9_ID;ID;STRED;POSL_KONTAKT;NAZEV\r\n"
                                 ";;P4;001;1.1.2026;Dobrý\r\n") +
                             c.line + QStringLiteral("\r\n");
        f.write(TextCodec::encode(text, CodePage::Windows1250));
        f.close();
        dialogs.clear();
        Tobj_adresar a(firm(), dialogs);
        if (QByteArray(c.says) == "ok") {  // fields beyond the header are not data fields
            EXPECT_EQ(a.ImportCSV(file("bad.csv")), 2);
            continue;
        }
        // A bad line makes the import return -1. It shows one message naming the line, centre, ID
        // and field, and writes neither P3 nor P4.
        EXPECT_EQ(a.ImportCSV(file("bad.csv")), -1);
        ASSERT_EQ(dialogs.texts().size(), 1);
        EXPECT_TRUE(dialogs.texts().first().contains(QString::fromUtf8(c.says)))
            << dialogs.texts().first().toStdString();
        EXPECT_EQ(count(QStringLiteral("ID in ('P3', 'P4')")), 0);
    }
}

}  // namespace
