/*
 * Exercises Tobj_0's XML record export and import through a small subclass over two tables.
 * ItemObject loads one ITEM row into master() and prepares detail() with the LINE rows of the same
 * ID. ExportItemXML_SL then turns that row into indented record lines, and WriteFile and
 * EncodeFile wrap them under a root element and encode them as a Windows-1250 file. ImportXMLFile
 * reads such a file back, calling the overridden ImportItemXML once per RECORD, and the tests
 * expect the table to change only when every record succeeds. The fixture builds both tables in a
 * temporary database and records dialogs instead of showing them.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "core/objects/Tobj_0.h"
#include "platform/db/Query.h"
#include "platform/textcodec/TextCodec.h"
#include "support/RecordingDialogService.h"
#include "support/TempDb.h"

namespace {

// A business object over a small table of items with lines, as the descendants build theirs.
class ItemObject : public Tobj_0 {
public:
    // Key fields are given as semicolon-separated names and become the attributes of RECORD, in
    // this order. ID_ITEM is left out of the detail rows, so each expected POLOZKA below holds
    // only N and TEXT.
    explicit ItemObject(db::Database& firm) : Tobj_0(firm) {
        keyAttributeFields = QStringLiteral("STRED;ID");
        excludedDetailFields = QStringLiteral(";ID_ITEM;");
    }
    // Only the master query is executed here; the detail query just gets its SQL and parameter.
    // The return value says whether a master row was found, and export needs it to be true.
    bool load(int stred, const QString& id) {
        master().setSql(QStringLiteral("select * from ITEM where STRED = :S and ID = :I"));
        master().setParams({{QStringLiteral("S"), stred}, {QStringLiteral("I"), id}});
        master().execute();
        detail().setSql(QStringLiteral("select * from LINE where ID_ITEM = :I order by N"));
        detail().setParam(QStringLiteral("I"), id);
        return master().next();
    }
    // Each call gets one record document. The MASTER children of its RECORD become the ITEM field
    // values, and WriteImportedRow writes them keyed by STRED and ID in the given mode. DETAIL is
    // not read by this override.
    bool ImportItemXML(const pugi::xml_document& document, const QString& mode) override {
        const pugi::xml_node record = document.document_element().child("RECORD");
        return WriteImportedRow(QStringLiteral("ITEM"), QStringLiteral("STRED;ID"),
                                ImportMasterFields(record.child("MASTER"), QStringLiteral("ITEM")),
                                mode);
    }
};

class Tobj0Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The data is chosen to exercise escaping, null skipping and encoding. It holds characters
        // XML must escape, a double quote inside a key, null DATUM and POZN values, Czech letters,
        // and a character Windows-1250 cannot encode.
        temp.exec(
            {"create table ITEM (STRED integer, ID varchar(20), NAZEV varchar(60), "
             "CENA numeric(15,4), DATUM date, POZN varchar(20))",
             "create table LINE (ID_ITEM varchar(20), N integer, TEXT varchar(20))",
             "insert into ITEM values (1, 'A1', 'Šroub <M6> & \"matka\"', 68.5, "
             "'2026-03-07', null)",
             "insert into ITEM values (1, 'B\"2', 'Vrut', 110, null, null)",
             "insert into ITEM values (2, 'C3', 'Hřebík ☃', 1100, null, 'x')",
             "insert into LINE values ('A1', 1, 'první')"});
    }
    // This uses EXPECT rather than ASSERT because gtest's ASSERT cannot return from a function
    // that returns a value. A failed load is reported and the lines, possibly empty, are still
    // returned.
    QStringList exported(ItemObject& object, int stred, const QString& id) {
        EXPECT_TRUE(object.load(stred, id));
        QStringList lines;
        EXPECT_TRUE(object.ExportItemXML_SL(lines));
        return lines;
    }
    // Writes the records under a DATA_ITEM root with data version Item.v1. The path is returned
    // even if the write failed; the EXPECT reports that failure.
    QString writeFile(const QStringList& records, const QString& name = "items.xml") {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(Tobj_0::WriteFile(path, "DATA_ITEM", "Item.v1", records));
        return path;
    }
    // Takes a snapshot of ITEM as one pipe-joined string per row, sorted by key, so tables before
    // and after an import compare as plain string lists.
    QStringList itemRows() {
        db::Transaction tx(temp.db, db::TxKind::ReadList);
        db::Query q(temp.db, tx);
        q.setSql("select STRED, ID, NAZEV, CENA, DATUM, POZN from ITEM order by STRED, ID");
        q.execute();
        QStringList rows;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i) row << q.value(i).toString();
            rows << row.join(u'|');
        }
        return rows;
    }
    TempDb temp;
    QTemporaryDir dir;
    RecordingDialogService dialogs;
};

// The expected lines fix several rules at once. Indentation is 2, 6 and 8 spaces, and key
// attributes follow keyAttributeFields order. In element text < > & are escaped but a double quote
// is not. A numeric(15,4) value of 68.5 is written 68,5, with no trailing zeros, and the date is
// written as day.month.year without leading zeros. The null POZN gets no element at all.
TEST_F(Tobj0Test, RecordLinesAreWrittenExactlyWithEscapesAndWithoutNulls) {
    ItemObject object(temp.db);
    EXPECT_EQ(exported(object, 1, "A1"),
              (QStringList{"  <RECORD STRED=\"1\" ID=\"A1\">", "      <MASTER>",
                           "        <STRED>1</STRED>", "        <ID>A1</ID>",
                           "        <NAZEV>Šroub &lt;M6&gt; &amp; \"matka\"</NAZEV>",
                           "        <CENA>68,5</CENA>", "        <DATUM>7.3.2026</DATUM>",
                           "      </MASTER>", "  </RECORD>"}));
    // A double quote in a key value would end the attribute: it is written as &quot;.
    ItemObject other(temp.db);
    EXPECT_EQ(exported(other, 1, "B\"2").first(), "  <RECORD STRED=\"1\" ID=\"B&quot;2\">");
}

TEST_F(Tobj0Test, DetailRowsAndAnEmptyDetailElement) {
    ItemObject object(temp.db);
    object.hasDetail = true;
    object.excludedMasterFields = ";NAZEV;CENA;DATUM;";
    EXPECT_EQ(exported(object, 1, "A1").mid(4),
              (QStringList{"      </MASTER>", "      <DETAIL>", "        <POLOZKA>",
                           "          <N>1</N>", "          <TEXT>první</TEXT>",
                           "        </POLOZKA>", "      </DETAIL>", "  </RECORD>"}));
    ItemObject empty(temp.db);
    empty.hasDetail = true;
    const QStringList lines = exported(empty, 1, "B\"2");
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{"      <DETAIL>", "      </DETAIL>", "  </RECORD>"}));
}

// KOD is not a column of the loaded query, so reaching that key field is expected to throw
// std::out_of_range rather than write an empty attribute.
TEST_F(Tobj0Test, KeyFieldTheQueryLacksThrows) {
    ItemObject object(temp.db);
    object.keyAttributeFields = "STRED;KOD";
    ASSERT_TRUE(object.load(1, "A1"));
    QStringList lines;
    EXPECT_THROW(object.ExportItemXML_SL(lines), std::out_of_range);
}

// A record written as one text is byte for byte its lines, each ended by CR LF.
TEST_F(Tobj0Test, ARecordAsOneTextEncodesAsItsLines) {
    ItemObject object(temp.db);
    // A1 has Czech letters and C3 a character outside Windows-1250. For both, EncodeText on the
    // joined text must give the same bytes, character references included, as EncodeFile gives for
    // the separate lines.
    for (const auto& [stred, id] : {std::pair{1, "A1"}, std::pair{2, "C3"}}) {
        const QStringList lines = exported(object, stred, id);
        QString text;
        ASSERT_TRUE(object.ExportItemXML(text));
        EXPECT_EQ(text, lines.join("\r\n") + "\r\n");
        QByteArray bytes;
        Tobj_0::EncodeText(text, bytes);
        EXPECT_EQ(bytes, Tobj_0::EncodeFile(lines)) << id;
    }
}

// Characters Windows-1250 lacks become hexadecimal character references. The emoji becomes one
// reference for its whole code point, not two for its UTF-16 halves. The euro sign and Czech
// letters are encoded directly, and every line ends in CR LF. FileHeader declares the windows-1250
// encoding and puts the software name and data version on the root element.
TEST_F(Tobj0Test, FileIsWindows1250WithReferencesForMissingCharacters) {
    const QByteArray bytes = Tobj_0::EncodeFile({"Čeština € ☃ 😀", "<a>"});
    EXPECT_EQ(bytes, TextCodec::encode(u"Čeština € ", CodePage::Windows1250) +
                         "&#x2603; &#x1F600;\r\n<a>\r\n");
    EXPECT_EQ(Tobj_0::FileHeader("DATA_CENIK", "Cenik.v1"),
              (QStringList{"<?xml version=\"1.0\" encoding=\"windows-1250\"?>",
                           "<DATA_CENIK nazevSW=\"V-ORKA SQL\" verzeData=\"Cenik.v1\">"}));
}

// All three rows are exported into one file, ITEM is emptied, and the file is imported. Three
// records and identical rows show that the quote inside a key, the escapes, the decimal comma and
// the encoding all read back as written.
TEST_F(Tobj0Test, RoundTripRestoresEveryRecord) {
    QStringList records;
    for (const auto& [stred, id] : {std::pair{1, "A1"}, {1, "B\"2"}, {2, "C3"}}) {
        ItemObject object(temp.db);
        records += exported(object, stred, id);
        records << "";  // blank lines between records are taken as whitespace
    }
    const QString path = writeFile(records);
    const QStringList before = itemRows();
    temp.exec({"delete from ITEM"});
    ItemObject importer(temp.db);
    const XmlImportResult result = importer.ImportXMLFile(path, dialogs);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.records, 3);
    EXPECT_EQ(itemRows(), before);
    EXPECT_EQ(dialogs.texts().last(), "Soubor " + path + " byl zpracován");
}

// importMode "I" leaves an existing row with the same key as it was, so CENA stays 68,5. The
// default mode replaces the row, giving 80. replaceInStrings touches only the CENA line, since no
// other line contains 68,5.
TEST_F(Tobj0Test, ModeInsertKeepsExistingRowsAndReplaceChangesThem) {
    ItemObject source(temp.db);
    QStringList record = exported(source, 1, "A1");
    record.replaceInStrings("68,5", "80");
    const QString path = writeFile(record);
    ItemObject insertOnly(temp.db);
    insertOnly.importMode = "I";
    EXPECT_TRUE(insertOnly.ImportXMLFile(path, dialogs).ok);
    EXPECT_TRUE(itemRows().first().contains("|68,5|"));
    ItemObject replace(temp.db);
    EXPECT_TRUE(replace.ImportXMLFile(path, dialogs).ok);
    EXPECT_TRUE(itemRows().first().contains("|80|"));
}

// Records 1, 2 and 4 are valid and the third carries each fault in turn. The error must start with
// the record number, plus its keys when RECORD has key attributes, and ITEM must be unchanged. So
// the good records read before the fault are not kept either.
TEST_F(Tobj0Test, BadFileChangesNothingAndNamesRecordAndReason) {
    const QString good =
        "  <RECORD STRED=\"5\" ID=\"N%1\">\n      <MASTER>\n"
        "        <STRED>5</STRED><ID>N%1</ID>\n      </MASTER>\n  </RECORD>";
    struct Case {
        const char* name;
        QString third;
        QString reason;
    };
    const std::vector<Case> cases = {
        {"unknown column",
         "  <RECORD STRED=\"5\" ID=\"X\">\n <MASTER><STRED>5</STRED><ID>X</ID>"
         "<HESLO>a</HESLO></MASTER>\n  </RECORD>",
         "Záznam 3 (STRED=5, ID=X): pole HESLO v tabulce ITEM není"},
        {"bad number",
         "  <RECORD>\n <MASTER><STRED>5</STRED><ID>X</ID><CENA>abc</CENA></MASTER>\n"
         "  </RECORD>",
         "Záznam 3: hodnotu \"abc\" pole CENA nelze převést"},
        {"broken xml", "  <RECORD>\n <MASTER><STRED>5</MASTER>\n  </RECORD>",
         "Záznam 3: chybný zápis XML"},
        {"missing key", "  <RECORD>\n <MASTER><NAZEV>a</NAZEV></MASTER>\n  </RECORD>",
         "Záznam 3: chybí klíčové pole STRED"},
    };
    const QStringList before = itemRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile({good.arg(1), good.arg(2), c.third, good.arg(4)});
        ItemObject importer(temp.db);
        const XmlImportResult result = importer.ImportXMLFile(path, dialogs);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.startsWith(c.reason)) << result.error.toStdString();
        EXPECT_EQ(itemRows(), before);
    }
    // A file that declares an internal entity in a DOCTYPE must also be refused and change
    // nothing, even though its only record is valid.
    QFile doctype(dir.filePath("doctype.xml"));
    ASSERT_TRUE(doctype.open(QIODevice::WriteOnly));
    doctype.write(
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE x [<!ENTITY e \"boom\">]>\r\n"
        "<DATA_ITEM>\r\n" +
        good.arg(1).toUtf8() + "\r\n</DATA_ITEM>\r\n");
    doctype.close();
    ItemObject importer(temp.db);
    EXPECT_FALSE(importer.ImportXMLFile(doctype.fileName(), dialogs).ok);
    EXPECT_EQ(itemRows(), before);
}

// A file with just the header and an empty root holds no records: ok is false, the count is 0 and
// the error names the cause. ImportLargeXMLFile takes a function that supplies the file name. An
// empty name means cancel, which must end without showing any dialog.
TEST_F(Tobj0Test, FileWithoutRecordsIsReportedAndCancelEndsQuietly) {
    const QString path = writeFile({});
    ItemObject importer(temp.db);
    const XmlImportResult result = importer.ImportXMLFile(path, dialogs);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("neobsahuje žádný záznam")));
    EXPECT_EQ(result.records, 0);
    const int shown = dialogs.shown().size();
    EXPECT_TRUE(importer.ImportLargeXMLFile([] { return QString(); }, dialogs).cancelled);
    EXPECT_EQ(dialogs.shown().size(), shown);
}

}  // namespace
