/*
 * Tests the XML export and import of Tobj_pokladna documents on top of CashFixture. SetUp writes
 * invoice VFA-00001 of 1210 and two cash documents, a_ and b_, with fixed GUIDs, then commits
 * them. Each test exports through a short-lived Tobj_pokladna and alters the book with raw SQL. It
 * then calls import, which commits on both sides so that the importer and the later checks see the
 * same data. documents() takes a snapshot without keys, so imports that assign new AIC and CISLO
 * values still compare equal.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CashFixture.h"
#include "money/cash/Tobj_pokladna.h"

namespace {

// Imports match existing documents by these GUIDs; each is 38 characters, the length the last test
// expects of a generated GUID.
const char* const kGuid1 = "{11111111-2222-3333-4444-555555555555}";
const char* const kGuid2 = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

class CashExchangeTest : public CashFixture {
protected:
    void SetUp() override {
        CashFixture::SetUp();
        invoice(QStringLiteral("VFA"), QStringLiteral("00001"), QStringLiteral("1210"));
        // a_ is a positive 1210, split 1000/210 into ZAKL22/DPH22, and its SYMBOL names VFA-00001,
        // so importing it must mark that invoice paid; UCEL holds &, <, > and quotes that the XML
        // export has to escape and the import has to restore.
        a_ = cash("2026-03-05", "1210", "0001",
                  QStringLiteral(", SYMBOL, UCEL, JMENO, DD, ZAKL22, DPH22, GUID, MENA"),
                  QStringLiteral(", 'VFA-00001', 'Tržba & <vratka> \"A\"', 'Odběratel', 'T', 1000, 210, '%1', 'CZK'")
                      .arg(QLatin1String(kGuid1)));
        // b_ is -300 in series VD; desk and centre are passed explicitly only because series comes
        // after them in the parameter list.
        b_ = cash("2026-03-06", "-300", "0001", QStringLiteral(", GUID, DATUM_DPH_KH"),
                  QStringLiteral(", '%1', '2026-03-06'").arg(QLatin1String(kGuid2)), QStringLiteral("KC"), centre(),
                  QStringLiteral("VD"));
        tx->commitRetaining();
    }
    QString file(const char* name) { return dir_.filePath(QString::fromLatin1(name)); }
    // The documents without their keys, in a fixed order.
    QStringList documents() {
        QStringList out;
        db::Query q(firm(), *tx);
        q.setSql(QStringLiteral("select * from POKLADNA order by GUID"));
        q.execute();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QString name = q.fields()[i].name;
                if (name != QLatin1String("AIC") && name != QLatin1String("CISLO"))
                    cells << name + u'=' + Tobj_0::FieldText(q.value(i));
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // Commits first so the importer sees the test's raw SQL changes, and again afterwards so
    // scalar() and documents() see the imported rows; importMode must be set before ImportXMLFile
    // runs.
    XmlImportResult import(const QString& path, const QString& mode) {
        tx->commitRetaining();
        Tobj_pokladna obj(firm(), dialogs);
        obj.importMode = mode;
        const XmlImportResult r = obj.ImportXMLFile(path, dialogs);
        tx->commitRetaining();
        return r;
    }
    // Keys returned by cash(), taken from its static counter plus 100000.
    int a_ = 0, b_ = 0;
    // Per-test directory for the exported and edited XML files.
    QTemporaryDir dir_;
};

// The export matches the golden file; an "IR" import into an empty book gives the documents
// back, and the invoice it settles is paid again.
TEST_F(CashExchangeTest, ExportMatchesTheGoldenFileAndImportReproducesIt) {
    {
        Tobj_pokladna obj(firm(), dialogs);
        ASSERT_TRUE(obj.ExportXML(file("out.xml"), {a_, b_}));
    }
    // VORKA_WRITE_GOLDEN=1 rewrites the golden file.
    const QString goldenPath = QStringLiteral(VORKA_SOURCE_DIR "/tests/money/data/pokladna.xml");
    // QFile::copy does not overwrite an existing file, so the golden file is removed first; the
    // comparison below then passes against the freshly written output.
    if (qEnvironmentVariableIntValue("VORKA_WRITE_GOLDEN") == 1) {
        QFile::remove(goldenPath);
        QFile::copy(file("out.xml"), goldenPath);
    }
    QFile out(file("out.xml")), golden(goldenPath);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Compared byte for byte, so any change in element order, encoding or escaping fails.
    EXPECT_EQ(out.readAll().toStdString(), golden.readAll().toStdString());

    const QStringList before = documents();
    // Empties the book and marks every invoice unpaid, so only the import can restore the
    // documents and the payment.
    run(QStringLiteral("delete from POKLADNA"));
    run(QStringLiteral("update DOKLADY set UHRAZENO_KC = 0, KOMPLETNE_UHRAZENO = 'F'"));
    const XmlImportResult r = import(file("out.xml"), QStringLiteral("IR"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(documents(), before);
    // "1210.00/T" means the full 1210 is paid again and the invoice is complete.
    EXPECT_EQ(paid(QStringLiteral("VFA"), QStringLiteral("00001")), u"1210.00/T");
    // Two distinct CISLO values show that each imported document got its own number.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct CISLO) from POKLADNA")).toInt(), 2);
}

// "IR" replaces the document of a known GUID, "I" alone leaves it; a closed one is not
// replaced, a record without GUID or of an unknown centre refuses the file.
TEST_F(CashExchangeTest, ImportModesAndRefusedFiles) {
    {
        Tobj_pokladna obj(firm(), dialogs);
        ASSERT_TRUE(obj.ExportXML(file("out.xml"), {a_}));
    }
    // The old CISLO is kept to check that the "IR" import reports the change of ID from it.
    const int cislo = scalar(QStringLiteral("select CISLO from POKLADNA where AIC = %1").arg(a_)).toInt();
    run(QStringLiteral("update POKLADNA set UCEL = 'změněno' where AIC = %1").arg(a_));
    // Mode "I" must leave a document whose GUID already exists untouched, so the edited UCEL
    // survives.
    EXPECT_TRUE(import(file("out.xml"), QStringLiteral("I")).ok);
    EXPECT_EQ(scalar(QStringLiteral("select UCEL from POKLADNA where GUID = '%1'").arg(QLatin1String(kGuid1))).toString(),
              u"změněno");
    dialogs.clear();
    EXPECT_TRUE(import(file("out.xml"), QStringLiteral("IR")).ok);
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Změna ID z %1").arg(cislo)));
    // A count of 1 shows that "IR" replaced the document rather than adding one, and UCEL comes
    // back with its special characters intact.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) || '/' || max(UCEL) from POKLADNA where GUID = '%1'")
                         .arg(QLatin1String(kGuid1)))
                  .toString(),
              u"1/Tržba & <vratka> \"A\"");

    // Closes a_, the only document besides b_, so reimporting it must be refused.
    run(QStringLiteral("update POKLADNA set UZAVRENO = 'T', UCEL = 'zaúčtováno' where AIC <> %1").arg(b_));
    // Copies out.xml with one substring replaced (ASCII, via Latin-1) into bad.xml and imports it
    // with "IR"; the unchanged snapshot proves a refused file writes nothing, and the error text
    // is returned for checking.
    const auto refused = [&](const QString& from, const QString& to) {
        QFile in(file("out.xml"));
        in.open(QIODevice::ReadOnly);
        QByteArray text = in.readAll();
        text.replace(from.toLatin1(), to.toLatin1());
        QFile bad(file("bad.xml"));
        bad.open(QIODevice::WriteOnly | QIODevice::Truncate);
        bad.write(text);
        bad.close();
        const QStringList before = documents();
        const XmlImportResult r = import(file("bad.xml"), QStringLiteral("IR"));
        EXPECT_FALSE(r.ok) << from.toStdString();
        EXPECT_EQ(documents(), before);
        return r.error;
    };
    // Empty strings leave the file as exported, and it is refused only because PD-0001 (series PD,
    // number 0001) is closed.
    EXPECT_TRUE(refused({}, {}).contains(QStringLiteral("uzavřený doklad PD-0001")));
    // Reopens everything so each later refusal comes from the edited field alone.
    run(QStringLiteral("update POKLADNA set UZAVRENO = 'F'"));
    EXPECT_TRUE(refused(QString::fromLatin1(kGuid1), QStringLiteral("neni")).contains(QStringLiteral("GUID")));
    EXPECT_TRUE(refused(QStringLiteral("<STRED>001</STRED>"), QStringLiteral("<STRED>XYZ</STRED>"))
                    .contains(QStringLiteral("středisko XYZ")));
    EXPECT_FALSE(refused(QStringLiteral("<UCEL>"), QStringLiteral("<NENI_SLOUPEC>")).isEmpty());
}

// A document without a GUID gets one when it is exported, so its import is idempotent.
TEST_F(CashExchangeTest, ExportGivesAGuidToADocumentWithoutOne) {
    // A third document written without a GUID.
    const int c = cash("2026-03-07", "5", "0002");
    tx->commitRetaining();
    {
        Tobj_pokladna obj(firm(), dialogs);
        ASSERT_TRUE(obj.ExportXML(file("c.xml"), {c}));
    }
    // The export has to store the new GUID on the row itself; 38 characters matches the braced
    // form of kGuid1.
    const QString guid = scalar(QStringLiteral("select GUID from POKLADNA where AIC = %1").arg(c)).toString();
    EXPECT_EQ(guid.size(), 38);
    QFile f(file("c.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(guid.toLatin1()));
    // The "IR" import finds c by that GUID, so the count stays at 3 (a_, b_, c).
    EXPECT_TRUE(import(file("c.xml"), QStringLiteral("IR")).ok);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from POKLADNA")).toInt(), 3);
}

}  // namespace
