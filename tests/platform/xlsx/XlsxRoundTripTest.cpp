/*
 * Writes workbooks with XlsxWriter and reads them back with XlsxReader, checking sheet names, cell
 * texts, dates, links, comments and defined names, the escaping of characters XML cannot hold, and
 * that the target file is replaced only once close() succeeds. part() opens the written package
 * with libzip to look at one member's raw XML where the reader gives no access to it.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/XlsxWriter.h"
#include "support/XlsxWellFormed.h"

namespace {

// Returns the uncompressed bytes of one archive member, or an empty array when the archive or the
// member is missing; zip_discard closes the archive without writing anything back.
QByteArray part(const QString& archive, const char* name) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!za) return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(za, name, 0);
        // Sizing from zip_stat first lets a single zip_fread fill the whole member.
        data.resize(qsizetype(st.size));
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(za);
    return data;
}

}  // namespace

TEST(XlsxRoundTripTest, SheetsCellKindsCommentsNamesAndLinksComeBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sešit.xlsx"));
    {
        // The name holds ':', '[' and ']', which the reader is expected to give back as
        // underscores in "Zboží_ _leden_".
        XlsxWriter w(path, QStringLiteral("Zboží: [leden]"));
        w.text(0, 0, QStringLiteral("Název"));
        // Cell::Text keeps "=1+1" as literal text instead of a formula.
        w.text(0, 1, QStringLiteral("=1+1"), XlsxWriter::Cell::Text);
        w.number(1, 0, 1234.5);
        XlsxWriter::Format money;
        money.numberFormat = QStringLiteral("#,##0.00");
        money.bold = true;
        w.number(1, 1, 0.1, money);
        w.date(2, 0, QDate(2026, 3, 5));
        w.dateTime(2, 1, QDateTime(QDate(2026, 3, 5), QTime(14, 30, 5)));
        w.comment(0, 0, QStringLiteral("poznámka"), 200, 80);
        w.link(3, 0, QStringLiteral("https://example.com/"), QStringLiteral("web"));
        w.columnWidth(0, 1, 25);
        // A second sheet asked for under a name already taken returns index 1 and is expected back
        // as the name with " (2)" appended.
        EXPECT_EQ(w.addSheet(QStringLiteral("Zboží: [leden]")), 1);
        w.text(4, 2, QStringLiteral("druhý list"));
        w.defineName(QStringLiteral("Oblast"), QStringLiteral("=List1!$A$1"));
        // error() holds the reason when close() fails.
        EXPECT_TRUE(w.close()) << w.error().toStdString();
    }
    const std::vector<XlsxReader::Sheet> sheets = XlsxReader::read(path);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Zboží_ _leden_"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("Zboží_ _leden_ (2)"));
    const auto& rows = sheets[0].rows;
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], (QStringList{"Název", "=1+1"}));
    EXPECT_EQ(rows[1], (QStringList{"1234.5", "0.1"}));
    // Dates read back as day.month.year, a date with time adds hh:mm:ss.
    EXPECT_EQ(rows[2], (QStringList{"5.3.2026", "5.3.2026 14:30:05"}));
    // A link cell reads back as its display text alone.
    EXPECT_EQ(rows[3], QStringList{"web"});
    // Text at row index 4 makes five rows, the first four empty.
    ASSERT_EQ(sheets[1].rows.size(), 5u);
    EXPECT_EQ(sheets[1].rows[4], (QStringList{"", "", "druhý list"}));

    EXPECT_TRUE(part(path, "xl/comments1.xml").contains("poznámka"));
    EXPECT_TRUE(part(path, "xl/workbook.xml").contains("definedName name=\"Oblast\""));
    EXPECT_TRUE(part(path, "xl/worksheets/_rels/sheet1.xml.rels").contains("https://example.com/"));
}

// Control characters and U+FFFE, U+FFFF in a text, a link's text, a comment or a sheet's name
// keep every part well-formed XML
// and the texts read back as written.
TEST(XlsxRoundTripTest, ControlCharactersKeepTheWorkbookWellFormed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sešit.xlsx"));
    // Mixes control characters, the noncharacters U+FFFE and U+FFFF, and a literal "_x0041_" that
    // reading must not take for an escape.
    const QString text = QStringLiteral("a\u0001b\u001Fc _x0041_ \uFFFE\uFFFF");
    // Both modes run: constant memory writes texts inline in the sheet, the other puts them in the
    // shared text table.
    for (const bool constantMemory : {false, true}) {
        SCOPED_TRACE(constantMemory ? "inline texts" : "shared texts");
        {
            XlsxWriter w(path, QStringLiteral("List\u0002\uFFFF"), XlsxWriter::Options{constantMemory});
            w.text(0, 0, text);
            w.text(0, 1, text, XlsxWriter::Cell::Wrapped);
            w.comment(0, 0, text, 200, 80);
            w.link(1, 0, QStringLiteral("https://example.com/"), text);
            EXPECT_TRUE(w.close()) << w.error().toStdString();
        }
        EXPECT_EQ(MalformedXlsxParts(path), QStringList());
        const std::vector<XlsxReader::Sheet> sheets = XlsxReader::read(path);
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0].name, QStringLiteral("List__"));
        ASSERT_GE(sheets[0].rows.size(), 2u);
        EXPECT_EQ(sheets[0].rows[0], (QStringList{text, text}));
        EXPECT_EQ(sheets[0].rows[1], QStringList{text});
    }
}

TEST(XlsxRoundTripTest, AFileThatIsNoWorkbookIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.xlsx"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    EXPECT_THROW(XlsxReader::read(path), std::runtime_error);
    // serialToText turns an Excel day number into text: serial 61 is 1.3.1900, and 46086.5 adds
    // half a day, 12:00:00.
    EXPECT_EQ(XlsxReader::serialToText(61, false), QStringLiteral("1.3.1900"));
    EXPECT_EQ(XlsxReader::serialToText(46086.5, true), QStringLiteral("5.3.2026 12:00:00"));
}

// A workbook replaces the user's file only when it was written whole: one left without
// close() (an export that failed on the way) leaves the file as it was and nothing beside it.
TEST(XlsxRoundTripTest, AWorkbookReplacesTheFileOnlyWhenClosed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    // Runs once with the writer destroyed unclosed and once closed; both times export.xlsx must be
    // the only file, hidden ones included, so nothing temporary is left beside it.
    for (const bool closed : {false, true}) {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the workbook of yesterday");
        old.close();
        {
            XlsxWriter writer(path, QStringLiteral("List1"));
            writer.text(0, 0, QStringLiteral("dnes"));
            if (closed) EXPECT_TRUE(writer.close()) << writer.error().toStdString();
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"export.xlsx"}) << closed;
        QFile now(path);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        // Only the closed run replaces yesterday's content.
        EXPECT_EQ(now.readAll() == "the workbook of yesterday", !closed);
    }
}
