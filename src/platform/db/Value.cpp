/*
 * Converts the variant held by `Value` to the type each caller asks for, writes display text with
 * a decimal comma and d.M.yyyy dates, and refills text values in place from UTF-8 row data. The
 * `overloaded` helper lets one `std::visit` use a separate lambda for each alternative. `compare`
 * orders values across alternatives by turning both into a shared type when they have one and into
 * display text otherwise.
 */
#include "platform/db/Value.h"

#include <algorithm>

namespace db {

namespace {

// Builds one visitor out of several lambdas, each handling its own alternatives; a generic `const
// auto&` lambda catches the rest.
template <class... Ts>
struct overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

}  // namespace

QString Value::toString() const {
    return std::visit(
        overloaded{
            [](std::monostate) { return QString(); },
            [](std::int64_t v) { return QString::number(v); },
            [](Decimal v) { return v.toString(); },
            [](double v) { return QString::number(v, 'g', 15).replace(u'.', u','); },
            [](const QString& v) { return v; },
            [](QDate v) { return v.toString(QStringLiteral("d.M.yyyy")); },
            [](QTime v) { return v.toString(QStringLiteral("H:mm:ss")); },
            [](const QDateTime& v) { return v.toString(QStringLiteral("d.M.yyyy H:mm:ss")); },
            [](const QByteArray& v) { return QString::fromUtf8(v); },
            [](bool v) { return v ? QStringLiteral("T") : QStringLiteral("F"); },
        },
        data_);
}

void Value::setUtf8(const char* bytes, qsizetype size, qsizetype maxChars) {
    QString* text = std::get_if<QString>(&data_);
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    // The in-place path needs a text already held and bytes that are all ASCII, because only then
    // does each byte become exactly one UTF-16 unit and the byte count equal the character count.
    if (!text || !std::all_of(bytes, bytes + size, ascii)) {
        QString s = QString::fromUtf8(bytes, size);
        // `maxChars` counts UTF-16 units of the decoded text; with 3, "abcd" keeps "abc".
        if (maxChars >= 0 && s.size() > maxChars) s.truncate(maxChars);
        data_ = std::move(s);
        return;
    }
    // On the ASCII path, truncating to `maxChars` bytes gives the same result, since each byte is
    // one character.
    const qsizetype n = maxChars >= 0 ? std::min(size, maxChars) : size;
    if (text->size() != n) text->resize(n);  // keeps the room of an unshared text
    QChar* out = text->data();                // detaches a shared text
    for (qsizetype i = 0; i < n; ++i) out[i] = QChar(char16_t(static_cast<unsigned char>(bytes[i])));
}

QString Value::trimmed() const {
    QString s = toString();
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ') --n;
    if (n < s.size()) s.truncate(n);  // one cut, not one copy per blank
    return s;
}

Decimal Value::toDecimal() const {
    return std::visit(overloaded{
                          [](std::monostate) { return Decimal(); },
                          [](std::int64_t v) { return Decimal::fromInt(v); },
                          [](Decimal v) { return v; },
                          [](double v) { return Decimal::fromDouble(v); },
                          [](const QString& v) { return Decimal::parse(v).value_or(Decimal()); },
                          [](bool v) { return Decimal(v ? 1 : 0); },
                          [](const auto&) { return Decimal(); },
                      },
                      data_);
}

std::int64_t Value::toInt() const {
    if (const auto* i = std::get_if<std::int64_t>(&data_)) return *i;
    // Goes through `Decimal`, so 2.7 gives 2 and -2.7 gives -2; a non-finite or very large double
    // throws `DecimalOverflow` inside `fromDouble`.
    return toDecimal().toInt(Rounding::TowardZero);
}

double Value::toDouble() const {
    if (const auto* d = std::get_if<double>(&data_)) return *d;
    return toDecimal().toDouble();
}

QDate Value::toDate() const {
    if (const auto* d = std::get_if<QDate>(&data_)) return *d;
    if (const auto* t = std::get_if<QDateTime>(&data_)) return t->date();
    if (const auto* s = std::get_if<QString>(&data_)) {
        QDate d = QDate::fromString(s->trimmed(), QStringLiteral("d.M.yyyy"));
        // Day-first text is tried first, then the ISO form; text neither format accepts gives an
        // invalid date.
        return d.isValid() ? d : QDate::fromString(s->trimmed(), Qt::ISODate);
    }
    return {};
}

QDateTime Value::toDateTime() const {
    if (const auto* t = std::get_if<QDateTime>(&data_)) return *t;
    // A date alone becomes midnight of that day; unlike `toDate`, text is not parsed here.
    if (const auto* d = std::get_if<QDate>(&data_)) return QDateTime(*d, QTime(0, 0));
    return {};
}

QTime Value::toTime() const {
    if (const auto* t = std::get_if<QTime>(&data_)) return *t;
    if (const auto* d = std::get_if<QDateTime>(&data_)) return d->time();
    return {};
}

QByteArray Value::toBytes() const {
    if (const auto* b = std::get_if<QByteArray>(&data_)) return *b;
    return toString().toUtf8();
}

bool Value::toBool() const {
    return std::visit(overloaded{
                          [](bool v) { return v; },
                          [](std::int64_t v) { return v != 0; },
                          [](Decimal v) { return !v.isZero(); },
                          [](const QString& v) { return v.trimmed().toUpper() == u"T"; },
                          [](const auto&) { return false; },
                      },
                      data_);
}

}  // namespace db

namespace db {

int compare(const Value& a, const Value& b) {
    // Gives 0 when both are null and puts a null before any non-null.
    if (a.isNull() || b.isNull()) return int(!a.isNull()) - int(!b.isNull());
    const auto numeric = [](const Value& v) {
        return v.holds<std::int64_t>() || v.holds<Decimal>() || v.holds<double>() || v.holds<bool>();
    };
    if (numeric(a) && numeric(b)) {
        // A double on either side makes both sides doubles; otherwise the exact `Decimal`
        // comparison keeps integer and NUMERIC values from losing digits.
        if (a.holds<double>() || b.holds<double>()) {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const Decimal x = a.toDecimal(), y = b.toDecimal();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A date compares with a date-time as midnight of that day.
    if ((a.holds<QDate>() || a.holds<QDateTime>()) && (b.holds<QDate>() || b.holds<QDateTime>())) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Any other mix, such as a number against text, compares the display texts case-sensitively by
    // UTF-16 code unit, so "10" sorts before "9".
    return QString::compare(a.toString(), b.toString());
}

}  // namespace db
