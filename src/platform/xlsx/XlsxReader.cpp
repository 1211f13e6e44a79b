#include "platform/xlsx/XlsxReader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>

#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <stdexcept>
#include <zip.h>

namespace {

[[noreturn]] void fail(const QString& path, const QString& why) {
    throw std::runtime_error(
        (QStringLiteral("Soubor nelze číst jako sešit XLSX: ") + path + QStringLiteral(" (") +
         why + u')')
            .toStdString());
}

class Package {
public:
    explicit Package(const QString& path) : path_(path) {
        int error = 0;
        za_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!za_) fail(path, QStringLiteral("není to archiv zip"));
    }
    ~Package() {
        if (za_) zip_discard(za_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool has(const QString& name) const {
        return zip_name_locate(za_, name.toUtf8().constData(), 0) >= 0;
    }

    // The part's bytes; empty when it is missing and `required` is false.
    QByteArray part(const QString& name, bool required) const {
        const zip_int64_t index = zip_name_locate(za_, name.toUtf8().constData(), 0);
        if (index < 0) {
            if (required) fail(path_, QStringLiteral("chybí část ") + name);
            return {};
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za_, zip_uint64_t(index), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE))
            fail(path_, name);
        if (st.size > zip_uint64_t(XlsxReader::kMaxPartBytes))
            fail(path_, QStringLiteral("část je příliš velká: ") + name);
        zip_file_t* zf = zip_fopen_index(za_, zip_uint64_t(index), 0);
        if (!zf) fail(path_, name);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_int64_t got = 0;
        while (got < zip_int64_t(st.size)) {
            const zip_int64_t n =
                zip_fread(zf, data.data() + got, zip_uint64_t(zip_int64_t(st.size) - got));
            if (n <= 0) break;
            got += n;
        }
        zip_fclose(zf);
        if (got != zip_int64_t(st.size)) fail(path_, QStringLiteral("poškozená část ") + name);
        return data;
    }

    void parse(const QString& name, pugi::xml_document& doc, bool required) const {
        const QByteArray data = part(name, required);
        if (data.isEmpty()) return;
        // A text of blanks alone is a value (a cell "   "), kept as it is.
        if (!doc.load_buffer(data.constData(), size_t(data.size()),
                             (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_doctype))
            fail(path_, QStringLiteral("neplatné XML v ") + name);
    }

private:
    QString path_;
    zip_t* za_ = nullptr;
};

QString localName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return QString::fromUtf8(colon ? colon + 1 : name);
}

pugi::xml_node child(pugi::xml_node node, const char* local) {
    for (pugi::xml_node c : node.children())
        if (localName(c.name()) == QLatin1String(local)) return c;
    return {};
}

// "xl/worksheets/../x.xml" style targets relative to the part's folder, or absolute.
QString resolve(const QString& folder, const QString& target) {
    if (target.startsWith(u'/')) return target.mid(1);
    QStringList parts = folder.isEmpty() ? QStringList() : folder.split(u'/');
    for (const QString& piece : target.split(u'/')) {
        if (piece == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
        } else if (piece != QLatin1String(".") && !piece.isEmpty()) {
            parts << piece;
        }
    }
    return parts.join(u'/');
}

QString allText(pugi::xml_node node) {
    QString text;
    for (pugi::xml_node c : node.children()) {
        const QString name = localName(c.name());
        if (name == QLatin1String("t")) text += QString::fromUtf8(c.text().get());
        else if (name == QLatin1String("r")) text += allText(c);
    }
    return text;
}

bool isDateFormat(int id, const QString& code) {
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
    return plain.contains(u'd') || plain.contains(u'y') ||
           (plain.contains(u'm') && (plain.contains(u'h') || plain.contains(u's')));
}

bool hasTime(int id, const QString& code) {
    if (id >= 18 && id <= 22) return true;
    if (id >= 45 && id <= 47) return true;
    const QString lower = code.toLower();
    return lower.contains(u'h') || lower.contains(u's');
}

// Column index (0-based) of a cell reference such as "AB12"; -1 when there is none.
int columnOf(const char* ref) {
    int column = 0;
    bool any = false;
    for (; *ref; ++ref) {
        const char c = *ref;
        if (c >= 'A' && c <= 'Z') column = column * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z') column = column * 26 + (c - 'a' + 1);
        else break;
        any = true;
        if (column > 16384) return -1;
    }
    return any ? column - 1 : -1;
}

QString numberText(double value) { return QString::number(value, 'g', 15); }

}  // namespace

QString XlsxReader::serialToText(double serial, bool withTime) {
    // Day 60 is Excel's 29 February 1900, which did not exist; days from 61 on are one ahead.
    double days = std::floor(serial);
    if (days < 60) days += 1;
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    if (!withTime) return date.toString(QStringLiteral("d.M.yyyy"));
    const qint64 ms = qint64(std::llround((serial - std::floor(serial)) * 86400000.0));
    const QTime time = QTime(0, 0).addMSecs(int(qMin<qint64>(ms, 86399999)));
    return date.toString(QStringLiteral("d.M.yyyy")) + u' ' + time.toString(QStringLiteral("H:mm:ss"));
}

std::vector<XlsxReader::Sheet> XlsxReader::read(const QString& path) {
    Package package(path);

    QString workbookPart = QStringLiteral("xl/workbook.xml");
    {
        pugi::xml_document rels;
        package.parse(QStringLiteral("_rels/.rels"), rels, false);
        for (pugi::xml_node r : child(rels, "Relationships").children()) {
            const QString type = QString::fromUtf8(r.attribute("Type").value());
            if (type.endsWith(QLatin1String("/officeDocument")))
                workbookPart = resolve(QString(), QString::fromUtf8(r.attribute("Target").value()));
        }
    }
    const QString folder = workbookPart.section(u'/', 0, -2);
    const QString relsPart = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                             workbookPart.section(u'/', -1) + QStringLiteral(".rels");

    QHash<QString, QString> targets;  // relationship id -> part
    QString sharedPart, stylesPart;
    {
        pugi::xml_document rels;
        package.parse(relsPart, rels, true);
        for (pugi::xml_node r : child(rels, "Relationships").children()) {
            const QString type = QString::fromUtf8(r.attribute("Type").value());
            const QString target = resolve(folder, QString::fromUtf8(r.attribute("Target").value()));
            targets.insert(QString::fromUtf8(r.attribute("Id").value()), target);
            if (type.endsWith(QLatin1String("/sharedStrings"))) sharedPart = target;
            if (type.endsWith(QLatin1String("/styles"))) stylesPart = target;
        }
    }

    QStringList shared;
    if (!sharedPart.isEmpty()) {
        pugi::xml_document doc;
        package.parse(sharedPart, doc, false);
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
        for (pugi::xml_node xf : child(styleSheet, "cellXfs").children()) {
            const int id = xf.attribute("numFmtId").as_int();
            const QString code = codes.value(id);
            styleKinds.push_back(isDateFormat(id, code) ? (hasTime(id, code) ? 2 : 1) : 0);
        }
    }

    pugi::xml_document book;
    package.parse(workbookPart, book, true);
    std::vector<Sheet> sheets;
    for (pugi::xml_node s : child(child(book, "workbook"), "sheets").children()) {
        Sheet sheet;
        sheet.name = QString::fromUtf8(s.attribute("name").value());
        QString rid;
        for (pugi::xml_attribute a : s.attributes())
            if (localName(a.name()) == QLatin1String("id")) rid = QString::fromUtf8(a.value());
        const QString part = targets.value(rid);
        if (part.isEmpty() || !package.has(part)) {
            sheets.push_back(sheet);
            continue;
        }
        pugi::xml_document doc;
        package.parse(part, doc, true);
        for (pugi::xml_node row : child(child(doc, "worksheet"), "sheetData").children()) {
            if (localName(row.name()) != QLatin1String("row")) continue;
            const int r = row.attribute("r").as_int(int(sheet.rows.size()) + 1);
            if (r < 1 || r > 1048576) continue;
            if (size_t(r) > sheet.rows.size()) sheet.rows.resize(size_t(r));
            QStringList& cells = sheet.rows[size_t(r - 1)];
            int next = 0;
            for (pugi::xml_node c : row.children()) {
                if (localName(c.name()) != QLatin1String("c")) continue;
                int column = c.attribute("r") ? columnOf(c.attribute("r").value()) : next;
                if (column < 0) column = next;
                next = column + 1;
                const QString type = QString::fromUtf8(c.attribute("t").value());
                const QString v = QString::fromUtf8(child(c, "v").text().get());
                QString text;
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int n = v.toInt(&ok);
                    if (ok && n >= 0 && n < shared.size()) text = shared[n];
                } else if (type == QLatin1String("inlineStr")) {
                    text = allText(child(c, "is"));
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    text = v;
                } else if (type == QLatin1String("b")) {
                    text = v == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
                } else if (!v.isEmpty()) {
                    bool ok = false;
                    const double number = v.toDouble(&ok);
                    const int style = c.attribute("s").as_int(0);
                    const int kind = style >= 0 && size_t(style) < styleKinds.size() ? styleKinds[size_t(style)] : 0;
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
    if (sheets.empty()) fail(path, QStringLiteral("sešit nemá žádný list"));
    return sheets;
}

std::vector<QStringList> XlsxReader::firstSheet(const QString& path) {
    return read(path).front().rows;
}
