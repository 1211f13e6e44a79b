/*
 * Builds a small hand-made .xlsx template with libzip and runs XlsxTemplateWriter::write over it,
 * checking the output through XlsxReader, XlsxPackage and pugixml XPath queries. write takes the
 * template's path, the output's path and a list of cells, and returns an empty string on success
 * or a text naming the fault. The tests cover values placed into existing and new rows in row and
 * column order, replaced formulas removed with their calculation chain, failures that leave no
 * output, control characters written as _xHHHH_ escapes, and line breaks inside attributes kept.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <cstring>

#include "platform/xlsx/XlsxPackage.h"
#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/XlsxTemplateWriter.h"
#include "support/XlsxWellFormed.h"

namespace {

// A workbook package written part by part, as another program lays it out: a formula with
// its calculation chain, a shared formula, rows 1, 4 and 5, no calculation settings, a
// validation prompt of lines with a tab and characters XML forbids.
void writeTemplate(const QString& path) {
    // Each pair is a member's path in the package and its XML; the sheet has A1 and C1 in row 1,
    // rows 4 and 5 with a shared formula over B4:B5, and a validation prompt with character
    // references for newline, tab, carriage return, U+0001 and U+FFFE.
    const std::pair<const char*, const char*> parts[] = {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
         R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
         R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
         R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
         R"(</Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
         R"(</Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
         R"(<sheets><sheet name="List1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
         R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)"
         R"(</Relationships>)"},
        {"xl/styles.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<fonts count="1"><font><sz val="11"/></font></fonts><fills count="1"><fill><patternFill patternType="none"/></fill></fills>)"
         R"(<borders count="1"><border/></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
         R"(<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
         R"(<xf numFmtId="4" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs></styleSheet>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         R"(<dimension ref="A1:C4"/><sheetData>)"
         R"(<row r="1" spans="1:3"><c r="A1"><v>1</v></c><c r="C1" s="1"><f>A1*2</f><v>2</v></c></row>)"
         R"(<row r="4"><c r="A4" s="1"><v>3</v></c><c r="B4"><f t="shared" ref="B4:B5" si="0">A4*2</f><v>6</v></c></row>)"
         R"(<row r="5"><c r="B5"><f t="shared" si="0"/><v>0</v></c></row>)"
         R"(</sheetData><dataValidations count="1"><dataValidation type="whole" sqref="A1" )"
         R"(showInputMessage="1" prompt="Zadejte:&#10;řádek&#9;dva&#13;&#1;konec&#xFFFE;"/>)"
         R"(</dataValidations></worksheet>)"},
        {"xl/calcChain.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="C1" i="1"/></calcChain>)"},
    };
    int error = 0;
    // ZIP_TRUNCATE lets the template be written over a file already at the path.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, text] : parts)
        ASSERT_GE(zip_file_add(za, name, zip_source_buffer(za, text, strlen(text), 0), 0), 0) << name;
    ASSERT_EQ(zip_close(za), 0);
}

}  // namespace

// New values go into the template's cells in row and column order, a formula they replace is
// gone with its calculation chain (a shared one's group keeps its results), and Excel
// recalculates the rest on opening.
TEST(XlsxTemplateWriterTest, ValuesReplaceCellsAndFormulasInTheirPlaces) {
    QTemporaryDir dir;
    const QString templateFile = dir.filePath(QStringLiteral("sablona.xlsx"));
    writeTemplate(templateFile);
    using Cell = XlsxTemplateWriter::Cell;
    // Cells come out of order (column 3 before column 2), so the test sees the writer place them
    // in row and column order.
    std::vector<Cell> cells(5);
    // Row and column count from 1: row 1, column 3 is C1, which held the formula A1*2.
    cells[0].row = 1, cells[0].column = 3, cells[0].kind = Cell::Kind::Number, cells[0].number = 5;
    // The expected "  mezi  " shows the spaces around the text must survive.
    cells[1].row = 1, cells[1].column = 2, cells[1].text = QStringLiteral("  mezi  ");
    // Column 28 is AB (Z is 26, AA 27, AB 28); row 3 is missing from the template, so a new row
    // must go in between rows 1 and 4.
    cells[2].row = 3, cells[2].column = 28, cells[2].kind = Cell::Kind::Date, cells[2].date = QDate(2026, 3, 5);
    // A4 keeps its style 1 when its value is replaced, as the order check below shows.
    cells[3].row = 4, cells[3].column = 1, cells[3].kind = Cell::Kind::Number, cells[3].number = 1234.5;
    // B4 holds the master of the shared formula B4:B5; replacing it drops the formula, while B5
    // keeps its cached result 0.
    cells[4].row = 4, cells[4].column = 2, cells[4].kind = Cell::Kind::Number, cells[4].number = 9;
    const QString out = dir.filePath(QStringLiteral("vystup.xlsx"));
    // An empty returned string means the write succeeded.
    ASSERT_EQ(XlsxTemplateWriter::write(templateFile, out, cells), QString());

    const auto sheets = XlsxReader::read(out);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].rows.size(), 5u);
    // A1 is as it was, B1 is new, and C1 holds 5 where the formula stood.
    EXPECT_EQ(sheets[0].rows[0], (QStringList{"1", "  mezi  ", "5"}));
    // value() counts from 0, so 27 is column AB.
    EXPECT_EQ(sheets[0].rows[2].value(27), QStringLiteral("5.3.2026"));
    EXPECT_EQ(sheets[0].rows[3], (QStringList{"1234.5", "9"}));
    // B5 lost its share of the formula yet still reads its cached 0.
    EXPECT_EQ(sheets[0].rows[4], (QStringList{"", "0"}));

    const XlsxPackage package(out);
    pugi::xml_document sheet, book, rels, types;
    package.parse(QStringLiteral("xl/worksheets/sheet1.xml"), sheet, true);
    package.parse(QStringLiteral("xl/workbook.xml"), book, true);
    package.parse(QStringLiteral("xl/_rels/workbook.xml.rels"), rels, true);
    package.parse(QStringLiteral("[Content_Types].xml"), types, true);
    // Lists every cell as reference:style to check both their order and their styles; the date
    // cell AB3 gets style 2, beyond the template's two cell formats, so one the writer added.
    QStringList order;
    for (pugi::xpath_node c : sheet.select_nodes("//*[local-name()='c']"))
        order << QString::fromUtf8(c.node().attribute("r").value()) + u':' + QString::fromUtf8(c.node().attribute("s").value());
    EXPECT_EQ(order, (QStringList{"A1:", "B1:", "C1:1", "AB3:2", "A4:1", "B4:", "B5:"}));
    // No formula is left anywhere in the sheet.
    EXPECT_FALSE(sheet.select_node("//*[local-name()='f']"));
    // The calcChain part, its relationship and its content-type override must all be gone, so
    // nothing in the package names the dropped part.
    EXPECT_FALSE(package.has(QStringLiteral("xl/calcChain.xml")));
    EXPECT_EQ(QString::fromUtf8(rels.select_node("//*[contains(@Type, 'calcChain')]").node().name()), QString());
    EXPECT_EQ(QString::fromUtf8(types.select_node("//*[@PartName='/xl/calcChain.xml']").node().name()), QString());
    // fullCalcOnLoad="1" on calcPr, which the template lacks, asks Excel to recalculate every
    // formula on opening.
    EXPECT_STREQ(book.select_node("//*[local-name()='calcPr']").node().attribute("fullCalcOnLoad").value(), "1");
}

// A template that cannot take the values is named and the file is not written.
TEST(XlsxTemplateWriterTest, AFaultLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    const QString templateFile = dir.filePath(QStringLiteral("sablona.xlsx"));
    writeTemplate(templateFile);
    const QString out = dir.filePath(QStringLiteral("vystup.xlsx"));
    XlsxTemplateWriter::Cell cell;
    // The sheet index counts from 0, so 1 asks for a second sheet the one-sheet template lacks;
    // the message names it as "list číslo 2".
    cell.sheet = 1;
    EXPECT_TRUE(XlsxTemplateWriter::write(templateFile, out, {cell}).contains(QStringLiteral("šablona nemá list číslo 2")));
    // A template that does not exist is a fault too, even with no cells to write.
    EXPECT_FALSE(XlsxTemplateWriter::write(dir.filePath(QStringLiteral("neni.xlsx")), out, {}).isEmpty());
    // Neither failure leaves the output or any temporary file: only the template remains in the
    // directory.
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).size() == 1);
}

// A text with control characters (from a pasted note) keeps the sheet well-formed XML: they
// are written in the sheet's own escape, which reads back as the text was; a text that only
// looks like that escape reads back as written too.
TEST(XlsxTemplateWriterTest, ControlCharactersAreWrittenInTheSheetsOwnEscape) {
    QTemporaryDir dir;
    const QString templateFile = dir.filePath(QStringLiteral("sablona.xlsx"));
    writeTemplate(templateFile);
    // Five texts: C0 controls including vertical tab, tab and newline which XML allows, literal
    // lookalikes of the escape, a control beside such a lookalike, and the noncharacters U+FFFE
    // and U+FFFF.
    const QStringList texts{QStringLiteral("a\u0001b\u001Fc\u000Bd"), QStringLiteral("řádek\tdva\nkonec"),
                            QStringLiteral("kód _x0041_ a _x005F_"), QStringLiteral("\u0008_x0001_"),
                            QStringLiteral("a\uFFFEb\uFFFFc")};
    std::vector<XlsxTemplateWriter::Cell> cells;
    for (int i = 0; i < texts.size(); ++i) {
        XlsxTemplateWriter::Cell cell;
        cell.row = 2;
        cell.column = i + 1;
        cell.text = texts[i];
        cells.push_back(cell);
    }
    const QString out = dir.filePath(QStringLiteral("vystup.xlsx"));
    ASSERT_EQ(XlsxTemplateWriter::write(templateFile, out, cells), QString());
    EXPECT_EQ(MalformedXlsxParts(out), QStringList());
    // The raw sheet XML must show each forbidden character as _x followed by four uppercase hex
    // digits and an underscore.
    EXPECT_TRUE(XlsxPackage(out).part(QStringLiteral("xl/worksheets/sheet1.xml"), true).contains("a_x0001_b_x001F_c_x000B_d"));
    // The noncharacters take the same escape as the controls.
    EXPECT_TRUE(XlsxPackage(out).part(QStringLiteral("xl/worksheets/sheet1.xml"), true).contains("a_xFFFE_b_xFFFF_c"));
    const auto sheets = XlsxReader::read(out);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_GE(sheets[0].rows.size(), 2u);
    // Reading back undoes the escapes yet leaves the literal "_x0041_", "_x005F_" and "_x0001_"
    // texts as typed.
    EXPECT_EQ(sheets[0].rows[1], texts);
}

// The template's validation prompt keeps its line breaks and tab (as character references);
// the characters XML forbids, which the template escaped, are left out.
TEST(XlsxTemplateWriterTest, AttributeLineBreaksAreKeptAndForbiddenCharactersLeftOut) {
    QTemporaryDir dir;
    const QString templateFile = dir.filePath(QStringLiteral("sablona.xlsx"));
    writeTemplate(templateFile);
    XlsxTemplateWriter::Cell cell;
    // One text cell in its default place is enough; the test looks only at the template's
    // validation prompt.
    cell.text = QStringLiteral("x");
    const QString out = dir.filePath(QStringLiteral("vystup.xlsx"));
    ASSERT_EQ(XlsxTemplateWriter::write(templateFile, out, {cell}), QString());
    // MalformedXlsxParts lists the package parts that fail to parse as XML; none may.
    EXPECT_EQ(MalformedXlsxParts(out), QStringList());
    pugi::xml_document sheet;
    XlsxPackage(out).parse(QStringLiteral("xl/worksheets/sheet1.xml"), sheet, true);
    // The template's &#10;, &#9; and &#13; come back as newline, tab and carriage return, while
    // &#1; and &#xFFFE; are gone from the prompt.
    const pugi::xml_node validation = sheet.select_node("//*[local-name()='dataValidation']").node();
    EXPECT_EQ(QString::fromUtf8(validation.attribute("prompt").value()),
              QStringLiteral("Zadejte:\nřádek\tdva\rkonec"));
}
