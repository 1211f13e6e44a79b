/*
 * Builds XML text in a caller's byte buffer. A stack of open names gives each closing tag, and a
 * flag keeps the start tag open so attributes can follow and an empty element can close as a
 * self-closing tag. Values pass through an escaper.
 */
#include "documents/exchange/XmlTextWriter.h"

namespace {

// What a character becomes in the text: nullptr when it stands as it is, "" when it is left
// out, else its entity or character reference.
const char* replacement(char16_t c, bool inAttribute) {
    switch (c) {
        case u'&': return "&amp;";
        case u'<': return "&lt;";
        case u'>': return "&gt;";
        case u'"': return "&quot;";
        case u'\t': return inAttribute ? "&#9;" : nullptr;
        case u'\n': return inAttribute ? "&#10;" : nullptr;
        case u'\r': return inAttribute ? "&#13;" : nullptr;
        case 0xFFFE:
        case 0xFFFF: return "";
        default: return c < 0x20 ? "" : nullptr;
    }
}

}  // namespace

void XmlTextWriter::closeStartTag() {
    if (!inStartTag_) return;
    out_ += '>';
    inStartTag_ = false;
}

void XmlTextWriter::startElement(QLatin1StringView name) {
    closeStartTag();
    out_ += '<';
    out_ += name;
    open_.push_back(name);
    inStartTag_ = true;
}

// This writes into the current start tag without checking that one is open, so it must come right
// after startElement or another attribute.
void XmlTextWriter::attribute(QLatin1StringView name, const QString& value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    escaped(value, true);
    out_ += '"';
}

void XmlTextWriter::textElement(QLatin1StringView name, const QString& value) {
    startElement(name);
    // Closing the start tag first makes an empty value come out as <name></name> rather than
    // <name/>.
    closeStartTag();
    escaped(value, false);
    endElement();
}

void XmlTextWriter::endElement() {
    if (open_.empty()) return;
    if (inStartTag_) {
        out_ += "/>";
        inStartTag_ = false;
    } else {
        out_ += "</";
        out_ += open_.back();
        out_ += '>';
    }
    open_.pop_back();
}

void XmlTextWriter::endDocument() {
    while (!open_.empty()) endElement();
    out_ += '\n';
}

void XmlTextWriter::escaped(const QString& text, bool inAttribute) {
    // Plain ASCII (nearly every value) goes byte by byte; anything else as UTF-8 in runs
    // between the characters replaced.
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart) out_ += QStringView(text).mid(runStart, end - runStart).toUtf8();
    };
    // While ascii is true, every character before runStart has been written. The first non-ASCII
    // character starts a run that is flushed as UTF-8 at the next replacement or at the end. For
    // example, "a€&" writes a, then € as UTF-8 when & is reached, then &amp;.
    bool ascii = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (const char* r = replacement(c, inAttribute)) {
            if (!ascii) flush(i);
            out_ += r;
            runStart = i + 1;
            ascii = true;
        } else if (c < 0x80 && ascii) {
            out_ += char(c);
            runStart = i + 1;
        } else {
            ascii = false;
        }
    }
    if (!ascii) flush(text.size());
}
