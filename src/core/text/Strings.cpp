/*
 * Provides text helpers for Czech data: fields of delimited lines, 1-based positions, trimming and
 * padding, number parsing that accepts a decimal comma and blanks, amounts and day counts in Czech
 * words, money formatting, accent folding and code-page conversion, and EAN-13 and bank-account
 * checks. Most helpers answer bad input with an empty string, zero or the given default.
 * DotTextToFloat, RoundToStep, MonthEndText's sibling CisloSlovy, CastkaSlovy and GetDaysText
 * throw instead.
 */
#include "core/text/Strings.h"

#include <QHash>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <sys/statvfs.h>

#include "platform/dialogs/DialogService.h"
#include "platform/textcodec/TextCodec.h"

namespace {

bool inSet(QChar c, QStringView set) { return set.contains(c); }

// Never shortens: a text already n characters long or longer comes back unchanged.
QString padded(const QString& text, int n, QChar c, bool left) {
    if (text.size() >= n) return text;
    const QString fill(n - text.size(), c);
    return left ? fill + text : text + fill;
}

// The decimal comma becomes a dot and every space is dropped, so "1 234,5" becomes "1234.5".
QString withoutBlanks(const QString& text) {
    QString s = text;
    s.replace(u',', u'.');
    s.remove(u' ');
    return s;
}

}  // namespace

// --- Fields of delimited texts ---------------------------------------------------------

QString GetStrPart(QStringView text, int n, QStringView delimiters) {
    // Every character of delimiters separates, and adjacent delimiters make empty fields: field 3
    // of "a;;c" is "c", while field 3 of "a;b" is empty because the text has only two fields.
    if (text.isEmpty() || delimiters.isEmpty() || n < 1) return {};
    int field = 1;  // the delimiter put in front of the text opens field 1
    QString out;
    for (QChar c : text) {
        if (inSet(c, delimiters)) {
            if (++field > n) break;
            continue;
        }
        if (field == n) out += c;
    }
    return field >= n ? out : QString();
}

// Delimiters inside quotes do not split, and the quotes stay in the field until one outer pair is
// removed: field 2 of a,"b,c",d is b,c.
QString GetQuotedPart(QStringView text, int n, QChar delimiter, QChar quote) {
    if (text.isEmpty() || delimiter.isNull() || quote.isNull() || n < 1) return {};
    int field = 1;
    bool inQuotes = false;
    QString out;
    for (QChar c : text) {
        if (c == delimiter && !inQuotes) {
            if (++field > n) break;
            continue;
        }
        if (c == quote) inQuotes = !inQuotes;
        if (field == n) out += c;
    }
    if (field < n) return {};
    if (out.size() > 1 && out.front() == quote && out.back() == quote)
        out = out.mid(1, out.size() - 2);
    return out;
}

int CountCsvFieldsSep(QStringView line, QChar separator) {
    // Counts the separators outside double quotes, plus one: an empty line has 0 fields and ";"
    // has 2.
    if (line.isEmpty()) return 0;
    int count = 1;
    bool inQuotes = false;
    for (QChar c : line) {
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (c == separator && !inQuotes)
            ++count;
    }
    return count;
}

int CountCsvFields(QStringView line) { return CountCsvFieldsSep(line, u';'); }

bool SplitToList(QStringView text, QStringView delimiters, QStringList& list) {
    QString trimmed = text.toString();
    TrimBlanks(trimmed);
    // A blank text leaves the list untouched and returns false. A text made only of delimiters
    // clears the list and also returns false.
    if (trimmed.isEmpty()) return false;
    list.clear();
    QString piece;
    for (QChar c : trimmed) {
        if (!inSet(c, delimiters)) {
            piece += c;
            continue;
        }
        // Adjacent delimiters produce no empty pieces.
        if (!piece.isEmpty()) list << piece;
        piece.clear();
    }
    if (!piece.isEmpty()) list << piece;
    return !list.isEmpty();
}

QStringList LineToVarArray(QStringView line) {
    // Always 10 entries: fields after the tenth are dropped and missing ones stay empty.
    QStringList values(10);
    const int count = std::min(CountCsvFields(line), 10);
    for (int k = 1; k <= count; ++k) values[k - 1] = GetStrPart(line, k, u";");
    return values;
}

QString StripQuotes(const QString& text) {
    if (text.size() > 1 && text.front() == u'"' && text.back() == u'"')
        return text.mid(1, text.size() - 2);
    return text;
}

QString ListToTextCR(const QStringList& lines) {
    QString out;
    for (const QString& line : lines) out += line + u'\r';
    return out;
}

QString ListToTextSemicolon(const QStringList& lines) {
    QString out;
    for (const QString& line : lines) out += line + u';';
    return out;
}

QString TailAfterLast(QStringView text, QStringView delimiters) {
    // Returns an empty string when the text ends with a delimiter, and the whole text when it
    // holds none.
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (inSet(text[i], delimiters)) return text.mid(i + 1).toString();
    return text.toString();
}

// --- Search and replace ----------------------------------------------------------------

QString& ReplaceAll(QString& text, QStringView searched, QStringView replacement) {
    if (searched.isEmpty()) return text;
    // An occurrence that a replacement forms with its neighbours is replaced too. Earlier
    // positions held no occurrence and only one that overlaps the replacement can be new, so
    // the search resumes just before it. A replacement that holds the searched text itself
    // would be found again for ever, so then (and after a bound of steps that keeps any
    // other endless rewriting finite) the search goes on behind the replacement.
    const bool rescan = !replacement.contains(searched);
    qint64 stepsLeft = 1000000;
    qsizetype pos = text.indexOf(searched);
    while (pos >= 0) {
        text.replace(pos, searched.size(), replacement.toString());
        // Example: in "aab", replacing "ab" by "b" gives "ab" at position 1. The search resumes at
        // max(0, 1-2+1) = 0, finds the newly formed "ab" and ends with "b".
        const qsizetype resume = rescan && --stepsLeft > 0
                                     ? std::max<qsizetype>(0, pos - searched.size() + 1)
                                     : pos + replacement.size();
        pos = text.indexOf(searched, resume);
    }
    return text;
}

int PosFrom(QStringView searched, QStringView text, int start) {
    if (start < 1) start = 1;
    if (searched.isEmpty() || start > text.size()) return 0;
    // Uses 1-based positions, and a miss (-1) turns into 0. PosFrom("b", "abcb", 3) searches from
    // index 2 and returns 4; a start below 1 counts as 1.
    return int(text.indexOf(searched, start - 1)) + 1;
}

int CountOccurrences(QStringView searched, QStringView text) {
    if (searched.isEmpty()) return 0;
    int count = 0;
    // Each search resumes after the whole match, so occurrences never overlap: "aa" occurs once in
    // "aaa".
    for (qsizetype pos = text.indexOf(searched); pos >= 0;
         pos = text.indexOf(searched, pos + searched.size()))
        ++count;
    return count;
}

int CountChar(QStringView text, QChar c) { return int(text.count(c)); }

int CountCharsInSet(QStringView text, QStringView set) {
    int count = 0;
    for (QChar c : text)
        if (inSet(c, set)) ++count;
    return count;
}

// --- Cutting, filling and trimming -----------------------------------------------------

QString LeftPart(QStringView text, int n) { return n <= 0 ? QString() : text.left(n).toString(); }

QString LeftPart2(QStringView text, int n) { return LeftPart(text, n); }

QString SubStrPos(QStringView text, int start, int end) {
    // start and end are both 1-based and inclusive, with end clamped to the text:
    // SubStrPos("abcdef", 2, 4) is "bcd" and SubStrPos("abc", 2, 9) is "bc".
    start = std::max(start, 1);
    if (start > text.size() || end < start) return {};
    end = std::min<int>(end, int(text.size()));
    return text.mid(start - 1, end - start + 1).toString();
}

QString SubStrAfter(QStringView text, int count, int skip) {
    // Skips skip characters and returns the next count of them; a text shorter than skip gives an
    // empty result.
    if (text.size() < skip) return {};
    return LeftPart(text.mid(std::max(skip, 0)), count);
}

QString PadLeftBlanks(const QString& text, int n) {
    if (n <= 0 || text.size() > n) return text;
    return QString(n + 1 - text.size(), u' ') + text;
}

QString PadRightBlanks(const QString& text, int n) {
    if (n <= 0 || text.size() > n) return text;
    return text + QString(n + 1 - text.size(), u' ');
}

QString PadLeftChar(const QString& text, int n, QChar c) { return padded(text, n, c, true); }

QString PadRightChar(const QString& text, int n, QChar c) { return padded(text, n, c, false); }

QString& TrimBlanks(QString& text) {
    // Removes only the space character, so tabs and line breaks stay; the string is changed in
    // place and returned.
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ') ++first;
    text.remove(0, first);
    return TrimRightBlanks(text);
}

QString& TrimRightBlanks(QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ') --end;
    text.truncate(end);
    return text;
}

QString StripLeadingChars(const QString& text, QStringView set, int minLength) {
    qsizetype first = 0;
    while (text.size() - first > minLength && inSet(text[first], set)) ++first;
    return text.mid(first);
}

QString StripTrailingChars(const QString& text, QStringView set, int minLength) {
    qsizetype end = text.size();
    while (end > minLength && inSet(text[end - 1], set)) --end;
    return text.left(end);
}

QString StripTrailingChar(QChar c, const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == c) --end;
    return text.left(end);
}

// --- Numbers ---------------------------------------------------------------------------

int TextToIntDef(const QString& text, int defaultValue) {
    bool ok = false;
    // "1 234" parses as 1234, but "1,5" becomes "1.5", which is no integer, so the default comes
    // back.
    const int value = withoutBlanks(text).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

double TextToFloatDef(const QString& text, double defaultValue) {
    bool ok = false;
    const double value = withoutBlanks(text).toDouble(&ok);
    // Infinities and NaN fall back to the default too.
    return ok && std::isfinite(value) ? value : defaultValue;
}

Decimal TextToDecimalDef(const QString& text, Decimal defaultValue) {
    const QString s = withoutBlanks(text);
    // A text with both separators, such as "1.234,5", becomes "1.234.5" and gives the default.
    if (s.count(u'.') > 1) return defaultValue;
    return Decimal::parse(s).value_or(defaultValue);
}

double DotTextToFloat(const QString& text) {
    // Unlike TextToFloatDef, blanks are kept here, so "1 234" throws.
    QString s = text;
    s.replace(u',', u'.');
    bool ok = false;
    const double value = s.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw std::invalid_argument(
            QStringLiteral("'%1' není platné číslo").arg(text).toStdString());
    return value;
}

QString FloatToStrWD(double value, int width, int decimals) {
    // The width is a minimum: longer numbers are not cut, and negative decimals count as zero.
    return QString::number(value, 'f', std::max(decimals, 0)).rightJustified(width, u' ');
}

QString FloatToStrWD(Decimal value, int width, int decimals) {
    return value.toString(std::max(decimals, 0), u'.').rightJustified(width, u' ');
}

QString FloatToStrWD2(long double value, int width, int decimals) {
    return FloatToStrWD(double(value), width, decimals);
}

QString TwoDigits(int value) {
    // Only 0 to 9 get a leading zero; negative numbers and numbers of two or more digits come back
    // as plain numbers.
    return value >= 0 && value <= 9 ? QChar(u'0') + QString::number(value) : QString::number(value);
}

Decimal RoundToStep(Decimal value, Decimal step) {
    // A step of zero or below throws before any rounding.
    if (step <= Decimal(0)) throw std::invalid_argument("RoundToStep needs a step above zero");
    return value.roundedToStep(step, Rounding::HalfAwayFromZero);
}

// --- Booleans, case and key filters ----------------------------------------------------

QString BoolToTF(bool value) { return value ? QStringLiteral("T") : QStringLiteral("F"); }

QString BoolToAnoNe(bool value) { return value ? QStringLiteral("Ano") : QStringLiteral("Ne"); }

QString BoolToAnoNe2(bool value) { return BoolToAnoNe(value); }

QChar CzechUpChar(QChar c) {
    static const QString lower = QStringLiteral(u"šťžľáčéěíďňóřůúý");
    static const QString upper = QStringLiteral(u"ŠŤŽĽÁČÉĚÍĎŇÓŘŮÚÝ");
    // ASCII a to z is shifted to A to Z. Accented letters are looked up by position in the two
    // parallel tables, and any other letter, such as ö, comes back unchanged.
    if (c >= u'a' && c <= u'z') return QChar(c.unicode() - 32);
    const qsizetype i = lower.indexOf(c);
    return i >= 0 ? upper[i] : c;
}

QString CzechUpperCase(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = CzechUpChar(text[i]);
    return out;
}

QChar IdKeyFilter(QChar c) {
    const char16_t u = c.unicode();
    // Control characters 1 to 31, the listed punctuation, digits and capitals pass through
    // unchanged.
    if ((u >= 1 && u <= 31) || QStringView(u"*-./:_").contains(c) || (u >= u'0' && u <= u'9') ||
        (u >= u'A' && u <= u'Z'))
        return c;
    if (u >= u'a' && u <= u'z') return QChar(u - 32);
    if (u == u' ') return u'_';
    // A null character marks every other character as rejected.
    return QChar(0);
}

// --- Other -----------------------------------------------------------------------------

QString DetailCsvName(const QString& fileName) {
    // The whole name is upper-cased first, so "data.csv" becomes "DATA-DETAIL.CSV"; any other name
    // is only upper-cased.
    QString name = CzechUpperCase(fileName);
    if (name.endsWith(QStringLiteral(".CSV")))
        name = name.chopped(4) + QStringLiteral("-DETAIL.CSV");
    return name;
}

QString YmdToDmyText(QStringView ymd) {
    return SubStrAfter(ymd, 2, 6) + u'.' + SubStrAfter(ymd, 2, 4) + u'.' + SubStrAfter(ymd, 4, 0);
}

QString GetVolumeSerial(const QString& path) {
    struct statvfs info {};
    quint32 serial = 0;
    // When statvfs fails, the serial stays 0 and the result is "0000 - 0000".
    if (statvfs(path.toLocal8Bit().constData(), &info) == 0) serial = quint32(info.f_fsid);
    auto half = [](quint32 v) { return QString::number(v, 16).toUpper().rightJustified(4, u'0'); };
    // The 32-bit value is split into two 4-digit hexadecimal halves: 0x1A2B3C4D gives "1A2B -
    // 3C4D".
    return half(serial >> 16) + QStringLiteral(" - ") + half(serial & 0xFFFF);
}

// --- Amounts in words ------------------------------------------------------------------

namespace {

const char16_t* const kUnits[] = {u"",    u"jeden", u"dva",  u"tři", u"čtyři",
                                  u"pět", u"šest",  u"sedm", u"osm", u"devět"};
const char16_t* const kTeens[] = {u"deset",   u"jedenáct", u"dvanáct",  u"třináct", u"čtrnáct",
                                  u"patnáct", u"šestnáct", u"sedmnáct", u"osmnáct", u"devatenáct"};
// Index 0 and 1 are empty because 10 to 19 come from kTeens and a zero unit adds no word.
const char16_t* const kTens[] = {u"",        u"",        u"dvacet",    u"třicet",   u"čtyřicet",
                                 u"padesát", u"šedesát", u"sedmdesát", u"osmdesát", u"devadesát"};

QString unitWord(int unit, bool masculine) {
    // Feminine forms of 1 and 2; unit 0 gives an empty word.
    if (!masculine && unit == 1) return QStringLiteral("jedna");
    if (!masculine && unit == 2) return QStringLiteral("dvě");
    return QString::fromUtf16(kUnits[unit]);
}

constexpr qint64 kWordsLimit = 1'000'000'000;

}  // namespace

QString StovkySlovy(int value, bool masculine) {
    // The words are joined without spaces, and 0 or any value above 999 gives an empty text. 342
    // gives "tři"+"sta" and then "čtyřicet"+"dva", i.e. "třistačtyřicetdva".
    if (value <= 0 || value > 999) return {};
    QString out;
    const int hundreds = value / 100;
    if (hundreds == 1)
        out = QStringLiteral("sto");
    else if (hundreds == 2)
        out = QStringLiteral("dvěstě");
    else if (hundreds >= 3)
        out = QString::fromUtf16(kUnits[hundreds]).append(hundreds <= 4 ? u"sta" : u"set");
    const int rest = value % 100;
    if (rest >= 20)
        out += QString::fromUtf16(kTens[rest / 10]) + unitWord(rest % 10, masculine);
    else if (rest >= 10)
        out += QString::fromUtf16(kTeens[rest - 10]);
    else
        out += unitWord(rest, masculine);
    return out;
}

QString CisloSlovy(qint64 n) {
    if (n == 0) return QStringLiteral("nula Kč. ");
    // Checked before the sign is dropped: the lowest number has no positive counterpart.
    if (n <= -kWordsLimit || n >= kWordsLimit)
        throw std::out_of_range("Částku nad 999 999 999 nelze vypsat slovy.");
    const qint64 a = n < 0 ? -n : n;
    QString out = n < 0 ? QStringLiteral("minus-") : QString();
    // Millions and thousands are counted in masculine forms, and the last three digits in feminine
    // ones. 2 001 002 gives "dvamilionyjedentisícdvě " with a trailing space.
    const int millions = int(a / 1'000'000);
    if (millions > 0) {
        out += StovkySlovy(millions, true);
        const int last = millions % 10;
        if (millions % 100 >= 11 && millions % 100 <= 19)
            out += QStringLiteral("milionu");
        else if (last == 1)
            out += QStringLiteral("milion");
        else if (last >= 2 && last <= 4)
            out += QStringLiteral("miliony");
        else
            out += QStringLiteral("milionu");
    }
    const int thousands = int(a % 1'000'000 / 1000);
    if (thousands > 0) {
        const int last = thousands % 10;
        const int lastTwo = thousands % 100;
        // 3 and 23 take "tisíce", while 13 and 1 take "tisíc".
        const bool few = last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14);
        out += StovkySlovy(thousands, true).append(few ? u"tisíce" : u"tisíc");
    }
    out += StovkySlovy(int(a % 1000), false);
    return out + u' ';
}

QString CastkaSlovy(const QString& currency, const QString& fractionWord, int denominator,
                    Decimal value) {
    if (denominator <= 0) throw std::invalid_argument("CastkaSlovy needs a positive denominator");
    // The whole amount counted in fraction units, rounded, so 19.99 keeps its 99 haléřů.
    const qint64 units = (value.abs() * Decimal(denominator)).toInt(Rounding::HalfAwayFromZero);
    const qint64 whole = units / denominator;
    const qint64 fraction = units % denominator;
    if (whole >= kWordsLimit) throw std::out_of_range("Částku nad 999 999 999 nelze vypsat slovy.");
    // The sign is written only when the rounded amount is not zero, so -0.001 has no "mínus".
    QString out = value.isNegative() && units > 0 ? QStringLiteral("mínus ") : QString();
    out += whole == 0 ? QStringLiteral("nula ") : CisloSlovy(whole);
    out += QChar(u' ') + currency + QChar(u' ');
    // The fraction is written in digits before fractionWord, and a zero fraction is left out.
    if (fraction > 0) out += QString::number(fraction) + QChar(u' ') + fractionWord;
    return out;
}

QString GetDaysText(int n) {
    // The lowest int is rejected because std::abs of it would overflow.
    if (n == std::numeric_limits<int>::min()) throw std::out_of_range("Počet dní mimo rozsah.");
    const int lastTwo = std::abs(n) % 100;
    const int last = std::abs(n) % 10;
    QString word;
    // 1 and 21 take "den", 11 to 14 and 111 take "dnů", 22 takes "dny", and -2 gives "-2 dny".
    if (lastTwo == 1)
        word = QStringLiteral(" den");
    else if (lastTwo >= 11 && lastTwo <= 14)
        word = QStringLiteral(" dnů");
    else if (last == 1)
        word = QStringLiteral(" den");
    else if (last >= 2 && last <= 4)
        word = QStringLiteral(" dny");
    else
        word = QStringLiteral(" dnů");
    return QString::number(n) + word;
}

// --- Money texts -----------------------------------------------------------------------

QString FormatKc(Decimal amount) {
    QString text = amount.toString(2, u',');
    const qsizetype digitsStart = text.startsWith(u'-') ? 1 : 0;
    // Dots go every three digits left from the comma, but never right after the minus sign.
    // "1234567,50" gets dots at 4 and at 1, giving "1.234.567,50", and "-123,00" gets none.
    for (qsizetype pos = text.indexOf(u',') - 3; pos > digitsStart; pos -= 3)
        text.insert(pos, u'.');
    return text;
}

QString FormatAmount(Decimal amount) {
    QString text = amount.toString(6);
    const bool negative = text.startsWith(u'-');
    if (negative) text.remove(0, 1);
    const QString whole = text.section(u',', 0, 0);
    QString fraction = text.section(u',', 1);
    while (fraction.size() > 2 && fraction.endsWith(u'0')) fraction.chop(1);
    QString out = negative ? QStringLiteral("-") : QString();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // Spaces are placed before every group of three digits from the right: "1234567" becomes
        // "1 234 567".
        if (i > 0 && (whole.size() - i) % 3 == 0) out += u' ';
        out += whole.at(i);
    }
    return out + u',' + fraction.leftJustified(2, u'0');
}

Decimal RoundMoney(Decimal amount) { return amount.rounded(2, Rounding::HalfAwayFromZero); }

QString FormatMoney(Decimal amount) { return FormatAmount(RoundMoney(amount)); }

QString FormatKcDash(Decimal amount) {
    QString text = FormatKc(amount);
    // Whole amounts end with a dash: "12,00" becomes "12,-".
    if (text.endsWith(QStringLiteral(",00"))) text = text.chopped(2) + u'-';
    return text;
}

// --- Accents and code pages ------------------------------------------------------------

namespace {

QHash<char16_t, char16_t> tableMap(QStringView from, QStringView to) {
    QHash<char16_t, char16_t> map;
    // Filling from the end means that, for a character listed twice, its first listing wins.
    for (qsizetype i = from.size() - 1; i >= 0; --i) map.insert(from[i].unicode(), to[i].unicode());
    return map;
}

QString mapped(QStringView text, const QHash<char16_t, char16_t>& map) {
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(map.value(text[i].unicode(), text[i].unicode()));
    return out;
}

// The letters the code-page conversions know, in Windows-1250 and as plain ASCII.
constexpr QStringView kWinLetters = u"ÁÄČĎÉĚÍŇÓÖŘŠŤÚŮÜÝZŽáäčďéěíňóöřšťúůüýž=-";
constexpr QStringView kAsciiLetters = u"AACDEEINOORSTUUUYZZaacdeeinoorstuuuyz=-";

}  // namespace

QString FoldToLowerAscii(QStringView text) {
    static const auto map = tableMap(u"ÁČĎÉĚÍĹÓŘŠŤÚŮŽÄËÜáčďéěíľóřšťúůžäëüýÝďťňĎŤŇ",
                                     u"acdeeilorstuuzaeuacdeeilorstuuzaeuyydtndtn");
    // Lower-casing after the mapping also turns the plain ASCII capitals into lower case.
    return mapped(text, map).toLower();
}

QString& DiacriticsToUpperAscii(QString& text) {
    static const auto map = tableMap(u"ŠšŤťŽŹžźĽľŔŘŕřÁÂÄáâäČčÉËĚéëěÍíĎďŇňÓÔóôŮÚÜůúüÝý",
                                     u"SSTTZZZZLLRRRRAAAAAACCEEEEEEIIDDNNOOOOUUUUUUYY");
    text = mapped(text, map);
    return text;
}

QChar GetProperChar(QChar c, QStringView source, QStringView target, bool blankForOthers) {
    if (source.size() != target.size())
        DialogService::instance().showMessage(QStringLiteral("CHYBA Strings.GetProperChar #12"));
    const qsizetype i = source.indexOf(c);
    if (i >= 0 && i < target.size()) return target[i];
    // When blankForOthers is set, unlisted characters at or above 0x80 become blanks, so a
    // WinToAscii result stays within ASCII.
    return blankForOthers && c.unicode() >= 0x80 ? QChar(u' ') : c;
}

QString Latin2ToWin(const QByteArray& latin2) {
    QByteArray bytes = latin2;
    for (char& b : bytes) {
        // Two byte values are swapped for '=' and '-' before decoding, and WinToLatin2 swaps them
        // back after encoding, so the two conversions mirror each other.
        if (b == '\xCD')
            b = '=';
        else if (b == '\xC4')
            b = '-';
    }
    return TextCodec::decode(bytes, CodePage::Latin2);
}

QByteArray WinToLatin2(QStringView text) {
    QByteArray bytes = TextCodec::encode(text, CodePage::Latin2);
    for (char& b : bytes) {
        if (b == '=')
            b = '\xCD';
        else if (b == '-')
            b = '\xC4';
    }
    return bytes;
}

QString WinToAscii(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = GetProperChar(text[i], kWinLetters, kAsciiLetters, true);
    return out;
}

QByteArray WinToKamenicky(QStringView text) { return TextCodec::encode(text, CodePage::Kamenicky); }

// --- Checks ----------------------------------------------------------------------------

QString AddEAN13CheckDigit(QStringView code) {
    // Digits are weighted 1 and 3 alternately from the first one. For "400638133393" the sum is
    // 89, so the check digit is 1; a thirteenth character is replaced by that digit.
    if (code.size() != 12 && code.size() != 13) return {};
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const QChar c = code[i];
        if (c < u'0' || c > u'9') return {};
        sum += (c.unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    }
    return code.left(12).toString() + QChar(u'0' + (10 - sum % 10) % 10);
}

// A 12-character code never matches its 13-character result, and any invalid code yields an empty
// string, so neither counts as valid.
bool IsValidEAN13(QStringView code) { return code == AddEAN13CheckDigit(code); }

bool IsValidEmail(QStringView address) {
    // Requires exactly one '@' and at least one dot anywhere in the address.
    if (address.count(u'@') != 1 || !address.contains(u'.')) return false;
    for (QChar c : address) {
        // Control characters and the space are rejected.
        if (c.unicode() >= 1 && c.unicode() <= 32) return false;
        // The Czech and Slovak accented letters (those the folding to plain capitals turns);
        // other letters, such as ö or ł, belong to real addresses.
        QString folded(c);
        if (DiacriticsToUpperAscii(folded).front() != c) return false;
    }
    return true;
}

bool CheckEmail(const QString& address, DialogService& dialogs) {
    if (IsValidEmail(address)) return true;
    dialogs.showMessage(
        QStringLiteral("E-mailová adresa pravděpodobně nemá správný tvar ! \nE-mail: ") + address);
    return false;
}

bool MatchCharClass(QChar c, QChar charClass) {
    if (charClass == u'0') return c >= u'0' && c <= u'9';
    // Class '0' matches digits and class 'a' matches capital letters; any other class fails.
    if (charClass == u'a') return c >= u'A' && c <= u'Z';
    return false;
}

bool MatchCodeMask(QStringView code, QStringView pattern, QStringView mask, int minLength,
                   int maxLength) {
    if (code.size() > maxLength || code.size() < minLength) return false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        // Positions past the mask or the pattern, and mask characters other than 'P' (exact) and
        // 'r' (class), accept anything. Code "AB12" with pattern "AB00" and mask "PPrr" passes.
        if (i >= mask.size() || i >= pattern.size()) continue;
        if (mask[i] == u'P' && code[i] != pattern[i]) return false;
        if (mask[i] == u'r' && !MatchCharClass(code[i], pattern[i])) return false;
    }
    return true;
}

QString NormalizeBankAccount(QStringView account) {
    const QString zeros = QStringLiteral("0");
    auto noLeadingZeros = [&](const QString& s) { return StripLeadingChars(s, zeros, 0); };
    const bool dash = account.contains(u'-');
    // Without a dash, the last 10 characters form the number and any characters before them form
    // the prefix. "0000190000123457" becomes "19-123457", and the same holds for
    // "000019-0000123457".
    if (!dash && account.size() <= 10) return noLeadingZeros(account.toString());
    QString prefix;
    QString number;
    if (dash) {
        prefix = GetStrPart(account, 1, u"-");
        // The parts after the first dash are concatenated, so further dashes disappear.
        number = GetStrPart(account, 2, u"-") + GetStrPart(account, 3, u"-") +
                 GetStrPart(account, 4, u"-");
    } else {
        prefix = account.left(account.size() - 10).toString();
        number = account.right(10).toString();
    }
    prefix = noLeadingZeros(prefix);
    number = noLeadingZeros(number);
    return prefix.isEmpty() ? number : prefix + u'-' + number;
}

QString PadBankCode(QStringView account, int width) {
    if (!account.contains(u'/')) return account.toString();
    QString text = account.toString();
    text.remove(u' ');
    const qsizetype slash = text.indexOf(u'/');
    // "123/800" with width 4 becomes "123/0800". Spaces are removed only when a slash is present.
    return text.left(slash + 1) + PadLeftChar(text.mid(slash + 1), width, u'0');
}
