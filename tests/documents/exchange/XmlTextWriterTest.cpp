/*
 * Runs the same element sequence through XmlTextWriter and through QXmlStreamWriter and requires
 * byte-identical UTF-8 output. The sequence is an attribute, an empty element, a text element and
 * an empty text element. It is tried with every non-surrogate UTF-16 code unit and with sample
 * texts.
 */
#include "documents/exchange/XmlTextWriter.h"

#include <QXmlStreamWriter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The same elements through Qt's writer, the file's form before this writer.
QByteArray throughQt(const QString& attribute, const QString& text) {
    // Qt writes into a QString, so the comparison is done on its UTF-8 encoding.
    QString s;
    QXmlStreamWriter w(&s);
    w.writeStartElement(u"a"_s);
    w.writeAttribute(u"x"_s, attribute);
    w.writeStartElement(u"empty"_s);
    w.writeEndElement();
    w.writeTextElement(u"t"_s, text);
    w.writeTextElement(u"blank"_s, QString());
    w.writeEndDocument();
    return s.toUtf8();
}

QByteArray throughOurs(const QString& attribute, const QString& text) {
    QByteArray out;
    XmlTextWriter w(out);
    w.startElement("a"_L1);
    w.attribute("x"_L1, attribute);
    w.startElement("empty"_L1);
    w.endElement();
    w.textElement("t"_L1, text);
    w.textElement("blank"_L1, QString());
    w.endDocument();
    return out;
}

TEST(XmlTextWriterTest, EveryCharacterComesOutAsQtWritesIt) {
    for (int c = 0; c < 0x10000; ++c) {
        // A lone surrogate is not a character on its own and is skipped.
        if (QChar::isSurrogate(char32_t(c))) continue;
        // The character appears twice, around a non-ASCII letter, in both the attribute and the
        // text, so escaping is checked in both places.
        const QString s = u"a"_s + QChar(char16_t(c)) + u"ž"_s + QChar(char16_t(c));
        ASSERT_EQ(throughOurs(s, s), throughQt(s, s)) << std::hex << c;
    }
}

TEST(XmlTextWriterTest, TextsOfSeveralKindsComeOutAsQtWritesThem) {
    const QString cases[] = {
        u""_s, u"plain"_s, u"Novák & <Syn> \"M6\""_s, u"Žluťoučký kůň úpěl"_s,
        u"řádek\r\nřádek\tkonec"_s, u"emoji 😀 a ∑"_s, u"ctrl\x01\x1f\x7fend"_s,
    };
    for (const QString& s : cases) EXPECT_EQ(throughOurs(s, s), throughQt(s, s)) << s.toStdString();
}

}  // namespace
