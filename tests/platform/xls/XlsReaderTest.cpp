/*
 * Reads .xls workbooks from the fuzz corpus with XlsReader: firstSheet gives the first sheet's
 * rows as lists of texts, sheets gives every sheet with its name and rows. Damaged or missing
 * files must raise std::runtime_error. workbook() joins a file name to the corpus directory under
 * VORKA_SOURCE_DIR, which the build defines.
 */
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/xls/XlsReader.h"

namespace {

QString workbook(const char* name) {
    return QStringLiteral(VORKA_SOURCE_DIR "/fuzz/corpus/fuzz_workbook/") + QLatin1String(name);
}

TEST(XlsReaderTest, FirstSheetAsTexts) {
    const std::vector<QStringList> rows = XlsReader::firstSheet(workbook("items.xls"));
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].mid(0, 5), (QStringList{QStringLiteral("Kód"), QStringLiteral("Název"),
                                               QStringLiteral("Cena"), QStringLiteral("Množství"),
                                               QStringLiteral("Datum")}));
    EXPECT_EQ(rows[1].mid(0, 4), (QStringList{QStringLiteral("A1"),
                                               QStringLiteral("Žluťoučký kůň"),
                                               QStringLiteral("12.5"), QStringLiteral("3")}));
    // A fractional number is expected as the text "0.333333", not as every digit of the double.
    EXPECT_EQ(rows[2].value(3), QStringLiteral("0.333333"));
    // An empty first sheet yields no rows, even though a later sheet holds data.
    EXPECT_EQ(XlsReader::firstSheet(workbook("empty_first_sheet.xls")),
              std::vector<QStringList>{});
    // XlsReader hands back the Sheet type of XlsxReader, so both readers give the same shape.
    const std::vector<XlsxReader::Sheet> sheets =
        XlsReader::sheets(workbook("empty_first_sheet.xls"));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Prázdný"));
    EXPECT_TRUE(sheets[0].rows.empty());
    EXPECT_EQ(sheets[1].name, QStringLiteral("Druhý"));
    ASSERT_EQ(sheets[1].rows.size(), 1u);
    EXPECT_EQ(sheets[1].rows[0], QStringList{QStringLiteral("jen na druhém listu")});
}

// Damaged workbooks on which the library overruns its own stack buffers: refused, and this
// process goes on.
TEST(XlsReaderTest, DamagedWorkbooksAreRefusedWithoutEndingTheProgram) {
    for (const char* name : {"freexl_stack_overflow.xls", "freexl_stack_overread.xls"})
    {
        EXPECT_THROW(XlsReader::firstSheet(workbook(name)), std::runtime_error) << name;
        EXPECT_THROW(XlsReader::sheets(workbook(name)), std::runtime_error) << name;
    }
    // A file that does not exist is refused with the same exception as a damaged one.
    EXPECT_THROW(XlsReader::firstSheet(workbook("no_such.xls")), std::runtime_error);
}

}  // namespace
