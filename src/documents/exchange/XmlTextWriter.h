#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <vector>

// Writes XML elements as UTF-8 straight into a byte buffer, as QXmlStreamWriter writes them
// with no formatting: `&`, `<`, `>` and `"` as entities, tab, line feed and carriage return as
// character references in attribute values, characters XML cannot hold (other controls,
// U+FFFE, U+FFFF) left out; an element with nothing in it closed as `<name/>`, a text
// element always as `<name>text</name>`. Element and attribute names are ASCII literals.
class XmlTextWriter {
public:
    explicit XmlTextWriter(QByteArray& out) : out_(out) {}

    void startElement(QLatin1StringView name);
    void attribute(QLatin1StringView name, const QString& value);
    void textElement(QLatin1StringView name, const QString& value);
    void endElement();
    // Closes every open element and ends the text with a line feed.
    void endDocument();

private:
    void closeStartTag();
    void escaped(const QString& text, bool inAttribute);

    QByteArray& out_;
    std::vector<QLatin1StringView> open_;
    bool inStartTag_ = false;
};
