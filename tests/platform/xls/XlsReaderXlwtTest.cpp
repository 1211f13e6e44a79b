#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/xls/XlsReader.h"

namespace {

// Writes a real Excel 97-2003 workbook with python3-xlwt; false when it could not be written.
bool writeWorkbook(const QString& path, const QString& script) {
    // The Debian package python3-xlwt serves the system's interpreter.
    const QString system = QStringLiteral("/usr/bin/python3");
    QProcess python;
    python.start(QFile::exists(system) ? system : QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, xlwt\n") + script, path});
    if (!python.waitForFinished(60000)) return false;
    return python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0 &&
           QFile::exists(path);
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
    EXPECT_EQ(rows[1], (QStringList{"12", "Žluťoučký kůň", "1.5"}));
    EXPECT_EQ(rows[2], (QStringList{"A-7", "", "-1234567.25"}));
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
    EXPECT_TRUE(XlsReader::firstSheet(empty).empty());

    const QString text = dir.filePath(QStringLiteral("text.xls"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID;Nazev\n1;Kabel\n");
    f.close();
    EXPECT_THROW(XlsReader::firstSheet(text), std::runtime_error);
    EXPECT_THROW(XlsReader::firstSheet(dir.filePath(QStringLiteral("neni.xls"))),
                 std::runtime_error);
}

}  // namespace
