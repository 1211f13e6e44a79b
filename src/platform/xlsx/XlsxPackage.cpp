/*
 * Opens an .xlsx file as a read-only libzip archive and reads its parts by name, each checked
 * against kMaxPartBytes and read whole into memory. layout follows the package's relationships.
 * The root .rels names the workbook part, and the workbook's own .rels maps relationship ids to
 * parts and names the shared strings and styles. The workbook's sheet list is then resolved
 * through those ids. Static helpers match XML names without their prefix, resolve relative
 * targets, and convert cell text to and from the _xHHHH_ escape form.
 */
#include "platform/xlsx/XlsxPackage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cstring>
#include <stdexcept>
#include <zip.h>

void XlsxPackage::fail(const QString& path, const QString& why) {
    throw std::runtime_error(
        (QStringLiteral("Soubor nelze číst jako sešit XLSX: ") + path + QStringLiteral(" (") +
         why + u')')
            .toStdString());
}

XlsxPackage::XlsxPackage(const QString& path) : path_(path) {
    int error = 0;
    za_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    // The constructor throws when libzip returns null, so any constructed package has an open
    // archive.
    if (!za_) fail(QStringLiteral("není to archiv zip"));
}

XlsxPackage::~XlsxPackage() {
    // zip_discard closes the archive without writing anything back.
    if (za_) zip_discard(za_);
}

bool XlsxPackage::has(const QString& name) const {
    return zip_name_locate(za_, name.toUtf8().constData(), 0) >= 0;
}

QByteArray XlsxPackage::part(const QString& name, bool required) const {
    const zip_int64_t index = zip_name_locate(za_, name.toUtf8().constData(), 0);
    if (index < 0) {
        if (required) fail(QStringLiteral("chybí část ") + name);
        return {};
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // A part whose size libzip cannot report is refused, because the buffer is allocated at
    // exactly that size.
    if (zip_stat_index(za_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        fail(name);
    // The declared size is checked before allocating, so an oversized entry fails without its
    // memory being reserved.
    if (st.size > zip_uint64_t(kMaxPartBytes)) fail(QStringLiteral("část je příliš velká: ") + name);
    zip_file_t* zf = zip_fopen_index(za_, zip_uint64_t(index), 0);
    if (!zf) fail(name);
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    zip_int64_t got = 0;
    // Reads in a loop, since zip_fread may return less than asked. Data shorter than the declared
    // size is reported as a damaged part.
    while (got < zip_int64_t(st.size)) {
        const zip_int64_t n = zip_fread(zf, data.data() + got, zip_uint64_t(zip_int64_t(st.size) - got));
        if (n <= 0) break;
        got += n;
    }
    zip_fclose(zf);
    if (got != zip_int64_t(st.size)) fail(QStringLiteral("poškozená část ") + name);
    return data;
}

void XlsxPackage::parse(const QString& name, pugi::xml_document& doc, bool required,
                        unsigned options) const {
    const QByteArray data = part(name, required);
    // A missing optional part, and also a present part of zero bytes, leaves doc as it was.
    if (data.isEmpty()) return;
    // DOCTYPE parsing is masked out of whatever options the caller passes.
    if (!doc.load_buffer(data.constData(), size_t(data.size()), options & ~pugi::parse_doctype))
        fail(QStringLiteral("neplatné XML v ") + name);
}

XlsxPackage::Layout XlsxPackage::layout() const {
    Layout layout;
    // This path is kept when the root .rels is missing or names no officeDocument relationship.
    layout.workbookPart = QStringLiteral("xl/workbook.xml");
    {
        pugi::xml_document rels;
        parse(QStringLiteral("_rels/.rels"), rels, false);
        for (pugi::xml_node r : child(rels, "Relationships").children()) {
            const QString type = QString::fromUtf8(r.attribute("Type").value());
            // If several relationships match, the last one wins.
            if (type.endsWith(QLatin1String("/officeDocument")))
                layout.workbookPart = resolve(QString(), QString::fromUtf8(r.attribute("Target").value()));
        }
    }
    // For "xl/workbook.xml" the folder is "xl" and the rels part is "xl/_rels/workbook.xml.rels".
    // A workbook at the package root gives "_rels/workbook.xml.rels".
    const QString folder = layout.workbookPart.section(u'/', 0, -2);
    layout.workbookRels = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                          layout.workbookPart.section(u'/', -1) + QStringLiteral(".rels");

    QHash<QString, QString> targets;  // relationship id -> part
    {
        pugi::xml_document rels;
        parse(layout.workbookRels, rels, true);
        for (pugi::xml_node r : child(rels, "Relationships").children()) {
            const QString type = QString::fromUtf8(r.attribute("Type").value());
            const QString target = resolve(folder, QString::fromUtf8(r.attribute("Target").value()));
            targets.insert(QString::fromUtf8(r.attribute("Id").value()), target);
            if (type.endsWith(QLatin1String("/sharedStrings"))) layout.sharedStringsPart = target;
            if (type.endsWith(QLatin1String("/styles"))) layout.stylesPart = target;
        }
    }
    pugi::xml_document book;
    parse(layout.workbookPart, book, true);
    for (pugi::xml_node s : child(child(book, "workbook"), "sheets").children()) {
        SheetPart sheet;
        sheet.name = QString::fromUtf8(s.attribute("name").value());
        for (pugi::xml_attribute a : s.attributes())
            if (localName(a.name()) == QLatin1String("id")) sheet.part = targets.value(QString::fromUtf8(a.value()));
        // A part that is named but absent from the archive is also cleared, so callers need only
        // test for empty.
        if (!sheet.part.isEmpty() && !has(sheet.part)) sheet.part.clear();
        layout.sheets.push_back(sheet);
    }
    return layout;
}

QString XlsxPackage::localName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return QString::fromUtf8(colon ? colon + 1 : name);
}

pugi::xml_node XlsxPackage::child(pugi::xml_node node, const char* local) {
    for (pugi::xml_node c : node.children())
        if (localName(c.name()) == QLatin1String(local)) return c;
    return {};
}

QString XlsxPackage::resolve(const QString& folder, const QString& target) {
    // A leading slash means a path from the package root.
    if (target.startsWith(u'/')) return target.mid(1);
    QStringList parts = folder.isEmpty() ? QStringList() : folder.split(u'/');
    for (const QString& piece : target.split(u'/')) {
        // A ".." above the root is dropped instead of failing: "../../x.xml" from "xl" gives
        // "x.xml".
        if (piece == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
        } else if (piece != QLatin1String(".") && !piece.isEmpty()) {
            parts << piece;
        }
    }
    return parts.join(u'/');
}

namespace {

const QRegularExpression& escapeForm() {
    static const QRegularExpression form(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    return form;
}

}  // namespace

bool XlsxPackage::forbiddenInXml(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF;
}

QString XlsxPackage::escapedText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Each character is checked on its own. An underscore is escaped only when it opens a
        // complete _xHHHH_ form at that offset, so "a_b" and "_x12_" pass unchanged.
        if (forbiddenInXml(c))
            out += QStringLiteral("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0') + u'_';
        else if (c == u'_' && escapeForm()
                                  .match(text, i, QRegularExpression::NormalMatch,
                                         QRegularExpression::AnchorAtOffsetMatchOption)
                                  .hasMatch())
            out += QStringLiteral("_x005F_");
        else
            out += c;
    }
    return out;
}

QString XlsxPackage::unescapedText(const QString& text) {
    // A text without "_x" holds no escape and is returned as is.
    if (!text.contains(QStringLiteral("_x"))) return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (auto it = escapeForm().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        // Each match becomes the one UTF-16 unit of its hex value. "_x005F_x0041_" gives
        // "_x0041_", because the scan resumes after the first match and the rest no longer starts
        // with an underscore.
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}
