/*
 * Checks ExportDataSetXLS, which writes an open dataset's rows, or only the rows of a marked
 * MemTable, into an .xlsx workbook. It returns the path it wrote, or an empty string on failure.
 * The test reads the result back through XlsxReader and also as raw sheet XML, to see exact
 * numbers stored as number cells and texts like =A1 kept as text. A path whose folder does not
 * exist yields an empty result and one dialog message.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include "core/workbooks/ExportDataSetXLS.h"
#include "platform/db/Dataset.h"
#include "platform/db/MemTable.h"
#include "platform/db/Transaction.h"
#include "platform/xlsx/XlsxReader.h"
#include "support/RecordingDialogService.h"
#include "support/TempDb.h"

namespace {

// Returns the raw XML of the first sheet in the zip archive, or empty bytes when the archive or
// the part is missing; zip_stat supplies the size to read.
QByteArray sheetXml(const QString& archive) {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!za) return {};
    QByteArray data;
    zip_stat_t st;
    if (zip_stat(za, "xl/worksheets/sheet1.xml", 0, &st) == 0) {
        zip_file_t* f = zip_fopen(za, "xl/worksheets/sheet1.xml", 0);
        data.resize(qsizetype(st.size));
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    // zip_discard closes the archive without writing anything back.
    zip_discard(za);
    return data;
}

}  // namespace

TEST(ExportDataSetXLSTest, RowsStreamIntoASheetWithNumbersDatesTextsAndMemos) {
    TempDb temp;
    // Row 2 has nulls in DATUM and POZNAMKA and formula-like text in KOD; CENIK_ID is a field
    // whose name ends in ID.
    temp.exec({"create table CENIK (ID integer, KOD varchar(20), CENA numeric(15,2), "
               "DATUM date, POZNAMKA blob sub_type text, CENIK_ID integer)",
               "insert into CENIK values (1, '00123', 1234.56, '2026-03-05', 'řádek 1', 7)",
               "insert into CENIK values (2, '=A1', -0.5, null, null, 8)"});
    db::Transaction tx(temp.db);
    db::Dataset rows(temp.db, tx);
    rows.setSelectSql(QStringLiteral("select * from CENIK order by ID"));
    rows.open();
    QTemporaryDir out;
    RecordingDialogService dialogs;

    // The header row comes out in the dataset's field order, with ID first, rather than in this
    // list's order; the .xls name given is returned as .xlsx.
    const QString file = ExportDataSetXLS(rows, QStringLiteral("KOD;CENA;DATUM;POZNAMKA;ID"),
                                          QStringLiteral("Ceník"), nullptr,
                                          out.filePath(QStringLiteral("cenik.xls")), dialogs);
    ASSERT_EQ(file, out.filePath(QStringLiteral("cenik.xlsx")));
    const auto sheets = XlsxReader::read(file);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Ceník"));
    ASSERT_EQ(sheets[0].rows.size(), 3u);
    // "ID" names the field ID only, not CENIK_ID.
    EXPECT_EQ(sheets[0].rows[0], (QStringList{"ID", "KOD", "CENA", "DATUM", "POZNAMKA"}));
    // The date reads back as d.m.yyyy text, and 00123 keeps its leading zeros.
    EXPECT_EQ(sheets[0].rows[1], (QStringList{"1", "00123", "1234.56", "5.3.2026", "řádek 1"}));
    // The read-back row stops before the trailing null cells.
    EXPECT_EQ(sheets[0].rows[2], (QStringList{"2", "=A1", "-0.5"}));
    const QByteArray xml = sheetXml(file);
    EXPECT_TRUE(xml.contains("<v>1234.56</v>")) << "an exact number is a number cell";
    EXPECT_FALSE(xml.contains("<f>")) << "no text becomes a formula";

    // Marked rows go out instead of the whole view.
    db::MemTable marked(QStringList{"ID", "KOD"});
    // The marked row holds only ID and KOD, so its sheet has a header plus that one row.
    const int r = marked.appendRow();
    marked.setValue(r, 0, db::Value(2));
    marked.setValue(r, 1, db::Value(QStringLiteral("=A1")));
    const QString part = ExportDataSetXLS(rows, {}, QStringLiteral("x"), &marked,
                                          out.filePath(QStringLiteral("vybrane.xlsx")), dialogs);
    const auto marks = XlsxReader::firstSheet(part);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1], (QStringList{"2", "=A1"}));

    // The folder chybí does not exist, so no file is written and an empty string comes back.
    EXPECT_EQ(ExportDataSetXLS(rows, {}, QStringLiteral("x"), nullptr,
                               out.filePath(QStringLiteral("chybí/x.xlsx")), dialogs),
              QString());
    EXPECT_EQ(dialogs.texts().size(), 1);
}
