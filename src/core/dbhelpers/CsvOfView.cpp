/*
 * Implements the views' CSV line format. escape and unescape swap five quote or control characters
 * for numeric codes. appendValue and formatLine build quoted lines, and splitLine reads them back.
 * The encode and decode functions turn lines into Windows-1250 bytes with CR LF ends and back.
 * Export code builds lines value by value and appends them encoded; import decodes a file and
 * splits each line.
 */
#include "core/dbhelpers/CsvOfView.h"

#include <QFileInfo>

#include <algorithm>

#include "core/text/Strings.h"
#include "platform/textcodec/TextCodec.h"

namespace {

// All five escaped characters lie at or below U+0022, which escaped() relies on for its early
// exit.
const std::pair<QChar, QString> kEscapes[] = {
    {u'"', QStringLiteral("&#34")},      {QChar(12), QStringLiteral("&#12")},
    {QChar(13), QStringLiteral("&#13")}, {QChar(10), QStringLiteral("&#10")},
    {QChar(9), QStringLiteral("&#09")},
};

bool escaped(QChar c) {
    // Every escaped character is at most the double quote: one comparison for the others.
    if (c.unicode() > u'"') return false;
    for (const auto& [e, code] : kEscapes)
        if (c == e) return true;
    return false;
}

}  // namespace

QString CsvOfView::escape(const QString& value) {
    // Most values hold none of the escaped characters: no copy for them.
    if (std::none_of(value.begin(), value.end(), escaped)) return value;
    QString out = value;
    for (const auto& [c, code] : kEscapes) out.replace(c, code);
    return out;
}

QString CsvOfView::unescape(const QString& value) {
    QString out = value;
    // Each code becomes its character again; because escaped values hold no raw double quote,
    // splitLine can treat every quote as a delimiter.
    for (const auto& [c, code] : kEscapes) out.replace(code, QString(c));
    return out;
}

void CsvOfView::appendValue(QString& line, const QString& value, QChar separator) {
    // Every value is quoted, so a line holding one value is never empty.
    if (!line.isEmpty()) line += separator;
    line += u'"';
    line += escape(value);
    line += u'"';
}

QString CsvOfView::formatLine(const QStringList& values, QChar separator) {
    QString line;
    for (const QString& value : values) appendValue(line, value, separator);
    return line;
}

QStringList CsvOfView::splitLine(const QString& line, QChar separator) {
    QStringList values;
    QString value;
    bool inQuotes = false;
    // Called at each separator outside quotes and once after the loop, so a line with n such
    // separators yields n+1 values and an empty line yields one empty value.
    auto finish = [&] {
        values << unescape(StripQuotes(value));
        value.clear();
    };
    for (QChar c : line) {
        // Quotes toggle the state but stay in the value until StripQuotes removes the enclosing
        // pair; with ';' the line "a;b";"c" splits into a;b and c.
        if (c == u'"') inQuotes = !inQuotes;
        if (c == separator && !inQuotes) {
            finish();
            continue;
        }
        value += c;
    }
    finish();
    return values;
}

QString CsvOfView::baseName(const QString& name) {
    const QFileInfo info(name);
    QString file = CzechUpperCase(info.fileName());
    // The name is upper-cased before the check, so a .csv ending matches in any case.
    if (file.endsWith(QStringLiteral(".CSV"))) file.chop(4);
    const QString folder = info.path();
    // A bare file name gets no "./" prefix: "adresar.csv" gives "ADRESAR", "out/adresar.csv" gives
    // "out/ADRESAR".
    return folder == u"." && !name.startsWith(u'.') ? file : folder + u'/' + file;
}

QByteArray CsvOfView::encodeLines(const QStringList& lines) {
    qsizetype size = 0;
    // The reserve counts one byte per character plus CR LF, which matches a single-byte code page.
    for (const QString& line : lines) size += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QString& line : lines) appendEncodedLine(bytes, line);
    return bytes;
}

void CsvOfView::appendEncodedLine(QByteArray& bytes, const QString& line) {
    bytes.append(TextCodec::encode(line, CodePage::Windows1250)).append("\r\n");
}

QStringList CsvOfView::decodeLines(const QByteArray& bytes, CodePage codePage) {
    static const QByteArray bom("\xEF\xBB\xBF");
    QString text = bytes.startsWith(bom) ? QString::fromUtf8(bytes.mid(bom.size()))
                                         : TextCodec::decode(bytes, codePage);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // A final line end leaves one empty piece after the split; it is dropped so the last line is
    // not read as an extra empty row.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}
