/*
 * Produces a new workbook by copying an .xlsx template entry by entry and replacing only the XML
 * parts that change. write() checks the requested cells and groups them by sheet. For each sheet
 * it parses the part, finds or creates every target cell through SheetXml, stores the value with
 * setValue (which may ask Styles for a new cell format) and serializes the part. It then rewrites
 * styles if they changed, turns on full recalculation in the workbook part and removes the
 * calculation chain from the relationships and content types. writePackage streams the entries to
 * a temporary file, taking replaced parts from memory and skipping the dropped one, and that file
 * is renamed over the target.
 */
#include "platform/xlsx/XlsxTemplateWriter.h"

#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <zip.h>

#include "platform/xlsx/XlsxPackage.h"

namespace {

using Kind = XlsxTemplateWriter::Cell::Kind;

// Declarations and whitespace-only text are kept, so rewritten parts keep their XML header and any
// text elements that hold only spaces.
constexpr unsigned kParse = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

QString columnLetters(int column) {
    QString letters;
    // Converts a 1-based column to letters with no zero digit: 28 gives B and then A, so "AB"; 26
    // gives "Z"; 0 or less gives an empty string.
    for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

// The UTF-8 text without the characters XML 1.0 forbids (control characters but tab, line
// feed and carriage return; U+FFFE, U+FFFF); nothing when it has none.
std::optional<std::string> withoutForbidden(const char* text) {
    // Stays empty until the first forbidden character, so a text without any is never copied.
    // After that it holds the bytes before that character, and every later allowed byte is
    // appended.
    std::optional<std::string> kept;
    for (const char* p = text; *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        const bool control = b < 0x20 && b != '\t' && b != '\n' && b != '\r';
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF in UTF-8; the mask accepts either last byte,
        // and p[2] is read only after p[1] matched, never past the terminator.
        const bool nonCharacter = b == 0xEF && static_cast<unsigned char>(p[1]) == 0xBF &&
                                  (static_cast<unsigned char>(p[2]) & 0xFE) == 0xBE;
        if (!control && !nonCharacter) {
            if (kept) kept->push_back(*p);
            continue;
        }
        if (!kept) kept.emplace(text, p);
        // Skips the two continuation bytes; the loop's increment steps past the first byte.
        if (nonCharacter) p += 2;
    }
    return kept;
}

// Forbidden characters the template itself escaped are left out of its attributes and texts,
// never written as character references the office program refuses.
void dropForbiddenCharacters(pugi::xml_node node) {
    for (pugi::xml_attribute a : node.attributes())
        if (const auto kept = withoutForbidden(a.value())) a.set_value(kept->c_str());
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        if (const auto kept = withoutForbidden(node.value())) node.set_value(kept->c_str());
    for (pugi::xml_node c : node.children()) dropForbiddenCharacters(c);
}

QByteArray serialized(pugi::xml_document& doc) {
    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void* data, size_t size) override {
            bytes.append(static_cast<const char*>(data), qsizetype(size));
        }
    } writer;
    // Runs over the whole tree before saving, so no part written here keeps the characters
    // withoutForbidden removes.
    dropForbiddenCharacters(doc);
    // Tabs and line breaks in attribute values (a validation's multi-line prompt) are written
    // as character references, which keep them.
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

// The element named like `sample` (same prefix) in `parent`, before `before` or at the end.
pugi::xml_node insertElement(pugi::xml_node parent, const char* local, pugi::xml_node before) {
    // Reuses the parent's namespace prefix: under "x:sheetData" the new element is "x:row", and
    // under a name with no prefix it gets none.
    const QString prefix = QString::fromUtf8(parent.name()).section(u':', 0, -2);
    const QByteArray name = (prefix.isEmpty() ? QString() : prefix + u':').toUtf8() + local;
    return before ? parent.insert_child_before(name.constData(), before)
                  : parent.append_child(name.constData());
}

// The styles part: new cell formats made from a cell's own with another number format.
class Styles {
public:
    explicit Styles(pugi::xml_document& doc) : doc_(doc) {}
    bool changed() const { return changed_; }

    // The index of a cell format like `base` but with the number format `code`.
    int withNumberFormat(int base, const QString& code) {
        // Results are cached by base style and code, so many cells with the same style and format
        // add one xf, and at most one numFmt, only once.
        const QString key = QString::number(base) + u'|' + code;
        if (made_.contains(key)) return made_.value(key);
        const pugi::xml_node sheet = XlsxPackage::child(doc_, "styleSheet");
        pugi::xml_node xfs = XlsxPackage::child(sheet, "cellXfs");
        if (!sheet || !xfs) throw std::runtime_error("šablona nemá seznam formátů buněk");
        pugi::xml_node source;
        // count ends as the number of xf entries, which is the index the appended one receives.
        int count = 0;
        for (pugi::xml_node xf : xfs.children())
            if (XlsxPackage::localName(xf.name()) == QLatin1String("xf") && count++ == base) source = xf;
        // A base index past the list gets a new empty xf instead of a copy.
        pugi::xml_node xf = source ? xfs.append_copy(source) : insertElement(xfs, "xf", {});
        xf.remove_attribute("numFmtId");
        xf.remove_attribute("applyNumberFormat");
        // Each attribute is removed before it is appended, so it ends up present exactly once.
        xf.append_attribute("numFmtId") = numberFormatId(sheet, code);
        xf.append_attribute("applyNumberFormat") = 1;
        setCount(xfs, count + 1);
        made_.insert(key, count);
        changed_ = true;
        return count;
    }

private:
    static void setCount(pugi::xml_node list, int count) {
        list.remove_attribute("count");
        // Removing and prepending keeps count as the first attribute with the new total.
        list.prepend_attribute("count") = count;
    }

    int numberFormatId(pugi::xml_node sheet, const QString& code) {
        pugi::xml_node formats = XlsxPackage::child(sheet, "numFmts");
        // A new numFmts list goes before styleSheet's first child, where the schema expects it.
        if (!formats) formats = insertElement(sheet, "numFmts", sheet.first_child());
        int next = 164;  // the first id of a workbook's own formats
        int count = 0;
        // A numFmt with the same code is reused. Otherwise the id is one past the highest id, and
        // at least 164: with ids 164 and 170 present, the new one gets 171.
        for (pugi::xml_node f : formats.children()) {
            if (XlsxPackage::localName(f.name()) != QLatin1String("numFmt")) continue;
            ++count;
            if (QString::fromUtf8(f.attribute("formatCode").value()) == code)
                return f.attribute("numFmtId").as_int();
            next = std::max(next, f.attribute("numFmtId").as_int() + 1);
        }
        pugi::xml_node f = insertElement(formats, "numFmt", {});
        f.append_attribute("numFmtId") = next;
        f.append_attribute("formatCode") = code.toUtf8().constData();
        setCount(formats, count + 1);
        return next;
    }

    pugi::xml_document& doc_;
    QHash<QString, int> made_;
    bool changed_ = false;
};

// One sheet part: rows and cells found or made in their order.
class SheetXml {
public:
    // Throws when the part has no sheetData; write() turns the exception into its error message.
    explicit SheetXml(pugi::xml_document& doc) {
        pugi::xml_node worksheet = XlsxPackage::child(doc, "worksheet");
        data_ = XlsxPackage::child(worksheet, "sheetData");
        if (!data_) throw std::runtime_error("list šablony nemá data buněk");
        // The used range it states may no longer hold; the element may be left out.
        if (const pugi::xml_node dimension = XlsxPackage::child(worksheet, "dimension"))
            worksheet.remove_child(dimension);
    }

    pugi::xml_node cell(int row, int column) {
        pugi::xml_node r = rowNode(row);
        pugi::xml_node before;
        // Assumes cells are in column order: a new cell goes before the first one with a greater
        // column. A c without a reference reads as 0 here and is passed over.
        for (pugi::xml_node c : r.children()) {
            if (XlsxPackage::localName(c.name()) != QLatin1String("c")) continue;
            const int at = columnOf(c.attribute("r").value());
            if (at == column) return c;
            if (at > column) {
                before = c;
                break;
            }
        }
        r.remove_attribute("spans");  // a hint of the row's columns, which this cell may widen
        pugi::xml_node c = insertElement(r, "c", before);
        c.append_attribute("r") = (columnLetters(column) + QString::number(row)).toUtf8().constData();
        return c;
    }

private:
    // Reads upper-case letters only and is 1-based like Cell::column, so "C5" gives 3.
    static int columnOf(const char* ref) {
        int column = 0;
        for (; *ref >= 'A' && *ref <= 'Z'; ++ref) column = column * 26 + (*ref - 'A' + 1);
        return column;
    }

    pugi::xml_node rowNode(int row) {
        pugi::xml_node before;
        for (pugi::xml_node r : data_.children()) {
            if (XlsxPackage::localName(r.name()) != QLatin1String("row")) continue;
            // A row without r reads as 0 and is passed over; a new row goes before the first one
            // with a greater number.
            const int at = r.attribute("r").as_int();
            if (at == row) return r;
            if (at > row) {
                before = r;
                break;
            }
        }
        // A missing row is inserted in order with only its r; cell() adds the cells.
        pugi::xml_node r = insertElement(data_, "row", before);
        r.append_attribute("r") = row;
        return r;
    }

    pugi::xml_node data_;
};

// The number of the shared formula whose text the cell holds for its group; -1 when none.
int sharedFormulaMaster(pugi::xml_node c) {
    const pugi::xml_node f = XlsxPackage::child(c, "f");
    // A cell counts as its group's master only when its f has t="shared" and a ref; si then names
    // the group, or gives -1 when it is missing.
    if (!f || QLatin1String(f.attribute("t").value()) != QLatin1String("shared") || !f.attribute("ref")) return -1;
    return f.attribute("si").as_int(-1);
}

// The cells of shared formula groups whose text was overwritten keep their last results as
// values: without the group's first cell their formulas would name nothing.
void keepResultsOfBrokenGroups(pugi::xml_document& doc, const QSet<int>& groups) {
    if (groups.isEmpty()) return;
    // Removes every shared f of a broken group across the whole part, so each such cell keeps its
    // v as a plain value; setValue has already removed the master's own f.
    for (pugi::xpath_node n : doc.select_nodes("//*[local-name()='f'][@t='shared']"))
        if (groups.contains(n.node().attribute("si").as_int(-1))) n.node().parent().remove_child(n.node());
}

void setValue(pugi::xml_node c, const XlsxTemplateWriter::Cell& cell, Styles& styles) {
    while (pugi::xml_node child = c.first_child()) c.remove_child(child);
    c.remove_attribute("t");
    const int style = c.attribute("s").as_int(0);
    QString format = cell.numberFormat;
    // A date in a style-0 cell would show as a bare serial number, so it gets d.m.yyyy; a styled
    // cell keeps its own format unless numberFormat is given.
    if (format.isEmpty() && cell.kind == Kind::Date && style == 0) format = QStringLiteral("d.m.yyyy");
    if (!format.isEmpty()) {
        // s now points to a copy of the old style with the new number format, so fonts, borders
        // and fills stay.
        c.remove_attribute("s");
        c.append_attribute("s") = styles.withNumberFormat(style, format);
    }
    switch (cell.kind) {
        case Kind::Text: {
            c.append_attribute("t") = "inlineStr";
            pugi::xml_node t = insertElement(insertElement(c, "is", {}), "t", {});
            // Marks preserve only when the text starts or ends with whitespace.
            if (cell.text.trimmed() != cell.text) t.append_attribute("xml:space") = "preserve";
            t.text() = XlsxPackage::escapedText(cell.text).toUtf8().constData();
            break;
        }
        case Kind::Number:
            // 17 significant digits are enough to read back the same double.
            insertElement(c, "v", {}).text() = QString::number(cell.number, 'g', 17).toUtf8().constData();
            break;
        case Kind::Date:
            // The day count from 1899-12-30 is written as the serial: a date 45000 days after that
            // base is stored as 45000.
            insertElement(c, "v", {}).text() = QDate(1899, 12, 30).daysTo(cell.date);
            break;
    }
}

// Makes Excel recalculate every formula on opening (their stored results are the template's),
// and forgets the calculation chain, which may name cells that hold no formula any more.
void recalculateOnOpen(pugi::xml_document& book) {
    pugi::xml_node workbook = XlsxPackage::child(book, "workbook");
    pugi::xml_node calc = XlsxPackage::child(workbook, "calcPr");
    // calcPr has to follow the elements listed below in the workbook schema, so it goes before the
    // first child not among them, or at the end.
    if (!calc) {
        pugi::xml_node before;
        for (pugi::xml_node n : workbook.children()) {
            const QString name = XlsxPackage::localName(n.name());
            if (name != QLatin1String("fileVersion") && name != QLatin1String("fileSharing") &&
                name != QLatin1String("workbookPr") && name != QLatin1String("workbookProtection") &&
                name != QLatin1String("bookViews") && name != QLatin1String("sheets") &&
                name != QLatin1String("functionGroups") && name != QLatin1String("externalReferences") &&
                name != QLatin1String("definedNames")) {
                before = n;
                break;
            }
        }
        calc = insertElement(workbook, "calcPr", before);
    }
    // Only fullCalcOnLoad is replaced; any other calcPr attributes stay.
    calc.remove_attribute("fullCalcOnLoad");
    calc.append_attribute("fullCalcOnLoad") = 1;
}

void dropCalcChain(pugi::xml_document& rels, pugi::xml_document& types, QString& part, const QString& folder) {
    for (pugi::xml_node r = XlsxPackage::child(rels, "Relationships").first_child(); r;) {
        // The next sibling is taken first because removing r would end the walk. Every calcChain
        // relationship is removed, and part ends as the target of the last one.
        const pugi::xml_node next = r.next_sibling();
        if (QString::fromUtf8(r.attribute("Type").value()).endsWith(QLatin1String("/calcChain"))) {
            part = XlsxPackage::resolve(folder, QString::fromUtf8(r.attribute("Target").value()));
            r.parent().remove_child(r);
        }
        r = next;
    }
    if (part.isEmpty()) return;
    for (pugi::xml_node o = XlsxPackage::child(types, "Types").first_child(); o;) {
        const pugi::xml_node next = o.next_sibling();
        // Overrides name parts with a leading slash, so the match is "/" plus the resolved path.
        if (QString::fromUtf8(o.attribute("PartName").value()) == u'/' + part) o.parent().remove_child(o);
        o = next;
    }
}

QString writePackage(const XlsxPackage& source, const QString& partial,
                     const QHash<QString, QByteArray>& replaced, const QString& dropped) {
    int error = 0;
    // ZIP_TRUNCATE empties any file already under the temporary name.
    zip_t* out = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!out) return QStringLiteral("soubor nelze vytvořit");
    const zip_int64_t count = zip_get_num_entries(source.archive(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(source.archive(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        // Leaves the calculation chain entry out of the copy.
        if (!name || QString::fromUtf8(name) == dropped) continue;
        zip_source_t* part = nullptr;
        const auto it = replaced.constFind(QString::fromUtf8(name));
        if (it != replaced.constEnd()) {
            const QByteArray& bytes = *it;
            // With 0 as the last argument libzip does not free the buffer, and it reads the buffer
            // only at zip_close, so the bytes in replaced must stay alive until then.
            part = zip_source_buffer(out, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        } else {
            // Any other entry is copied whole (start 0, length -1) from the template archive,
            // which stays open until this function returns.
            part = zip_source_zip(out, source.archive(), zip_uint64_t(i), 0, 0, -1);
        }
        // zip_file_add takes ownership of the source only when it succeeds, so a failed add frees
        // it here; the unfinished archive is then discarded.
        if (!part || zip_file_add(out, name, part, ZIP_FL_ENC_RAW) < 0) {
            if (part) zip_source_free(part);
            const QString reason = QString::fromUtf8(zip_strerror(out));
            zip_discard(out);
            return reason;
        }
    }
    // zip_close is where the data is actually written; if it fails, the archive is discarded as
    // well.
    if (zip_close(out) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(out));
        zip_discard(out);
        return reason;
    }
    // An empty string means success, which write() relies on.
    return {};
}

}  // namespace

QString XlsxTemplateWriter::write(const QString& templatePath, const QString& path,
                                  const std::vector<Cell>& cells) {
    QHash<QString, QByteArray> replaced;  // part -> its new bytes (kept alive for the write)
    QString dropped;
    try {
        const XlsxPackage source(templatePath);
        const XlsxPackage::Layout layout = source.layout();
        // std::map visits sheets in ascending order, each with its cells in the given order; a
        // later cell at the same position overwrites an earlier one.
        std::map<int, std::vector<const Cell*>> bySheet;
        for (const Cell& cell : cells) {
            // Every sheet number is checked before anything is parsed, so one bad number stops the
            // whole write.
            if (cell.sheet < 0 || cell.sheet >= layout.sheets.size() || layout.sheets[cell.sheet].part.isEmpty())
                throw std::runtime_error(QStringLiteral("šablona nemá list číslo %1").arg(cell.sheet + 1).toStdString());
            bySheet[cell.sheet].push_back(&cell);
        }
        // With no cells the template is copied unchanged: nothing is replaced or dropped, and no
        // recalculation is requested.
        if (!bySheet.empty()) {
            pugi::xml_document stylesDoc;
            // All sheets share one styles document, so a format made for one sheet is reused for
            // the next.
            if (!layout.stylesPart.isEmpty()) source.parse(layout.stylesPart, stylesDoc, true, kParse);
            Styles styles(stylesDoc);
            for (const auto& [sheet, list] : bySheet) {
                const QString& part = layout.sheets[sheet].part;
                pugi::xml_document doc;
                source.parse(part, doc, true, kParse);
                SheetXml xml(doc);
                QSet<int> brokenGroups;
                for (const Cell* cell : list) {
                    const pugi::xml_node c = xml.cell(cell->row, cell->column);
                    // The master is checked before setValue removes the cell's children, which
                    // would hide its formula.
                    if (const int group = sharedFormulaMaster(c); group >= 0) brokenGroups.insert(group);
                    setValue(c, *cell, styles);
                }
                keepResultsOfBrokenGroups(doc, brokenGroups);
                replaced.insert(part, serialized(doc));
            }
            // The styles part is rewritten only when some cell needed a new format.
            if (styles.changed()) {
                if (layout.stylesPart.isEmpty()) throw std::runtime_error("šablona nemá styly");
                replaced.insert(layout.stylesPart, serialized(stylesDoc));
            }
            pugi::xml_document book, rels, types;
            source.parse(layout.workbookPart, book, true, kParse);
            source.parse(layout.workbookRels, rels, true, kParse);
            source.parse(QStringLiteral("[Content_Types].xml"), types, true, kParse);
            recalculateOnOpen(book);
            // The folder of the workbook part ("xl" for "xl/workbook.xml") is the base for its
            // relationship targets.
            dropCalcChain(rels, types, dropped, layout.workbookPart.section(u'/', 0, -2));
            replaced.insert(layout.workbookPart, serialized(book));
            replaced.insert(layout.workbookRels, serialized(rels));
            replaced.insert(QStringLiteral("[Content_Types].xml"), serialized(types));
        }
        // A random 8-digit hex suffix keeps the target untouched while the copy is written beside
        // it.
        const QString partial =
            path + QStringLiteral(".%1.zapis").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        const QString failed = writePackage(source, partial, replaced, dropped);
        if (!failed.isEmpty()) {
            QFile::remove(partial);
            return QStringLiteral("Sešit nelze uložit do souboru %1: %2").arg(path, failed);
        }
        std::error_code renamed;
        // rename replaces an existing target, so a failure before this step leaves the target as
        // it was.
        std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(path).toStdString(), renamed);
        if (renamed) {
            QFile::remove(partial);
            return QStringLiteral("Sešit nelze uložit jako %1: %2").arg(path, QString::fromStdString(renamed.message()));
        }
    } catch (const std::exception& e) {
        return QStringLiteral("Sešit %1 nelze uložit ze šablony %2: %3")
            .arg(path, templatePath, QString::fromUtf8(e.what()));
    }
    return {};
}
