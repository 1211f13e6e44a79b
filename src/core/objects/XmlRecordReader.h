#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

class QIODevice;

namespace pugi {
class xml_document;
}

// Reads an exchange file ("<DATA_x ...>" with RECORD elements) one record at a time, so a
// file of any size needs only one record in memory. Records are cut at the "<RECORD" and
// "</RECORD>" tags wherever they stand in the text. The text is decoded by the declaration's
// encoding: windows-1250 or UTF-8 (also when there is no declaration); others are refused.
// Every problem (another root, a cut file, an oversize record) throws RecordImportError.
class XmlRecordReader {
public:
    static constexpr qsizetype kMaxRecordChars = 16 * 1024 * 1024;

    // Reads up to the root start tag. With `expectedRoot` set, another root is refused.
    XmlRecordReader(QIODevice& input, const QString& expectedRoot);

    // The next record's text (with whatever stood between it and the previous one); false
    // at the closing root tag. A file that ends inside a record or before the closing root
    // tag, or holds no record at all, throws.
    bool next(QString& record);
    // The record as a whole document: the root start tag, the record, the closing root tag.
    QString recordDocument(const QString& record) const;
    // Parses the record (as its whole document, UTF-8) into `document`; a record that is
    // not well-formed throws RecordImportError naming its number. The document's texts stand
    // in the reader's buffer: they hold until the next parse().
    void parse(const QString& record, pugi::xml_document& document, int number) const;
    const QString& rootName() const { return root_; }

private:
    bool fill();
    void readRoot(const QString& expectedRoot);

    QIODevice& input_;
    QString buffer_;
    qsizetype taken_ = 0;  // characters of buffer_ already handed out
    QStringDecoder utf8_;
    // Encodes each record for its parse; stateless between records, so one serves them all.
    mutable QStringEncoder toUtf8_{QStringEncoder::Utf8};
    mutable QByteArray parseBuffer_;  // the record's document as parse() last made it
    bool windows1250_ = false;
    QString rootTag_;
    QString closingRoot_;      // "</" and the root's name
    QByteArray documentStart_;  // the root start tag and its end, UTF-8, for parse()
    QByteArray documentEnd_;
    QString root_;
    int records_ = 0;
};
