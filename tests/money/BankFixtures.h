/*
 * Builds fixed-width 128-character GPC statement records for the bank tests. Record starts as
 * blanks, and each chained put overwrites text at a 1-based position. gpc074 fills a header record
 * with four signed amounts in hellers. gpc075 fills an item record with an unsigned amount and a
 * one-character code.
 */
#pragma once

#include <QString>

// Statement records for the bank tests, in the layout of the bank's GPC format.
namespace bankfixtures {

// A fixed-width record: blanks with texts put at 1-based positions.
class Record {
public:
    explicit Record(int width) : text_(width, u' ') {}
    Record& put(int position, const QString& value) {
        // The value is written over its own length from the 0-based index, so a value that fits
        // keeps the width unchanged; put(4, "abc") fills characters 4 to 6.
        text_.replace(position - 1, value.size(), value);
        return *this;
    }
    Record& put(int position, const char* value) { return put(position, QString::fromUtf8(value)); }
    QString text() const { return text_; }

private:
    QString text_;
};

inline QString digits(qint64 value, int width) {
    // Pads with zeros on the left: digits(42, 5) gives "00042".
    return QString::number(value).rightJustified(width, u'0');
}

// GPC records in the layout of the bank's format.
inline QString gpc074(qint64 oldHellers, qint64 newHellers, qint64 dtHellers, qint64 crHellers,
               const char* account = "0000002400222222") {
    // Each amount takes 15 characters, the absolute value then its sign: -1250 gives
    // "00000000001250-", so the next field starts 15 positions later.
    auto money = [](qint64 h) { return digits(h < 0 ? -h : h, 14) + (h < 0 ? u'-' : u'+'); };
    return Record(128)
        .put(1, "074")
        .put(4, account)
        .put(20, "Novák, Jan")
        .put(40, "010124")
        .put(46, money(oldHellers))
        .put(61, money(newHellers))
        .put(76, money(dtHellers))
        .put(91, money(crHellers))
        .put(106, "001")
        .put(109, "310124")
        .text();
}

inline QString gpc075(qint64 hellers, char code, const char* vs = "0000000012", const char* id = "0000000000001",
               const char* ks = "0308", const char* currency = "0203", const char* date = "050124") {
    return Record(128)
        .put(1, "075")
        .put(4, "0000002400222222")
        .put(20, "0000002900233333")
        .put(36, id)
        .put(49, digits(hellers, 12))
        .put(61, QString(QChar::fromLatin1(code)))
        .put(62, vs)
        .put(72, "002010")
        .put(78, ks)
        .put(82, "0000000077")
        .put(92, "000000")
        .put(98, "Odběratel s.r.o.")
        .put(119, currency)
        .put(123, date)
        .text();
}

}  // namespace bankfixtures
