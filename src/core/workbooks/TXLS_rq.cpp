/*
 * Keeps workbooks in memory as sheets of sparse row → column → cell maps and saves them as .xlsx.
 * Callers set Row, and the Set and Get methods address a cell of that row on the current sheet
 * (current_ from 0, shown from 1); each write records Column and marks the cell written. Opening
 * reads sheets through XlsReader or XlsxReader. An .xlsx template is remembered, and leaveTemplate
 * gives it up when a change the template path cannot carry is made. SaveXLS then sends only the
 * written cells to XlsxTemplateWriter, or rewrites every sheet with XlsxWriter, sizing auto-fit
 * columns by their longest line.
 */
#include "core/workbooks/TXLS_rq.h"

#include <QFileInfo>

#include <stdexcept>

#include "core/text/Strings.h"
#include "platform/dialogs/DialogService.h"
#include "platform/xls/XlsReader.h"
#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/XlsxTemplateWriter.h"
#include "platform/xlsx/XlsxWriter.h"

namespace {

// 15 significant digits in 'g' form: 2.5 gives "2.5" and 1e20 gives "1e+20". The same text is used
// both to recognise numbers on load and to read them back.
QString numberText(double value) { return QString::number(value, 'g', 15); }

}  // namespace

// Headers gets 255 slots so columns 1..254 index it directly. The sheet "List1" makes current_ 0
// valid before any workbook is opened.
TXLS_rq::TXLS_rq(DialogService& dialogs) : Headers(kMaxHeaders + 1), dialogs_(dialogs) {
    sheets_.push_back(SheetData{QStringLiteral("List1"), {}, {}, false, {}});
}

QString TXLS_rq::XlsxName(const QString& fileName) {
    if (fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return fileName + (fileName.endsWith(QLatin1String(".XLS")) ? u'X' : u'x');
    return fileName;
}

void TXLS_rq::NewFileName(const QString& fileName) {
    QString name = fileName;
    while (name.contains(QLatin1String("\\\\"))) name.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    fileName_ = name;
}

void TXLS_rq::NewXLS(const QString& fileName) {
    NewFileName(fileName);
    sheets_.clear();
    sheets_.push_back(SheetData{QStringLiteral("List1"), {}, {}, false, {}});
    names_.clear();
    // Clearing template_ alone is enough to stop template saving, since SaveXLS needs both
    // template_ and keepTemplate_.
    template_.clear();
    current_ = 0;
    Row = 1;
    Column = 1;
}

void TXLS_rq::loadSheets(const QString& fileName) {
    std::vector<XlsxReader::Sheet> read;
    // The extension is checked without case; any name not ending in ".xls" goes to the .xlsx
    // reader.
    if (fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        read = XlsReader::sheets(fileName);
    else
        read = XlsxReader::read(fileName);
    QVector<SheetData> sheets;
    for (const XlsxReader::Sheet& source : read) {
        SheetData sheet;
        sheet.name = source.name;
        for (size_t r = 0; r < source.rows.size(); ++r) {
            const QStringList& cells = source.rows[r];
            for (int c = 0; c < cells.size(); ++c) {
                // Blank cells are not stored, so rows of blanks add nothing to LastRow or to a
                // save.
                if (cells[c].isEmpty()) continue;
                CellData data;
                data.text = cells[c];
                bool ok = false;
                const double number = cells[c].toDouble(&ok);
                // Only a text the number gives back exactly is a number: "00123" stays text.
                if (ok && numberText(number) == cells[c]) {
                    data.kind = CellData::Kind::Number;
                    data.number = number;
                    data.text.clear();
                }
                // The reader counts rows and cells from 0 and they are stored from 1. Loaded cells
                // keep written false, so a template save leaves them as the template has them.
                sheet.rows[int(r) + 1][c + 1] = data;
            }
        }
        sheets.push_back(sheet);
    }
    // Throwing before the assignment leaves the previous workbook in place.
    if (sheets.isEmpty()) throw std::runtime_error("Sešit nemá žádný list.");
    sheets_ = sheets;
    names_.clear();
    template_.clear();
    current_ = 0;
}

bool TXLS_rq::OpenXLS(const QString& fileName) {
    NewFileName(fileName);
    // fileName_ already holds the new name even when false is returned.
    try {
        loadSheets(fileName_);
    } catch (const std::exception& e) {
        dialogs_.error(QString::fromUtf8(e.what()));
        return false;
    }
    Row = 1;
    Column = 1;
    // loadSheets already set current_ to 0; this also checks the call through the usual path.
    SelectList(1, 1);
    return true;
}

bool TXLS_rq::OpenXLS_matrice(const QString& templateFile, const QString& newFileName) {
    try {
        loadSheets(templateFile);
    } catch (const std::exception& e) {
        dialogs_.error(QString::fromUtf8(e.what()));
        return false;
    }
    // Only an .xlsx package can be copied, so an .xls template is loaded as values alone and keeps
    // no template_.
    if (!templateFile.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) {
        template_ = templateFile;
        keepTemplate_ = true;
    }
    Row = 1;
    Column = 1;
    // Saving at once, with nothing written yet, copies the template unchanged under the new name
    // (after XlsxName).
    return SaveXLS(newFileName);
}

void TXLS_rq::SelectList(int workbook, int sheet) {
    // Any workbook number other than 1 shows a message and is treated as 1.
    if (workbook != 1) {
        dialogs_.showMessage(QStringLiteral("TXLS_rq.SelectList CHYBA číslo listu rozdílné od 1 !"));
        workbook = 1;
    }
    // An out-of-range number shows a message and leaves the current sheet as it was, e.g. sheet 4
    // of a workbook with three.
    if (sheet >= 1 && sheet <= sheets_.size()) {
        current_ = sheet - 1;
        return;
    }
    dialogs_.showMessage(QStringLiteral("OLE error - požadovaný list %1 není v sešitu číslo %2 přítomen.")
                             .arg(sheet)
                             .arg(workbook));
}

int TXLS_rq::AddSheet(const QString& name) {
    leaveTemplate();
    sheets_.push_back(SheetData{name, {}, {}, false, {}});
    current_ = int(sheets_.size()) - 1;
    return current_ + 1;
}

void TXLS_rq::SetSheetName(const QString& name) {
    // Renaming to the same name keeps the template.
    if (sheets_[current_].name != name) leaveTemplate();
    sheets_[current_].name = name;
}

int TXLS_rq::LastRow() const {
    const auto& rows = sheets_[current_].rows;
    // std::map keeps rows sorted, so the last key is the highest row. Cells created by cell()
    // count even when empty.
    return rows.empty() ? 0 : rows.rbegin()->first;
}

TXLS_rq::CellData& TXLS_rq::cell(int row, int column) {
    // operator[] creates any missing row or cell; numbers below 1 are clamped, so cell(0, -3) is
    // A1.
    return sheets_[current_].rows[qMax(1, row)][qMax(1, column)];
}

// Lookup that never inserts, so reading an empty cell adds nothing that LastRow or a save would
// see.
const TXLS_rq::CellData* TXLS_rq::findCell(int row, int column) const {
    const auto& rows = sheets_[current_].rows;
    const auto r = rows.find(row);
    if (r == rows.end()) return nullptr;
    const auto c = r->second.find(column);
    return c == r->second.end() ? nullptr : &c->second;
}

TXLS_rq::CellData& TXLS_rq::written(int column) {
    // Column is set so a following SetNumberFormat, SetBold or SetInteriorColor applies to this
    // cell.
    Column = column;
    CellData& c = cell(Row, column);
    c.written = true;
    return c;
}

void TXLS_rq::SetCell(int column, const QString& text) {
    CellData& c = written(column);
    c.kind = CellData::Kind::Text;
    // Only one leading quote is removed: "'0123" is stored as "0123".
    c.text = text.startsWith(u'\'') ? text.mid(1) : text;
}

void TXLS_rq::SetNumber(int column, double value) {
    CellData& c = written(column);
    c.kind = CellData::Kind::Number;
    c.number = value;
    // The old text is cleared because a template save copies c.text for every kind.
    c.text.clear();
}

// The value is stored as a double, so digits beyond its precision are lost.
void TXLS_rq::SetNumber(int column, const Decimal& value) { SetNumber(column, value.toDouble()); }

void TXLS_rq::SetDate(int column, const QDate& value) {
    CellData& c = written(column);
    // An invalid date writes an empty text cell, still marked written, so a template save blanks
    // that cell.
    if (!value.isValid()) {
        c.kind = CellData::Kind::Text;
        c.text.clear();
        return;
    }
    c.kind = CellData::Kind::Date;
    c.date = value;
}

void TXLS_rq::SetLink(int column, const QString& url, const QString& text) {
    // The template path carries only texts, numbers and dates, so a link drops the template.
    leaveTemplate();
    CellData& c = written(column);
    c.kind = CellData::Kind::Link;
    c.url = url;
    c.text = text;
}

void TXLS_rq::SetCellByName(const QString& name, const QString& text) {
    // A zero column writes nothing; ColumnIndex has already shown the message for an unknown
    // header.
    if (const int column = ColumnIndex(name)) SetCell(column, text);
}

void TXLS_rq::SetNumberByName(const QString& name, const Decimal& value) {
    if (const int column = ColumnIndex(name)) SetNumber(column, value);
}

void TXLS_rq::SetNumberByName(const QString& name, double value) {
    if (const int column = ColumnIndex(name)) SetNumber(column, value);
}

void TXLS_rq::SetCellByNameFormat(const QString& name, const QString& text, const QString& format) {
    if (const int column = ColumnIndex(name)) {
        SetCell(column, text);
        // SetCell has just set Column and marked the cell written, so the format goes to the same
        // cell and the template is kept.
        SetNumberFormat(format);
    }
}

void TXLS_rq::SetNumberFormat(const QString& format) {
    CellData& c = cell(Row, Column);
    // A template save sends written cells only, so a format on any other cell would be lost; the
    // whole workbook is written instead.
    if (!c.written) leaveTemplate();
    c.numberFormat = format;
}

void TXLS_rq::SetBold(bool bold) {
    leaveTemplate();
    cell(Row, Column).bold = bold;
}

void TXLS_rq::SetInteriorColor(int rgb) {
    leaveTemplate();
    cell(Row, Column).fill = rgb;
}

QString TXLS_rq::cellText(const CellData& c) {
    switch (c.kind) {
        case CellData::Kind::Number: return numberText(c.number);
        // Dates read back as day.month.year without leading zeros.
        case CellData::Kind::Date: return c.date.toString(QStringLiteral("d.M.yyyy"));
        case CellData::Kind::Text:
        case CellData::Kind::Link: return c.text;
    }
    return {};
}

QString TXLS_rq::GetCellByIndex(int column) {
    // Reading leaves Column unchanged here, unlike GetCellByLetters.
    const CellData* c = findCell(Row, column);
    return c ? cellText(*c) : QString();
}

QString TXLS_rq::GetCellByLetters(const QString& letters) {
    const int column = LettersToColumn(letters);
    // Letters that are not valid give "" and leave Column as it was.
    if (column <= 0) return {};
    Column = column;
    return GetCellByIndex(column);
}

void TXLS_rq::AddComment(const QString& letters, const QString& text, int width, int height) {
    // An empty text returns before anything changes, so the template is kept.
    if (text.isEmpty()) return;
    const int column = LettersToColumn(letters);
    if (column <= 0) return;
    leaveTemplate();
    Column = column;
    CellData& c = cell(Row, column);
    c.comment = text;
    c.commentWidth = width;
    c.commentHeight = height;
}

void TXLS_rq::SetColumnAutoFit(const QString& letters) {
    const int column = LettersToColumn(letters);
    if (column <= 0) return;
    leaveTemplate();
    sheets_[current_].autoFit.insert(column);
}

void TXLS_rq::SetAllColumnsAutoFit() {
    leaveTemplate();
    sheets_[current_].autoFitAll = true;
}

void TXLS_rq::SetColumnWidth(int column, double width) {
    // Column numbers below 1 are ignored before the template is given up.
    if (column <= 0) return;
    leaveTemplate();
    sheets_[current_].widths.insert(column, width);
}

void TXLS_rq::DefineName(const QString& name, const QString& formula) {
    leaveTemplate();
    names_.push_back({name, formula});
}

void TXLS_rq::LoadHeaders(int row) {
    // The cache is cleared first, so a row without cells leaves every header empty.
    Headers.fill(QString());
    const auto& rows = sheets_[current_].rows;
    const auto r = rows.find(row);
    if (r == rows.end()) return;
    for (const auto& [column, data] : r->second)
        if (column >= 1 && column <= kMaxHeaders) Headers[column] = CzechUpperCase(cellText(data));
}

int TXLS_rq::LettersToColumn(const QString& letters) {
    // More than two letters give 0, so the highest column reachable is "ZZ" = 26 × 26 + 26 = 702.
    if (letters.isEmpty() || letters.size() > 2) return 0;
    int column = 0;
    for (QChar ch : letters) {
        const QChar up = ch.toUpper();
        if (up < u'A' || up > u'Z') return 0;
        // "AB": first 0 × 26 + 1 = 1, then 1 × 26 + 2 = 28; lower case is upper-cased first.
        column = column * 26 + (up.unicode() - u'A' + 1);
    }
    return column;
}

QString TXLS_rq::ColumnLetters(int column) {
    if (column < 1) return {};
    QString letters(QChar(u'A' + (column - 1) % 26));
    // The inverse for columns 1..702: 28 gives "B" from 27 % 26 = 1, with "A" from 27 / 26 − 1 = 0
    // prepended, so "AB"; 26 gives "Z" alone.
    if (column > 26) letters.prepend(QChar(u'A' + (column - 1) / 26 - 1));
    return letters;
}

// CellName(3, 28) is "AB3".
QString TXLS_rq::CellName(int row, int column) { return ColumnLetters(column) + QString::number(row); }

int TXLS_rq::FindHeader(const QString& name) const {
    // Bounded by both limits because callers can resize the public Headers vector.
    for (int column = 1; column <= kMaxHeaders && column < Headers.size(); ++column)
        if (Headers[column] == name) return column;
    return 0;
}

int TXLS_rq::ColumnIndex(const QString& name) {
    if (name.isEmpty()) return 0;
    // Names of one or two characters are always read as letters, never as headers: "ID" gives 9 ×
    // 26 + 4 = 238, and a non-letter name gives 0 with no message.
    if (name.size() <= 2) return LettersToColumn(name);
    // Only one underscore is dropped: "_NAZEV" looks up "NAZEV", upper-cased as LoadHeaders stored
    // it.
    QString key = name.startsWith(u'_') ? name.mid(1) : name;
    key = CzechUpperCase(key);
    const int column = FindHeader(key);
    if (column == 0)
        dialogs_.showMessage(QStringLiteral("Dané pole se v záhlavím ") + name +
                             QStringLiteral(" se v souboru XLS nevyskytuje"));
    return column;
}

bool TXLS_rq::SaveXLS(const QString& fileName) {
    // An empty argument keeps the remembered name; the ".xlsx" form is stored back so FileName()
    // names the file actually written.
    if (!fileName.isEmpty()) NewFileName(fileName);
    fileName_ = XlsxName(fileName_);
    if (fileName_.isEmpty()) {
        dialogs_.error(QStringLiteral("Sešit nemá název souboru."));
        return false;
    }
    if (!template_.isEmpty() && keepTemplate_) return saveFromTemplate();
    // The writer starts with the first sheet's name; further sheets are added in order.
    XlsxWriter writer(fileName_, sheets_.value(0).name);
    for (int s = 0; s < sheets_.size(); ++s) {
        const SheetData& sheet = sheets_[s];
        if (s > 0) writer.addSheet(sheet.name);
        QMap<int, int> longest;  // column -> characters of its longest text
        for (const auto& [row, cells] : sheet.rows) {
            for (const auto& [column, c] : cells) {
                // Cells are stored from 1 and the writer counts from 0.
                const int r = row - 1;
                const int col = column - 1;
                XlsxWriter::Format format;
                format.numberFormat = c.numberFormat;
                format.bold = c.bold;
                format.fill = c.fill;
                switch (c.kind) {
                    case CellData::Kind::Text: writer.text(r, col, c.text, format); break;
                    case CellData::Kind::Number: writer.number(r, col, c.number, format); break;
                    case CellData::Kind::Date: writer.date(r, col, c.date, format); break;
                    // Links are written without the cell's format.
                    case CellData::Kind::Link: writer.link(r, col, c.url, c.text); break;
                }
                if (!c.comment.isEmpty()) writer.comment(r, col, c.comment, c.commentWidth, c.commentHeight);
                int length = 0;
                // Width is measured on the text as it reads back, using the longest line of a
                // multi-line text.
                for (const QString& line : cellText(c).split(u'\n')) length = qMax(length, int(line.size()));
                longest[column] = qMax(longest.value(column), length);
            }
        }
        for (auto it = longest.constBegin(); it != longest.constEnd(); ++it)
            if (sheet.autoFitAll || sheet.autoFit.contains(it.key()))
                writer.columnWidth(it.key() - 1, it.key() - 1, qBound(4.0, it.value() * 1.1 + 2, 120.0));
        // Explicit widths are written after the auto-fit ones, so for the same column the explicit
        // call comes last.
        for (auto it = sheet.widths.constBegin(); it != sheet.widths.constEnd(); ++it)
            writer.columnWidth(it.key() - 1, it.key() - 1, it.value());
    }
    for (const auto& [name, formula] : names_) writer.defineName(name, formula);
    // The sheet current at save time is the one selected when the file opens.
    writer.selectSheet(current_);
    if (!writer.close()) {
        dialogs_.error(QStringLiteral("Sešit nelze uložit do souboru ") + fileName_ +
                       QStringLiteral(": ") + writer.error());
        return false;
    }
    return true;
}

bool TXLS_rq::saveFromTemplate() {
    using Kind = XlsxTemplateWriter::Cell::Kind;
    std::vector<XlsxTemplateWriter::Cell> cells;
    for (int s = 0; s < sheets_.size(); ++s)
        for (const auto& [row, columns] : sheets_[s].rows)
            for (const auto& [column, c] : columns) {
                // Only cells the program wrote are sent; everything else comes from the template
                // package.
                if (!c.written) continue;
                XlsxTemplateWriter::Cell cell;
                cell.sheet = s;
                cell.row = row;
                cell.column = column;
                // Links never reach here because SetLink gives up the template; every other kind
                // falls to text.
                cell.kind = c.kind == CellData::Kind::Number ? Kind::Number
                            : c.kind == CellData::Kind::Date ? Kind::Date
                                                             : Kind::Text;
                cell.text = c.text;
                cell.number = c.number;
                cell.date = c.date;
                cell.numberFormat = c.numberFormat;
                cells.push_back(cell);
            }
    // An empty result means success, and anything else is the message to show.
    const QString failed = XlsxTemplateWriter::write(template_, fileName_, cells);
    if (failed.isEmpty()) return true;
    dialogs_.error(failed);
    return false;
}

bool TXLS_rq::SaveXLSAndQuit(const QString& fileName) { return SaveXLS(fileName); }
