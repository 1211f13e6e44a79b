/*
 * Tests TXLS_rq, a workbook wrapper with a current Row, 1-based columns and a Headers map, which
 * writes cells by index, by letters or by header name and saves .xls names as .xlsx. The first
 * test covers column letters, header lookup and the message for an unknown header. The second
 * writes a workbook, reads it back, switches sheets and fills a copy of it used as a template. The
 * third builds a template with XlsxWriter and compares the saved sheet XML, the styles and the
 * untouched parts with it. Errors show up as recorded dialog texts, which the tests compare.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "core/workbooks/TXLS_rq.h"
#include "platform/xlsx/XlsxPackage.h"
#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/XlsxWriter.h"
#include "support/RecordingDialogService.h"

TEST(TXLS_rqTest, ColumnLettersAndNames) {
    RecordingDialogService dialogs;
    TXLS_rq xls(dialogs);
    const struct {
        const char* name;
        int column;
    } cases[] = {{"A", 1}, {"Z", 26}, {"AA", 27}, {"AB", 28}, {"a", 1}, {"ab", 28}, {"", 0}, {"1", 0}};
    for (const auto& c : cases) EXPECT_EQ(xls.ColumnIndex(QString::fromUtf8(c.name)), c.column) << c.name;
    // CellName takes the row first and then the column: row 5, column 28 gives AB5.
    EXPECT_EQ(TXLS_rq::CellName(5, 28), QStringLiteral("AB5"));
    EXPECT_EQ(TXLS_rq::CellName(1, 1), QStringLiteral("A1"));
    EXPECT_TRUE(dialogs.texts().isEmpty());

    // Headers maps a column number to its header text.
    xls.Headers[3] = QStringLiteral("NÁZEV");
    // A leading underscore is dropped and case is ignored, accents included, so _název finds NÁZEV
    // in column 3.
    EXPECT_EQ(xls.ColumnIndex(QStringLiteral("_název")), 3);
    // An unknown header gives 0 and exactly one dialog message.
    EXPECT_EQ(xls.ColumnIndex(QStringLiteral("CENA_S_DPH")), 0);
    EXPECT_EQ(dialogs.texts(),
              QStringList{"Dané pole se v záhlavím CENA_S_DPH se v souboru XLS nevyskytuje"});

    // Each doubled backslash in the given name collapses to a single one in the stored name.
    xls.NewFileName(QStringLiteral("C:\\\\Export\\\\a.xls"));
    EXPECT_EQ(xls.FileName(), QStringLiteral("C:\\Export\\a.xls"));
}

TEST(TXLS_rqTest, CellsWrittenOnTheCurrentRowComeBackFromTheSavedWorkbook) {
    QTemporaryDir dir;
    RecordingDialogService dialogs;
    TXLS_rq xls(dialogs);
    xls.NewXLS(dir.filePath(QStringLiteral("ceník.xls")));
    xls.Headers[1] = QStringLiteral("KOD");
    xls.Headers[2] = QStringLiteral("CENA");
    // The headers land in row 1, which LoadHeaders(1) later reads back from the saved file.
    xls.SetCell(1, QStringLiteral("KOD"));
    xls.SetCell(2, QStringLiteral("CENA"));
    xls.Row = 2;
    // The leading apostrophe marks text: 00123 is stored without it and keeps its zeros, and _KOD
    // finds KOD.
    xls.SetCellByName(QStringLiteral("_KOD"), QStringLiteral("'00123"));
    // A comma-decimal text is parsed to a Decimal and reads back as 1234.56.
    xls.SetNumberByName(QStringLiteral("CENA"), *Decimal::parse(u"1234,56"));
    // The format applies to the cell written last, as the template test checks on B4.
    xls.SetNumberFormat(QStringLiteral("0.00"));
    // Formula text is stored and read back as the same text.
    xls.SetCell(3, QStringLiteral("=SUM(A1:A2)"));
    xls.SetDate(4, QDate(2026, 3, 5));
    xls.AddComment(QStringLiteral("a"), QStringLiteral("kód zboží"), 150, 60);
    xls.SetColumnAutoFit(QStringLiteral("A"));
    // AddSheet returns the new sheet's number, and later writes go to that sheet, starting again
    // from row 1.
    EXPECT_EQ(xls.AddSheet(QStringLiteral("Druhý")), 2);
    xls.Row = 1;
    xls.SetCell(1, QStringLiteral("jiný list"));
    // On failure the recorded dialog texts give the reason.
    ASSERT_TRUE(xls.SaveXLSAndQuit()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(xls.FileName(), dir.filePath(QStringLiteral("ceník.xlsx")));
    EXPECT_TRUE(QFile::exists(xls.FileName()));

    TXLS_rq back(dialogs);
    ASSERT_TRUE(back.OpenXLS(xls.FileName()));
    EXPECT_EQ(back.SheetCount(), 2);
    back.LoadHeaders(1);
    EXPECT_EQ(back.FindHeader(QStringLiteral("CENA")), 2);
    back.Row = 2;
    EXPECT_EQ(back.GetCellByLetters(QStringLiteral("a")), QStringLiteral("00123"));
    EXPECT_EQ(back.GetCellByIndex(2), QStringLiteral("1234.56"));
    EXPECT_EQ(back.GetCellByLetters(QStringLiteral("C")), QStringLiteral("=SUM(A1:A2)"));
    EXPECT_EQ(back.GetCellByIndex(4), QStringLiteral("5.3.2026"));
    EXPECT_EQ(back.LastRow(), 2);
    // The first argument picks the workbook and the second the sheet; sheet 2 holds the row
    // written after AddSheet.
    back.SelectList(1, 2);
    back.Row = 1;
    EXPECT_EQ(back.GetCellByIndex(1), QStringLiteral("jiný list"));

    dialogs.clear();
    // A missing sheet and a workbook number other than 1 each add one message.
    back.SelectList(1, 3);
    back.SelectList(2, 1);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{"OLE error - požadovaný list 3 není v sešitu číslo 1 přítomen.",
                           "TXLS_rq.SelectList CHYBA číslo listu rozdílné od 1 !"}));

    // A template's values go into the copy, which is saved at once and then written on.
    TXLS_rq copy(dialogs);
    // The template's values go into kopie.xlsx, which must exist on disk for the OpenXLS that
    // follows.
    ASSERT_TRUE(copy.OpenXLS_matrice(xls.FileName(), dir.filePath(QStringLiteral("kopie.xlsx"))));
    copy.Row = 3;
    copy.SetCell(1, QStringLiteral("nový"));
    ASSERT_TRUE(copy.SaveXLS());
    TXLS_rq copied(dialogs);
    ASSERT_TRUE(copied.OpenXLS(dir.filePath(QStringLiteral("kopie.xlsx"))));
    copied.Row = 2;
    EXPECT_EQ(copied.GetCellByIndex(1), QStringLiteral("00123"));
    copied.Row = 3;
    EXPECT_EQ(copied.GetCellByIndex(1), QStringLiteral("nový"));

    dialogs.clear();
    TXLS_rq missing(dialogs);
    // Opening a missing file returns false and adds one message.
    EXPECT_FALSE(missing.OpenXLS(dir.filePath(QStringLiteral("není.xlsx"))));
    EXPECT_EQ(dialogs.texts().size(), 1);
}

namespace {

// The cell's element in the sheet part of a saved workbook.
pugi::xml_node sheetCell(const pugi::xml_document& sheet, const char* ref) {
    // local-name() matches the element whatever namespace prefix it carries.
    return sheet.select_node((std::string("//*[local-name()='c'][@r='") + ref + "']").c_str()).node();
}

std::string serialized(pugi::xml_node node) {
    std::ostringstream out;
    // format_raw prints without indentation, so equal nodes give equal strings.
    node.print(out, "", pugi::format_raw);
    return out.str();
}

}  // namespace

// A workbook made from an .xlsx template is the template with the values written: its cell and
// number formats, comments, column widths and other sheets stay as they were.
TEST(TXLS_rqTest, AWorkbookFromATemplateKeepsItsFormatsCommentsAndWidths) {
    QTemporaryDir dir;
    RecordingDialogService dialogs;
    const QString templateFile = dir.filePath(QStringLiteral("matrice.xlsx"));
    {
        // The template has bold shaded headings, a comment on B1, a money format on B2, a widened
        // column B and a second sheet.
        XlsxWriter book(templateFile, QStringLiteral("Data"));
        XlsxWriter::Format heading;
        heading.bold = true;
        heading.fill = 0xCCFFCC;
        book.text(0, 0, QStringLiteral("Položka"), heading);
        book.text(0, 1, QStringLiteral("Cena"), heading);
        book.comment(0, 1, QStringLiteral("Cena s DPH"), 200, 60);
        book.text(1, 0, QStringLiteral("vzor"));
        XlsxWriter::Format money;
        money.numberFormat = QStringLiteral("#,##0.00 \"Kč\"");
        // Indices are zero-based, so row 1, column 1 is cell B2, which holds 1 in the money
        // format.
        book.number(1, 1, 1, money);
        // Sets column 1 to 1, which is column B, to width 25.
        book.columnWidth(1, 1, 25);
        book.addSheet(QStringLiteral("Poznámky"));
        book.text(0, 0, QStringLiteral("beze změny"));
        ASSERT_TRUE(book.close()) << book.error().toStdString();
    }
    const QString target = dir.filePath(QStringLiteral("vystup.xls"));
    TXLS_rq xls(dialogs);
    ASSERT_TRUE(xls.OpenXLS_matrice(templateFile, target));
    xls.Row = 2;
    xls.SetCell(1, QStringLiteral("Hřebík"));
    xls.SetNumber(2, 12.5);
    xls.Row = 4;
    xls.SetNumber(2, 7);
    xls.SetNumberFormat(QStringLiteral("0.000"));
    xls.SetDate(3, QDate(2026, 3, 5));
    ASSERT_TRUE(xls.SaveXLS()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // The target is given as .xls, and the saved name has an x appended.
    ASSERT_EQ(xls.FileName(), target + u'x');

    const auto sheets = XlsxReader::read(xls.FileName());
    ASSERT_EQ(sheets.size(), 2u);
    // Row 3 is empty because nothing was written on it, and row 4 starts with an empty cell.
    EXPECT_EQ(sheets[0].rows, (std::vector<QStringList>{{"Položka", "Cena"}, {"Hřebík", "12.5"}, {}, {"", "7", "5.3.2026"}}));
    EXPECT_EQ(sheets[1].rows, std::vector<QStringList>{{"beze změny"}});

    const XlsxPackage before(templateFile), after(xls.FileName());
    const QString sheetPart = before.layout().sheets[0].part;
    pugi::xml_document was, now, styles;
    before.parse(sheetPart, was, true);
    after.parse(after.layout().sheets[0].part, now, true);
    after.parse(after.layout().stylesPart, styles, true);
    // Every cell keeps its format; the widths stay.
    for (const char* ref : {"A1", "B1", "A2", "B2"})
        EXPECT_STREQ(sheetCell(now, ref).attribute("s").value(), sheetCell(was, ref).attribute("s").value()) << ref;
    EXPECT_EQ(serialized(was.select_node("//*[local-name()='cols']").node()),
              serialized(now.select_node("//*[local-name()='cols']").node()));
    // The comments and the other sheet are the template's own parts.
    QStringList kept;
    for (const QString& part : {QStringLiteral("xl/comments1.xml"), QStringLiteral("xl/drawings/vmlDrawing1.vml"),
                                before.layout().sheets[1].part}) {
        ASSERT_TRUE(before.has(part)) << part.toStdString();
        // A part counts as kept only when its content equals the template's.
        if (after.part(part, false) == before.part(part, true)) kept << part;
    }
    EXPECT_EQ(kept.size(), 3) << kept.join(u' ').toStdString();
    // A number format given to a new cell is added to the template's formats.
    const int style = sheetCell(now, "B4").attribute("s").as_int(-1);
    // XPath positions start at 1 while s starts at 0, hence style + 1.
    const pugi::xml_node xf = styles.select_node(
        ("//*[local-name()='cellXfs']/*[" + std::to_string(style + 1) + "]").c_str()).node();
    const pugi::xml_node format = styles.select_node(
        ("//*[local-name()='numFmt'][@numFmtId='" + std::string(xf.attribute("numFmtId").value()) + "']").c_str()).node();
    EXPECT_STREQ(format.attribute("formatCode").value(), "0.000");
}
