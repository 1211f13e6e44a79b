/*
 * Turns an .xlsx package into rows of display text for each sheet. read() first loads the shared
 * string table into a list. It then sorts each cell format (cellXfs entry) into plain, date or
 * date-and-time, using its number format id and any custom code. Finally it walks every sheet's
 * rows and cells and puts each cell's text at its row and column. The shared strings and style
 * kinds are built once and looked up by index for every cell, so both are read before any sheet.
 */
#include "platform/xlsx/XlsxReader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>

#include <cmath>
#include <pugixml.hpp>
#include <stdexcept>

namespace {

QString localName(const char* name) { return XlsxPackage::localName(name); }
pugi::xml_node child(pugi::xml_node node, const char* local) { return XlsxPackage::child(node, local); }

// Joins the text of an si or is element. A direct t child gives text, each r run is searched the
// same way, and any other child is skipped. Each piece goes through XlsxPackage::unescapedText.
QString allText(pugi::xml_node node) {
    QString text;
    for (pugi::xml_node c : node.children()) {
        const QString name = localName(c.name());
        if (name == QLatin1String("t")) text += XlsxPackage::unescapedText(QString::fromUtf8(c.text().get()));
        else if (name == QLatin1String("r")) text += allText(c);
    }
    return text;
}

bool isDateFormat(int id, const QString& code) {
    // Built-in ids 14–22 and 45–47 count as dates without looking at a code; other ids count only
    // when the workbook defines a code for them.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
    if (code.isEmpty()) return false;
    // Quoted texts and bracketed parts ([Red], [$-405]) do not count.
    QString plain;
    bool quoted = false;
    int bracket = 0;
    for (QChar c : code) {
        if (c == u'"') quoted = !quoted;
        else if (!quoted && c == u'[') ++bracket;
        else if (!quoted && c == u']') bracket = qMax(0, bracket - 1);
        else if (!quoted && bracket == 0) plain += c.toLower();
    }
    // A d or y marks a date; m alone could be minutes or months, so it counts only beside h or s.
    // Example: "0.00" gives false, "mm:ss" gives true, and "[Red]0" leaves plain "0" and gives
    // false.
    return plain.contains(u'd') || plain.contains(u'y') ||
           (plain.contains(u'm') && (plain.contains(u'h') || plain.contains(u's')));
}

bool hasTime(int id, const QString& code) {
    if (id >= 18 && id <= 22) return true;
    if (id >= 45 && id <= 47) return true;
    // Unlike isDateFormat, this searches the whole code for h or s, quoted and bracketed parts
    // included.
    const QString lower = code.toLower();
    return lower.contains(u'h') || lower.contains(u's');
}

// Column index (0-based) of a cell reference such as "AB12"; -1 when there is none.
int columnOf(const char* ref) {
    // Letters are read in base 26 with A as 1, so "AB12" gives 1*26+2 = 28 and returns 27; the
    // first digit ends the scan.
    int column = 0;
    bool any = false;
    for (; *ref; ++ref) {
        const char c = *ref;
        if (c >= 'A' && c <= 'Z') column = column * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z') column = column * 26 + (c - 'a' + 1);
        else break;
        any = true;
        // Stops a long run of letters before it can overflow: any column past 16384 returns -1.
        if (column > 16384) return -1;
    }
    // A reference that starts with a digit yields -1, and read() then uses the next column
    // instead.
    return any ? column - 1 : -1;
}

// Keeps at most 15 significant digits in %g style, so 12.0 prints as 12 and the double nearest
// 0.30000000000000004 prints as 0.3.
QString numberText(double value) { return QString::number(value, 'g', 15); }

}  // namespace

QString XlsxReader::serialToText(double serial, bool withTime) {
    // Day 60 is Excel's 29 February 1900, which did not exist; days from 61 on are one ahead.
    double days = std::floor(serial);
    if (days < 60) days += 1;
    // Counts the corrected days from the base date: serial 1 becomes 2 and lands two days after
    // it.
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    if (!withTime) return date.toString(QStringLiteral("d.M.yyyy"));
    // The fraction is the time of day: 0.75 gives 64800000 ms, printed as 18:00:00.
    const qint64 ms = qint64(std::llround((serial - std::floor(serial)) * 86400000.0));
    // A fraction just below 1 can round to a full 86400000 ms; the clamp keeps it at 23:59:59 on
    // the same day, because QTime::addMSecs would wrap it to midnight.
    const QTime time = QTime(0, 0).addMSecs(int(qMin<qint64>(ms, 86399999)));
    return date.toString(QStringLiteral("d.M.yyyy")) + u' ' + time.toString(QStringLiteral("H:mm:ss"));
}

std::vector<XlsxReader::Sheet> XlsxReader::read(const QString& path) {
    const XlsxPackage package(path);

    const XlsxPackage::Layout layout = package.layout();
    const QString& sharedPart = layout.sharedStringsPart;
    const QString& stylesPart = layout.stylesPart;

    QStringList shared;
    if (!sharedPart.isEmpty()) {
        pugi::xml_document doc;
        package.parse(sharedPart, doc, false);
        // Shared string n in a cell means the nth si element, so the list follows document order;
        // an empty si still adds an empty entry.
        for (pugi::xml_node si : child(doc, "sst").children())
            if (localName(si.name()) == QLatin1String("si")) shared << allText(si);
    }

    // Per style index: 0 plain, 1 date, 2 date and time.
    std::vector<int> styleKinds;
    if (!stylesPart.isEmpty()) {
        pugi::xml_document doc;
        package.parse(stylesPart, doc, false);
        const pugi::xml_node styleSheet = child(doc, "styleSheet");
        QHash<int, QString> codes;
        for (pugi::xml_node f : child(styleSheet, "numFmts").children())
            codes.insert(f.attribute("numFmtId").as_int(), QString::fromUtf8(f.attribute("formatCode").value()));
        // Each xf's position in cellXfs is the style index that a cell's s attribute names; an id
        // with no custom code falls back to the built-in ranges.
        for (pugi::xml_node xf : child(styleSheet, "cellXfs").children()) {
            const int id = xf.attribute("numFmtId").as_int();
            const QString code = codes.value(id);
            styleKinds.push_back(isDateFormat(id, code) ? (hasTime(id, code) ? 2 : 1) : 0);
        }
    }

    std::vector<Sheet> sheets;
    for (const XlsxPackage::SheetPart& s : layout.sheets) {
        Sheet sheet;
        sheet.name = s.name;
        const QString& part = s.part;
        // A sheet whose part is unknown still gets an entry with no rows, so indices keep to
        // workbook order.
        if (part.isEmpty()) {
            sheets.push_back(sheet);
            continue;
        }
        pugi::xml_document doc;
        package.parse(part, doc, true);
        for (pugi::xml_node row : child(child(doc, "worksheet"), "sheetData").children()) {
            if (localName(row.name()) != QLatin1String("row")) continue;
            // A row without r is taken as the one after the highest row seen so far; rows below 1
            // or past 1048576 are skipped.
            const int r = row.attribute("r").as_int(int(sheet.rows.size()) + 1);
            if (r < 1 || r > 1048576) continue;
            // Rows missing from the file become empty lists, so rows[r-1] always holds row r.
            if (size_t(r) > sheet.rows.size()) sheet.rows.resize(size_t(r));
            QStringList& cells = sheet.rows[size_t(r - 1)];
            int next = 0;
            for (pugi::xml_node c : row.children()) {
                if (localName(c.name()) != QLatin1String("c")) continue;
                // A cell without a usable reference goes right after the previous cell of its row;
                // the first one goes to column 0.
                int column = c.attribute("r") ? columnOf(c.attribute("r").value()) : next;
                if (column < 0) column = next;
                next = column + 1;
                const QString type = QString::fromUtf8(c.attribute("t").value());
                const QString v = QString::fromUtf8(child(c, "v").text().get());
                QString text;
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int n = v.toInt(&ok);
                    // An index that is not a number or is out of range leaves the cell empty.
                    if (ok && n >= 0 && n < shared.size()) text = shared[n];
                } else if (type == QLatin1String("inlineStr")) {
                    text = allText(child(c, "is"));
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    text = v;
                } else if (type == QLatin1String("b")) {
                    // Any value other than "1" counts as false.
                    text = v == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
                } else if (!v.isEmpty()) {
                    bool ok = false;
                    const double number = v.toDouble(&ok);
                    const int style = c.attribute("s").as_int(0);
                    // The style index comes from s, 0 when absent; an index past the cellXfs list
                    // is treated as plain.
                    const int kind = style >= 0 && size_t(style) < styleKinds.size() ? styleKinds[size_t(style)] : 0;
                    // A value that does not parse as a number is kept as written; a number in a
                    // date style and within range goes through serialToText.
                    if (!ok) text = v;
                    else if (kind > 0 && number >= 0 && number < 2958466)
                        text = serialToText(number, kind == 2);
                    else text = numberText(number);
                }
                while (cells.size() <= column) cells << QString();
                cells[column] = text;
            }
        }
        sheets.push_back(std::move(sheet));
    }
    // A workbook with no sheets is reported through package.fail instead of being returned empty.
    if (sheets.empty()) package.fail(QStringLiteral("sešit nemá žádný list"));
    return sheets;
}

std::vector<QStringList> XlsxReader::firstSheet(const QString& path) {
    // Reads every sheet and keeps only the rows of the first one.
    return read(path).front().rows;
}
