/*
 * Builds .xls files while the test runs with writeXlwtWorkbook, whose Python script uses xlwt and
 * saves to the path given as sys.argv[1], then reads them back with XlsReader::firstSheet. The
 * cases cover numbers, Czech text, gaps in the used range, a sheet with no cells, and files that
 * are no workbook at all. writeWorkbook only forwards to writeXlwtWorkbook.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/xls/XlsReader.h"
#include "support/XlwtWorkbook.h"

namespace {

bool writeWorkbook(const QString& path, const QString& script) {
    return writeXlwtWorkbook(path, script);
}

// The first sheet of a workbook as texts: whole and fractional numbers, Czech text, empty
// cells inside the used range, a second sheet left out.
TEST(XlsReaderXlwtTest, FirstSheetAsTexts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mista.xls"));
    ASSERT_TRUE(writeWorkbook(path, QStringLiteral(R"(
wb = xlwt.Workbook(encoding='utf-8')
ws = wb.add_sheet('Mista')
ws.write(0, 0, 'ID'); ws.write(0, 1, 'Název'); ws.write(0, 2, 'Cena')
ws.write(1, 0, 12); ws.write(1, 1, 'Žluťoučký kůň'); ws.write(1, 2, 1.5)
ws.write(2, 0, 'A-7'); ws.write(2, 2, -1234567.25)
ws.write(3, 1, 'konec')
wb.add_sheet('Druhy').write(0, 0, 'jinde')
wb.save(sys.argv[1])
)")));
    const std::vector<QStringList> rows = XlsReader::firstSheet(path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (QStringList{"ID", "Název", "Cena"}));
    // The whole number 12 comes back as "12", with no decimal part.
    EXPECT_EQ(rows[1], (QStringList{"12", "Žluťoučký kůň", "1.5"}));
    EXPECT_EQ(rows[2], (QStringList{"A-7", "", "-1234567.25"}));
    // Rows are padded to the used range's width: the last row has only column 1 written, yet gives
    // three cells.
    EXPECT_EQ(rows[3], (QStringList{"", "konec", ""}));
}

TEST(XlsReaderXlwtTest, EmptySheetAndFilesThatAreNoWorkbook) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("prazdny.xls"));
    ASSERT_TRUE(writeWorkbook(empty, QStringLiteral(R"(
wb = xlwt.Workbook()
wb.add_sheet('List1')
wb.save(sys.argv[1])
)")));
    // A sheet with no cells gives an empty result, not an exception.
    EXPECT_TRUE(XlsReader::firstSheet(empty).empty());

    const QString text = dir.filePath(QStringLiteral("text.xls"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Semicolon-separated text under an .xls name must be refused, not read as a workbook.
    f.write("ID;Nazev\n1;Kabel\n");
    f.close();
    EXPECT_THROW(XlsReader::firstSheet(text), std::runtime_error);
    EXPECT_THROW(XlsReader::firstSheet(dir.filePath(QStringLiteral("neni.xls"))),
                 std::runtime_error);
}

}  // namespace
