/*
 * Tests Tobj_csv9, a semicolon-separated file whose first two columns, _CSV9_ID_MASTER and
 * _CSV9_ID, tie detail lines to their master lines. Writing goes WriteHeader from a query's
 * fields, then AddRecord per row, then SaveToFile. Reading goes LoadFromFile, then GetLine to
 * select a line before the field accessors read from it. Line breaks inside a value are written as
 * character references, so each record stays on one line. Messages go to the recording dialog
 * service.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/objects/Tobj_csv9.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/textcodec/TextCodec.h"
#include "support/RecordingDialogService.h"
#include "support/TempDb.h"

namespace {

class Csv9Test : public ::testing::Test {
protected:
    // The three NAZEV values hold a semicolon, a double quote and a CR LF, the cases that quoting
    // and line handling must cover.
    void SetUp() override {
        temp.exec({"create table T (ID integer, NAZEV varchar(60))",
                   "insert into T values (1, 'a;b')", "insert into T values (2, '5\"palců')",
                   "insert into T values (3, 'řádek 1' || ascii_char(13) || ascii_char(10) || "
                   "'řádek 2')"});
    }
    TempDb temp;
    QTemporaryDir dir;
    RecordingDialogService dialogs;
};

// A value is wrapped in quotes only when it holds a semicolon, while inner quotes are always
// doubled: 5"palců becomes 5""palců with no outer quotes. ExtractField counts fields from 1, so
// field 2 of "a;…;z" is the written value, and a field past the end is empty. The empty value is
// written as nothing.
TEST(Csv9Quoting, ValuesAreQuotedAndReadBack) {
    struct Case {
        QString value, written;
    };
    const std::vector<Case> cases = {
        {"plain", "plain"},       {"a;b", "\"a;b\""}, {"5\"palců", "5\"\"palců"},
        {"x\";y", "\"x\"\";y\""}, {"", ""},
        // All three control characters once used as placeholders: quotes still doubled.
        {QString("\x0B\x11\x07\"q;"), QString("\"\x0B\x11\x07\"\"q;\"")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tobj_csv9::QuoteValue(c.value), c.written);
        EXPECT_EQ(Tobj_csv9::ExtractField("a;" + c.written + ";z", 2), c.value);
    }
    EXPECT_EQ(Tobj_csv9::ExtractField("a;b", 5), "");
}

// AddRecord passes back through id the identifier it wrote: a 38-character prefix and a running
// number 1, 2, 3. With no master id, the first column stays empty.
TEST_F(Csv9Test, MasterFileRoundTrip) {
    db::Transaction tx(temp.db);
    db::Query q(temp.db, tx);
    q.setSql("select ID, NAZEV from T order by ID");
    q.execute();
    Tobj_csv9 out(dialogs);
    out.WriteHeader(q);
    QStringList ids;
    while (q.next()) {
        QString id;
        out.AddRecord(q, {}, id);
        ids << id;
    }
    EXPECT_EQ(out.lines().first(), "_CSV9_ID_MASTER;_CSV9_ID;ID;NAZEV");
    EXPECT_EQ(out.identifierPrefix().size(), 38);
    EXPECT_EQ(ids, (QStringList{out.identifierPrefix() + "1", out.identifierPrefix() + "2",
                                out.identifierPrefix() + "3"}));
    // The CR LF inside the third value is stored as &#13;&#10;, and the value is still quoted
    // because of the outer form it takes. The whole record is one line.
    EXPECT_EQ(out.lines()[3].toStdString(),
              (";" + ids[2] + ";3;\"řádek 1&#13;&#10;řádek 2\"").toStdString());
    qint64 bytes = 0;
    // Each line counts its characters plus 2 for the CR LF, and byteCount is expected to equal
    // that total.
    for (const QString& line : out.lines()) bytes += line.size() + 2;
    EXPECT_EQ(out.byteCount(), bytes);
    const QString path = dir.filePath("t.csv");
    ASSERT_TRUE(out.SaveToFile(path));

    Tobj_csv9 in(dialogs);
    ASSERT_TRUE(in.LoadFromFile(path));
    EXPECT_EQ(in.FieldCount(), 2);
    EXPECT_EQ(in.FieldName(1), "NAZEV");
    QStringList names;
    for (int i = 1; i < in.lineCount(); ++i) {
        in.GetLine(i);
        names << in.FieldValueByName("NAZEV");
        EXPECT_EQ(in.GetID(), ids[i - 1]);
    }
    EXPECT_EQ(names, (QStringList{"a;b", "5\"palců", "řádek 1\r\nřádek 2"}));
    EXPECT_EQ(in.FieldValueByName("CENA"), "");
    EXPECT_EQ(in.FieldIndex("CENA"), -1);
}

// With writeIdentifiers off, the _CSV9_ID column and the returned id stay empty. SelectDetail
// keeps the header plus the lines whose master column matches, in file order: rows 1 and 3 under
// M1.
TEST_F(Csv9Test, DetailLinesFollowTheirMasterAndIdentifiersCanBeOff) {
    db::Transaction tx(temp.db);
    db::Query q(temp.db, tx);
    q.setSql("select ID from T order by ID");
    q.execute();
    Tobj_csv9 detail(dialogs);
    detail.WriteHeader(q);
    detail.writeIdentifiers = false;
    QString id;
    while (q.next()) detail.AddRecord(q, q.value(0).toInt() == 2 ? "M2" : "M1", id);
    EXPECT_EQ(id, "");
    detail.SelectDetail("M1");
    EXPECT_EQ(detail.selectedLines(),
              (QStringList{"_CSV9_ID_MASTER;_CSV9_ID;ID", "M1;;1", "M1;;3"}));
}

// The file is built from 1004-byte lines (two separators, 1000 x's, CR LF), written a thousand at
// a time until it passes 64 MB. A different last line checks that reading reaches the end.
// lineCount includes the header and that last line, giving lines + 2.
TEST_F(Csv9Test, AFileOverSixtyFourMegabytesIsReadWhole) {
    const QString path = dir.filePath("big.csv");
    const QByteArray line = ";;" + QByteArray(1000, 'x') + "\r\n";
    const qint64 lines = 64LL * 1024 * 1024 / line.size() + 2;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("_CSV9_ID_MASTER;_CSV9_ID;NAZEV\r\n");
        QByteArray block;
        for (int i = 0; i < 1000; ++i) block += line;
        for (qint64 i = 0; i < lines / 1000; ++i) file.write(block);
        for (qint64 i = 0; i < lines % 1000; ++i) file.write(line);
        file.write(";;konec\r\n");
    }
    ASSERT_GT(QFileInfo(path).size(), 64LL * 1024 * 1024);
    Tobj_csv9 csv(dialogs);
    ASSERT_TRUE(csv.LoadFromFile(path)) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(csv.lineCount(), lines + 2);
    csv.GetLine(csv.lineCount() - 1);
    EXPECT_EQ(csv.FieldValueByName("NAZEV"), "konec");
}

// A missing file is reported with the folder's absolute path in native separators. A file with
// only a header is refused as holding no usable data. SelectDetail before any successful load says
// nothing is loaded yet.
TEST_F(Csv9Test, MessagesForMissingShortAndMismatchedFiles) {
    Tobj_csv9 csv(dialogs);
    EXPECT_FALSE(csv.LoadFromFile(dir.filePath("none.csv")));
    // The missing file is named with the folder it was looked for in.
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Soubor none.csv nebyl nalezen ve složce ") +
                                          QDir::toNativeSeparators(QFileInfo(dir.path()).absoluteFilePath()));
    QFile header(dir.filePath("h.csv"));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.write("_CSV9_ID_MASTER;_CSV9_ID;ID\r\n");
    header.close();
    EXPECT_FALSE(csv.LoadFromFile(header.fileName()));
    EXPECT_EQ(dialogs.texts().last(),
              "Soubor " + header.fileName() + " neobsahuje žádná upotřebitelná data");
    csv.SelectDetail("x");
    EXPECT_EQ(dialogs.texts().last(), "Soubor CSV nebyl dosud načten :(");

    // The queries are only prepared, which is enough for WriteHeader to see their columns.
    // Appending a file with a different column (NAZEV against ID) is refused with a message,
    // leaving first with just its header line.
    db::Transaction tx(temp.db);
    db::Query a(temp.db, tx), b(temp.db, tx);
    a.setSql("select ID from T");
    b.setSql("select NAZEV from T");
    a.prepare();
    b.prepare();
    Tobj_csv9 first(dialogs), second(dialogs);
    first.WriteHeader(a);
    second.WriteHeader(b);
    first.AppendFromOther(second);
    EXPECT_EQ(first.lineCount(), 1);
    EXPECT_TRUE(dialogs.texts().last().startsWith("Nelze připojit soubory CSV"));
}

}  // namespace
