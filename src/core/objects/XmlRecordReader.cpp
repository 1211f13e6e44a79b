#include "core/objects/XmlRecordReader.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringMatcher>

#include <algorithm>
#include <cstring>
#include <new>

#include <pugixml.hpp>

#include "core/objects/Tobj_0.h"
#include "platform/textcodec/TextCodec.h"

namespace {

constexpr qint64 kChunk = 256 * 1024;
const QString kRecordEnd = QStringLiteral("</RECORD>");
// The tags are looked for once per record: matchers made once spare each search its set-up.
const QStringMatcher kRecordEndMatcher(kRecordEnd);
const QStringMatcher kRecordStartMatcher(QStringLiteral("<RECORD"));

// "<RECORD" as a tag of its own, not the start of a longer name.
qsizetype findRecordStart(const QString& text, qsizetype from) {
    for (qsizetype at = kRecordStartMatcher.indexIn(text, from); at >= 0;
         at = kRecordStartMatcher.indexIn(text, at + 1)) {
        if (at + 7 >= text.size()) return -1;  // cannot tell yet
        const QChar next = text[at + 7];
        if (next.isSpace() || next == u'>' || next == u'/') return at;
    }
    return -1;
}

QString declaredEncoding(const QByteArray& head) {
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml[^>]*?encoding\s*=\s*["']([^"']*)["'])"));
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(head));
    return m.hasMatch() ? m.captured(1).trimmed().toLower() : QStringLiteral("utf-8");
}

[[noreturn]] void fail(const QString& reason) { throw RecordImportError(reason); }

}  // namespace

XmlRecordReader::XmlRecordReader(QIODevice& input, const QString& expectedRoot)
    : input_(input), utf8_(QStringDecoder::Utf8) {
    QByteArray head = input_.peek(512);
    if (head.startsWith("\xEF\xBB\xBF")) {
        input_.read(3);
        head = head.mid(3);
    }
    const QString encoding = declaredEncoding(head);
    if (encoding == QLatin1String("windows-1250") || encoding == QLatin1String("cp1250"))
        windows1250_ = true;
    else if (encoding != QLatin1String("utf-8") && encoding != QLatin1String("utf8"))
        fail(QStringLiteral("Kódování souboru %1 se nepodporuje (jen windows-1250 a UTF-8).")
                 .arg(encoding));
    readRoot(expectedRoot);
}

bool XmlRecordReader::fill() {
    const QByteArray bytes = input_.read(kChunk);
    if (bytes.isEmpty()) return false;
    if (windows1250_) {
        buffer_ += TextCodec::decode(bytes, CodePage::Windows1250);
    } else {
        buffer_ += utf8_.decode(bytes);
        if (utf8_.hasError()) fail(QStringLiteral("Soubor není platný text v kódování UTF-8."));
    }
    return true;
}

void XmlRecordReader::readRoot(const QString& expectedRoot) {
    qsizetype at = 0;
    for (;;) {
        at = buffer_.indexOf(u'<', at);
        while (at < 0 || buffer_.size() - at < 10) {
            if (buffer_.size() > kMaxRecordChars)
                fail(QStringLiteral("Soubor není datový soubor XML."));
            if (!fill()) fail(QStringLiteral("Soubor není datový soubor XML."));
            if (at < 0) at = buffer_.indexOf(u'<');
        }
        const QStringView rest = QStringView(buffer_).mid(at);
        if (rest.startsWith(u"<!DOCTYPE", Qt::CaseInsensitive) ||
            rest.startsWith(u"<!ENTITY", Qt::CaseInsensitive))
            fail(QStringLiteral(
                "Soubor obsahuje definici typu dokumentu (DOCTYPE), ta se nepřijímá."));
        const QString close = rest.startsWith(u"<?")     ? QStringLiteral("?>")
                              : rest.startsWith(u"<!--") ? QStringLiteral("-->")
                                                         : QStringLiteral(">");
        qsizetype end = buffer_.indexOf(close, at);
        while (end < 0) {
            if (buffer_.size() > kMaxRecordChars || !fill())
                fail(QStringLiteral("Soubor není datový soubor XML."));
            end = buffer_.indexOf(close, at);
        }
        end += close.size();
        if (close == QLatin1String(">")) {
            rootTag_ = buffer_.mid(at, end - at);
            qsizetype nameEnd = 1;
            while (nameEnd < rootTag_.size() && !rootTag_[nameEnd].isSpace() &&
                   rootTag_[nameEnd] != u'>' && rootTag_[nameEnd] != u'/')
                ++nameEnd;
            root_ = rootTag_.mid(1, nameEnd - 1);
            closingRoot_ = QStringLiteral("</") + root_;
            documentStart_ = rootTag_.toUtf8();
            documentEnd_ = (closingRoot_ + u'>').toUtf8();
            buffer_.remove(0, end);
            break;
        }
        at = end;
    }
    if (!expectedRoot.isEmpty() && root_ != expectedRoot)
        fail(QStringLiteral("Tato datová věta XML není určena pro tento import - očekáváno <%1>")
                 .arg(expectedRoot));
}

bool XmlRecordReader::next(QString& record) {
    // What was taken is dropped once it is at least half the buffer, so every character is
    // moved a bounded number of times.
    if (taken_ > 0 && taken_ >= buffer_.size() - taken_) {
        buffer_.remove(0, taken_);
        taken_ = 0;
    }
    const QString& closingRoot = closingRoot_;
    // Each search starts where the previous one of this call gave up, so a record that
    // needs many chunks is not searched again from its start after every refill.
    qsizetype startFrom = taken_, rootFrom = taken_, endFrom = -1;
    qsizetype start = -1;
    for (;;) {
        if (start < 0) {
            start = findRecordStart(buffer_, startFrom);
            // Only a "<RECORD" too close to the end to tell may still turn out to be one.
            if (start < 0) startFrom = std::max(startFrom, buffer_.size() - 7);
        }
        // The closing root counts only before the next record; a record's own text never
        // holds "</" followed by the root's name across the "<" of the next "<RECORD".
        const qsizetype rootLimit = start >= 0 ? start : buffer_.size();
        const qsizetype rootEnd =
            rootFrom < rootLimit
                ? QStringView(buffer_).mid(rootFrom, rootLimit - rootFrom).indexOf(closingRoot)
                : -1;
        if (rootEnd >= 0) {
            if (records_ == 0) fail(QStringLiteral("Soubor neobsahuje žádný záznam <RECORD>."));
            return false;
        }
        rootFrom = std::max(rootFrom, rootLimit - closingRoot.size() + 1);
        if (start >= 0) {
            if (endFrom < start) endFrom = start;
            const qsizetype end = kRecordEndMatcher.indexIn(buffer_, endFrom);
            if (end >= 0) {
                const qsizetype stop = end + kRecordEnd.size();
                // Into the caller's string: its room is reused from record to record.
                record.resize(0);
                record.append(QStringView(buffer_).mid(taken_, stop - taken_));
                taken_ = stop;
                ++records_;
                return true;
            }
            endFrom = std::max(start, buffer_.size() - kRecordEnd.size() + 1);
        }
        if (buffer_.size() - taken_ > kMaxRecordChars)
            fail(QStringLiteral("Záznam %1 je delší než %2 znaků.")
                     .arg(records_ + 1)
                     .arg(kMaxRecordChars));
        if (!fill()) {
            if (start >= 0)
                fail(QStringLiteral("Soubor je neúplný: záznam %1 nemá konec </RECORD>.")
                         .arg(records_ + 1));
            if (records_ == 0) fail(QStringLiteral("Soubor neobsahuje žádný záznam <RECORD>."));
            fail(QStringLiteral("Soubor je neúplný: chybí konec </%1>.").arg(root_));
        }
    }
}

QString XmlRecordReader::recordDocument(const QString& record) const {
    return rootTag_ + record + closingRoot_ + u'>';
}

void XmlRecordReader::parse(const QString& record, pugi::xml_document& document, int number) const {
    // The record's document is encoded into the reader's own buffer, kept from record to
    // record, and parsed where it stands: no allocation and no copy per record.
    const qsizetype most = documentStart_.size() + record.size() * 3 + documentEnd_.size();
    if (parseBuffer_.size() < most) parseBuffer_.resize(most);
    char* const buffer = parseBuffer_.data();
    char* out = buffer;
    std::memcpy(out, documentStart_.constData(), size_t(documentStart_.size()));
    out += documentStart_.size();
    out = toUtf8_.appendToBuffer(out, record);
    std::memcpy(out, documentEnd_.constData(), size_t(documentEnd_.size()));
    out += documentEnd_.size();
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(
        buffer, size_t(out - buffer), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        fail(QStringLiteral("Záznam %1: chybný zápis XML (%2)")
                 .arg(number)
                 .arg(QString::fromUtf8(parsed.description())));
}
