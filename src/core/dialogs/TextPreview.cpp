/*
 * Holds the preview's text, font size and orientation, and loads a report file, decoding it as
 * UTF-8 or else Windows-1250, with CR LF turned into LF.
 */
#include "core/dialogs/TextPreview.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

#include "core/files/FilesUtils.h"
#include "platform/textcodec/TextCodec.h"

QStringList TextPreview::fontSizes() {
    QStringList sizes;
    for (int size = 5; size <= 16; ++size) sizes << QString::number(size);
    return sizes;
}

void TextPreview::appendLines(const QStringList& lines) {
    if (lines.isEmpty()) return;
    // The newline goes only between old and new text, so appending to empty text adds no leading
    // blank line.
    if (!text_.isEmpty()) text_ += u'\n';
    text_ += lines.join(u'\n');
}

void TextPreview::setFontSize(int size) { fontSize_ = std::max(size, kMinFontSize); }

QString TextPreview::unquotedFileName(const QString& name) {
    // The size check keeps a lone quote or an empty pair of quotes as typed.
    if (name.size() > 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2);
    return name;
}

bool TextPreview::loadFile(const QString& name) {
    QString error;
    const std::optional<QByteArray> read = ReadFileLimited(unquotedFileName(name), error);
    if (!read) return false;
    const QByteArray& bytes = *read;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // The decoder's error flag decides the fallback; the whole file is then decoded again as
    // Windows-1250.
    if (utf8.hasError()) text = TextCodec::decode(bytes, CodePage::Windows1250);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_ = text;
    return true;
}
