#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include "platform/textcodec/TextCodec.h"

// The line format of the CSV of views: every value in double quotes, separated by the
// separator; a double quote, form feed, CR, LF and TAB inside a value are written as
// "&#34", "&#12", "&#13", "&#10" and "&#09". Files are Windows-1250 with CR LF line ends.
class CsvOfView {
public:
    static constexpr int kRowsPerFile = 10001;

    static QString escape(const QString& value);
    static QString unescape(const QString& value);
    // The value quoted and escaped at the end of the line, after the separator unless the
    // line is still empty (a line built value by value, with no list of them in between).
    static void appendValue(QString& line, const QString& value, QChar separator);
    // The quoted, escaped values joined by the separator.
    static QString formatLine(const QStringList& values, QChar separator);
    // Splits a line at separators outside double quotes; one pair of enclosing quotes is
    // removed from each value and the escapes are turned back.
    static QStringList splitLine(const QString& line, QChar separator);
    // "adresar.csv" -> ".../ADRESAR", the base of NAME.CSV, NAME1.CSV, ...
    static QString baseName(const QString& name);
    // Encodes the lines for the file (Windows-1250, CR LF after each line).
    static QByteArray encodeLines(const QStringList& lines);
    // Appends one line so encoded.
    static void appendEncodedLine(QByteArray& bytes, const QString& line);
    // Reads a file's lines in the code page given; a file starting with the UTF-8 byte-order
    // mark is read as UTF-8. Nothing is guessed from the bytes.
    static QStringList decodeLines(const QByteArray& bytes,
                                   CodePage codePage = CodePage::Windows1250);
};
