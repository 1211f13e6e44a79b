/*
 * Exercises Tobj_predkontace, the posting-template object, over templates kept as a header in
 * VZTAH and numbered rows in DVZTAH. It covers finding and deleting a template, XML export and
 * import in the default, "I" and "IR" modes, refusing or skipping faulty XML records, and the
 * paired header/detail CSV export and import. The fixture seeds both tables with direct inserts
 * and writes input files into a temporary directory. It compares the tables before and after
 * through one text snapshot of both. Several tests scope the object in a block, so each export or
 * import gets its own instance.
 */
#include <QFile>
#include <QTemporaryDir>

#include "LedgerFixture.h"
#include "books_double/Tobj_predkontace.h"

namespace {

class PostingTemplatesTest : public LedgerFixture {
protected:
    // Each row string is split on single spaces into item code, debit account, credit account and
    // coefficient, so none of these may hold a space; the name goes in whole through its own
    // argument. "Z2 311.0000 602.0000 100" becomes POLOZKA Z2, UCET_MD 311.0000, UCET_DAL
    // 602.0000, KOEF 100 with PORADI 1. An empty list stores the header only.
    static void addTemplate(const QString& id, const QString& name,
                            const QStringList& rows /* "POLOZKA MD DAL KOEF" */) {
        exec(QStringLiteral("insert into VZTAH (ID, NAZEV, TYP_VFA) values (:ID, :N, 'T')"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("N"), name}});
        // Pre-incremented below, so rows are numbered 1, 2, 3 in the order given.
        int poradi = 0;
        for (const QString& r : rows) {
            const QStringList f = r.split(u' ');
            exec(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF, "
                                "VARUCET_MD, VARUCET_DAL) values (:ID, :P, :POL, :MD, :DAL, :K, "
                                "'F', 'F')"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("P"), ++poradi},
                  {QStringLiteral("POL"), f[0]},
                  {QStringLiteral("MD"), f[1]},
                  {QStringLiteral("DAL"), f[2]},
                  {QStringLiteral("K"), *Decimal::parse(f[3])}});
        }
    }
    // Writes only when there is content, so a call without content just names a path in the
    // temporary directory for an export to create.
    QString file(const QString& name, const QByteArray& content = {}) {
        const QString path = dir.filePath(name);
        if (!content.isEmpty()) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(content);
        }
        return path;
    }
    // Headers, a slash, then rows ordered by ID and PORADI; columns are joined by "|" and rows by
    // ";". Two empty tables therefore read "/", and a null column reads empty.
    static QString templates() {
        return text(QStringLiteral("select ID, NAZEV from VZTAH order by ID")) + u'/' +
               text(QStringLiteral(
                   "select ID, PORADI, POLOZKA, UCET_MD, UCET_DAL, KOEF from DVZTAH order by ID, "
                   "PORADI"));
    }
    QTemporaryDir dir;
};

TEST_F(PostingTemplatesTest, FindOpensTheRowsInOrder) {
    addTemplate(QStringLiteral("VFA"), QStringLiteral("Vydané"),
                {QStringLiteral("Z2 311.0000 602.0000 100"), QStringLiteral("D2 311.0000 343.0000 100"),
                 QStringLiteral("ZA 311.0000 648.0000 50")});
    Tobj_predkontace p(firm(), dialogs);
    // A missing ID gives false and leaves the detail without a current row.
    EXPECT_FALSE(p.Find(QStringLiteral("PFA")));
    EXPECT_FALSE(p.detail().hasRow());
    ASSERT_TRUE(p.Find(QStringLiteral("VFA")));
    QStringList codes;
    // hasRow starts the walk and next() moves on, returning false after the last row; the codes
    // must come back in PORADI order.
    for (bool row = p.detail().hasRow(); row; row = p.detail().next())
        codes << p.detail().value(QStringLiteral("POLOZKA")).toString();
    EXPECT_EQ(codes, (QStringList{"Z2", "D2", "ZA"}));
    // The deletion runs in the object's transaction, which is committed before the snapshot; "/"
    // means the header and all three rows are gone.
    p.Smazat();
    p.transaction().commit();
    EXPECT_EQ(templates(), "/");
}

TEST_F(PostingTemplatesTest, XmlRoundTripAndModes) {
    addTemplate(QStringLiteral("VFA"), QStringLiteral("Vydané faktury"),
                {QStringLiteral("Z2 311.0000 602.0000 100"), QStringLiteral("D2 311.0000 343.0000 100")});
    addTemplate(QStringLiteral("PFA"), QStringLiteral("Přijaté"), {QStringLiteral("CS 504.0000 321.0000 100")});
    const QString before = templates();
    const QString path = file(QStringLiteral("p.xml"));
    {
        Tobj_predkontace p(firm(), dialogs);
        ASSERT_TRUE(p.ExportXML(path, {QStringLiteral("PFA"), QStringLiteral("VFA")}));
    }
    // Into an empty firm: everything back.
    TestDatabases::exec(firm(), {QStringLiteral("delete from VZTAH"), QStringLiteral("delete from DVZTAH")});
    {
        Tobj_predkontace p(firm(), dialogs);
        // The default mode into empty tables restores both templates with all their rows, so the
        // snapshot matches the one taken before export.
        EXPECT_TRUE(p.ImportXMLFile(path, dialogs).ok);
    }
    EXPECT_EQ(templates(), before);
    // "I" over changed templates keeps them; "IR" replaces header and all rows.
    exec(QStringLiteral("update VZTAH set NAZEV = 'jiný' where ID = 'VFA'"));
    // Row 9 exists only in the database, not in the exported file: "I" must keep it and "IR" must
    // drop it.
    exec(QStringLiteral("insert into DVZTAH (ID, PORADI, POLOZKA) values ('VFA', 9, 'CB')"));
    const QString changed = templates();
    {
        Tobj_predkontace p(firm(), dialogs);
        p.importMode = QStringLiteral("I");
        EXPECT_TRUE(p.ImportXMLFile(path, dialogs).ok);
    }
    EXPECT_EQ(templates(), changed);
    {
        Tobj_predkontace p(firm(), dialogs);
        p.importMode = QStringLiteral("IR");
        EXPECT_TRUE(p.ImportXMLFile(path, dialogs).ok);
    }
    // After "IR" the name is back and row 9 CB is gone, giving exactly the exported state.
    EXPECT_EQ(templates(), before);
}

TEST_F(PostingTemplatesTest, AFailingRecordLosesNoTemplateAndStrangeElementsSkipTheRecord) {
    addTemplate(QStringLiteral("VFA"), QStringLiteral("Vydané"), {QStringLiteral("Z2 311.0000 602.0000 100")});
    const QString before = templates();
    // Prolog and root element shared by both files below; each file adds its RECORD elements and
    // closes the root.
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n"
        "<DATA_PREDKONTACE nazevSW=\"V-ORKA SQL\" verzeData=\"Predkontace.v1\">\r\n";
    // The replacement of VFA has a row with an unknown column: the file is refused whole and
    // VFA stays as it was (it was deleted first before).
    const QByteArray bad = head +
        "<RECORD ID=\"VFA\"><MASTER><ID>VFA</ID><NAZEV>Nové</NAZEV></MASTER><DETAIL>"
        "<POLOZKA><ID>VFA</ID><PORADI>1</PORADI><BARVA>x</BARVA></POLOZKA></DETAIL></RECORD>\r\n"
        "</DATA_PREDKONTACE>\r\n";
    Tobj_predkontace p(firm(), dialogs);
    p.importMode = QStringLiteral("IR");
    // The unknown BARVA element in a row makes the whole import fail, and under "IR" VFA's header
    // and row must still be as before.
    EXPECT_FALSE(p.ImportXMLFile(file(QStringLiteral("bad.xml"), bad), dialogs).ok);
    EXPECT_EQ(templates(), before);
    // A record whose parts are not MASTER and DETAIL is skipped with its message; rows of a
    // record take the header's ID whatever they carry.
    const QByteArray odd = head +
        "<RECORD ID=\"PFA\"><HLAVA><ID>PFA</ID></HLAVA></RECORD>\r\n"
        "<RECORD ID=\"DVF\"><MASTER><ID>DVF</ID></MASTER><RADKY><POLOZKA><PORADI>1</PORADI>"
        "</POLOZKA></RADKY></RECORD>\r\n"
        "<RECORD ID=\"PRO\"><MASTER><ID>PRO</ID></MASTER><DETAIL><POLOZKA><ID>XXX</ID>"
        "<PORADI>1</PORADI><POLOZKA>CS</POLOZKA></POLOZKA></DETAIL></RECORD>\r\n"
        "</DATA_PREDKONTACE>\r\n";
    // Cleared so the messages compared below come only from this import.
    dialogs.clear();
    EXPECT_TRUE(p.ImportXMLFile(file(QStringLiteral("odd.xml"), odd), dialogs).ok);
    // PFA holds HLAVA instead of MASTER and DVF holds RADKY instead of DETAIL; each gives one
    // message naming the reader and the element, while the import still returns ok.
    EXPECT_EQ(dialogs.texts().mid(0, 2),
              (QStringList{QStringLiteral("ReadHlavicka není správný název HLAVA"),
                           QStringLiteral("ReadSpecifikace není správný název RADKY")}));
    // PRO's row carries ID XXX yet is stored under PRO; the inner POLOZKA element supplies the
    // item code CS.
    EXPECT_EQ(text(QStringLiteral("select ID, PORADI, POLOZKA from DVZTAH where ID <> 'VFA'")),
              "PRO|1|CS");
    // Neither PFA nor DVF got a header, DVF even though its MASTER was valid.
    EXPECT_EQ(text(QStringLiteral("select ID from VZTAH order by ID")), "PRO;VFA");
}

TEST_F(PostingTemplatesTest, CsvPairRoundTripLinksRowsByTheHeaderLine) {
    // The name holds a semicolon, PFA's coefficient uses a decimal comma and PRAZDNA has no rows,
    // so the round trip covers a separator inside a field, decimals and an empty detail.
    addTemplate(QStringLiteral("VFA"), QStringLiteral("Vydané; tuzemsko"),
                {QStringLiteral("Z2 311.0000 602.0000 100"), QStringLiteral("D2 311.0000 343.0000 100")});
    addTemplate(QStringLiteral("PFA"), QStringLiteral("Přijaté"), {QStringLiteral("CS 504.0000 321.0000 50,5")});
    addTemplate(QStringLiteral("PRAZDNA"), QStringLiteral("Bez řádků"), {});
    const QString before = templates();
    const QString h = file(QStringLiteral("predkontace.csv")),
                  r = file(QStringLiteral("predkontace_detail.csv"));
    {
        Tobj_predkontace p(firm(), dialogs);
        ASSERT_TRUE(p.ExportCSV(h, r));
    }
    {
        Tobj_predkontace p(firm(), dialogs);
        // ImportCSV returns the count of templates added; all three already exist, so it returns 0
        // and the tables stay unchanged.
        EXPECT_EQ(p.ImportCSV(h, r), 0);  // all present: nothing added
    }
    EXPECT_EQ(templates(), before);
    TestDatabases::exec(firm(), {QStringLiteral("delete from VZTAH"), QStringLiteral("delete from DVZTAH")});
    {
        Tobj_predkontace p(firm(), dialogs);
        // After both tables are emptied all three come back, PRAZDNA with no rows.
        EXPECT_EQ(p.ImportCSV(h, r), 3);
    }
    EXPECT_EQ(templates(), before);
}

// Hand-written pair: header lines are keyed by _CSV9_ID {A}1 and {A}2, and detail lines link
// through _CSV9_ID_MASTER. The two {A}1 lines say ID STARA but land under VFA. The {A}9 line has
// no header and is dropped. Columns absent from the file stay empty.
TEST_F(PostingTemplatesTest, CsvRowsTakeTheHeadersIdAndOrphansAddNothing) {
    const QString h = file(QStringLiteral("h.csv"),
                           "_CSV9_ID_MASTER;_CSV9_ID;ID;NAZEV\r\n;{A}1;VFA;Vydane\r\n"
                           ";{A}2;PFA;Prijate\r\n");
    const QString r = file(QStringLiteral("r.csv"),
                           "_CSV9_ID_MASTER;_CSV9_ID;ID;PORADI;POLOZKA\r\n"
                           "{A}1;;STARA;1;Z2\r\n{A}1;;STARA;2;D2\r\n{A}9;;VFA;3;CS\r\n");
    Tobj_predkontace p(firm(), dialogs);
    // Two headers added, VFA and PFA.
    EXPECT_EQ(p.ImportCSV(h, r), 2);
    EXPECT_EQ(templates(), "PFA|Prijate;VFA|Vydane/VFA|1|Z2|||;VFA|2|D2|||");
}

}  // namespace
