/*
 * Implements a fixed-point decimal whose value is a signed 64-bit raw count of 1/kOne units. Each
 * operation widens raw values to `__int128`, scales or divides there, and passes the result to
 * `checked`, which throws `DecimalOverflow` when it leaves the int64 range. All rounding goes
 * through `roundedDivide`, which rounds a quotient by the chosen `Rounding` mode. `parse` reads
 * text written with either the comma or the dot as decimal point, and `toString` writes digits
 * back out.
 */
#include "platform/decimal/Decimal.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

constexpr __int128 kMax = std::numeric_limits<std::int64_t>::max();
constexpr __int128 kMin = std::numeric_limits<std::int64_t>::min();

// Narrows an `__int128` result back to int64 range and throws instead of wrapping.
std::int64_t checked(__int128 v) {
    if (v > kMax || v < kMin) throw DecimalOverflow("decimal value out of range");
    return std::int64_t(v);
}

__int128 pow10(int n) {
    // Powers up to 10^18 from a table: every value read from a NUMERIC column is scaled here.
    static constexpr std::int64_t kPowers[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL,
                                               10000000LL, 100000000LL, 1000000000LL, 10000000000LL,
                                               100000000000LL, 1000000000000LL, 10000000000000LL,
                                               100000000000000LL, 1000000000000000LL,
                                               10000000000000000LL, 100000000000000000LL,
                                               1000000000000000000LL};
    if (n >= 0 && n < int(std::size(kPowers))) return kPowers[n];
    // Beyond the table the power is multiplied out in `__int128`; when n is negative the loop does
    // not run and the result is 1.
    __int128 p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Every grouping separator before the decimal point follows a group of one to three digits
// and is followed by exactly three digits ("1.000,50"; "1.2,3" and "1234.567,89" are no
// numbers).
bool groupsWellPlaced(const QString& s, int start, int point, QChar groupSep) {
    // Worked example: "12.345.678" counts 2 leading digits, then two groups of 3, and is accepted;
    // "1234.567" fails at once because it has 4 leading digits.
    int leading = 0;  // digits before the first separator
    int digits = -1;  // digits since the last separator; -1 before the first one
    for (int k = start; k < point; ++k) {
        if (s[k] == groupSep) {
            if (digits < 0 ? leading < 1 || leading > 3 : digits != 3) return false;
            digits = 0;
        } else if (digits < 0) {
            ++leading;
        } else {
            ++digits;
        }
    }
    // No separator seen is also accepted, so a plain "12345" passes.
    return digits < 0 || digits == 3;
}

}  // namespace

__int128 roundedDivide(__int128 n, __int128 d, Rounding mode) {
    // Flipping both signs makes the divisor positive, so the quotient and remainder take the sign
    // of n and `negative` reads it from n alone.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;  // truncates toward zero
    __int128 r = n % d;
    if (r == 0) return q;
    const bool negative = n < 0;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    bool away = false;
    switch (mode) {
        case Rounding::HalfAwayFromZero:
            // Doubling the remainder compares it with half the divisor without a fraction: 7/2
            // gives q 3, r 1, twice 2 >= 2, so the result is 4; -7/2 rounds the same way to -4.
            away = twice >= d;
            break;
        case Rounding::HalfToEven:
            // A tie goes away only from an odd quotient: 5/2 stays 2, while 7/2 becomes 4.
            away = twice > d || (twice == d && (q % 2 != 0));
            break;
        case Rounding::TowardZero:
            away = false;
            break;
        case Rounding::Up:
            away = true;
            break;
        case Rounding::Ceiling:
            away = !negative;
            break;
        case Rounding::Floor:
            away = negative;
            break;
    }
    if (away) q += negative ? -1 : 1;
    return q;
}

Decimal Decimal::fromInt(std::int64_t value) {
    return fromRaw(checked(__int128(value) * kOne));
}

Decimal Decimal::fromScaled(std::int64_t value, int scale, Rounding mode) {
    // A coarser or equal source scale is exact and only multiplies; a finer one divides away the
    // extra digits, rounded by `mode`.
    if (scale <= kScale) return fromRaw(checked(__int128(value) * pow10(kScale - scale)));
    return fromRaw(checked(roundedDivide(value, pow10(scale - kScale), mode)));
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value)) throw DecimalOverflow("decimal value out of range");
    // `scaled` serves only the range check; the value itself comes from the fixed-decimal text
    // that follows.
    const double scaled = std::round(value * double(kOne));
    if (scaled >= 9.2e18 || scaled <= -9.2e18) throw DecimalOverflow("decimal value out of range");
    // Go through a 15-digit text form so that 0.1 stays 0.1 and not 0.099999...
    const Decimal viaText = *parse(QString::number(value, 'f', kScale));
    return viaText;
}

std::optional<Decimal> Decimal::parse(QStringView text) { return parse(text, nullptr); }

std::optional<Decimal> Decimal::parse(QStringView text, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        // Blanks, no-break spaces, narrow no-break spaces and apostrophes are dropped as thousands
        // marks before anything else is checked.
        if (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == u'\'') continue;
        s.append(c);
    }
    if (s.isEmpty()) return std::nullopt;
    bool negative = false;
    int i = 0;
    if (s[0] == u'-' || s[0] == u'+') {
        negative = s[0] == u'-';
        i = 1;
    }
    // The decimal point is the last ',' or '.'; a '.' before a ',' groups thousands.
    const int lastComma = s.lastIndexOf(u',');
    const int lastDot = s.lastIndexOf(u'.');
    int point = -1;
    QChar groupSep;
    // With both marks present, the later one is the point and the other groups thousands:
    // "1,234.5" has its point at the dot and ',' as the group separator.
    if (lastComma >= 0 && lastDot >= 0) {
        point = std::max(lastComma, lastDot);
        groupSep = point == lastComma ? u'.' : u',';
    } else if (lastComma >= 0) {
        // A single kind of mark is always the decimal point and may appear only once, so "1.000"
        // reads as one, not a thousand, and "1.000.000" is rejected.
        if (s.count(u',') > 1) return std::nullopt;
        point = lastComma;
    } else if (lastDot >= 0) {
        if (s.count(u'.') > 1) return std::nullopt;
        point = lastDot;
    }
    if (!groupSep.isNull() && !groupsWellPlaced(s, i, point, groupSep)) return std::nullopt;
    __int128 intPart = 0;
    bool big = false;  // more whole digits than a value holds; the rest is still checked
    __int128 frac = 0;
    int fracDigits = 0;
    bool anyDigit = false;
    bool roundUp = false;
    for (int k = i; k < s.size(); ++k) {
        const QChar c = s[k];
        if (k == point) continue;
        if (!groupSep.isNull() && c == groupSep && k < point) continue;
        // `isDigit` also accepts digits of other scripts; all of them lie above '9', so this keeps
        // only ASCII digits, and a sign anywhere but first fails here too.
        if (!c.isDigit() || c.unicode() > u'9') return std::nullopt;
        const int digit = c.unicode() - u'0';
        anyDigit = true;
        if (point >= 0 && k > point) {
            if (fracDigits < kScale) {
                frac = frac * 10 + digit;
                ++fracDigits;
            } else if (fracDigits == kScale) {
                // Only the first digit past the kept ones decides the rounding; any later digits
                // are read for validity and then ignored.
                roundUp = digit >= 5;  // half away from zero on the seventh decimal
                ++fracDigits;
            }
        } else {
            // Accumulation stops once the whole part passes the int64 limit, but the loop goes on,
            // so a bad character later still returns nothing with `tooLarge` left false.
            if (!big) intPart = intPart * 10 + digit;
            big = big || intPart > kMax;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (big) {
        if (tooLarge) *tooLarge = true;
        return std::nullopt;
    }
    const int kept = std::min(fracDigits, kScale);
    // The rounding unit is added to the magnitude before the sign is applied, so negative values
    // also round away from zero.
    __int128 raw = intPart * kOne + frac * pow10(kScale - kept) + (roundUp ? 1 : 0);
    if (negative) raw = -raw;
    if (raw > kMax || raw < kMin) {
        if (tooLarge) *tooLarge = true;
        return std::nullopt;
    }
    return fromRaw(std::int64_t(raw));
}

std::int64_t Decimal::toScaled(int scale, Rounding mode) const {
    // A finer target scale multiplies and can overflow into `DecimalOverflow`; a coarser one
    // divides with rounding.
    if (scale >= kScale) return checked(__int128(raw_) * pow10(scale - kScale));
    return checked(roundedDivide(raw_, pow10(kScale - scale), mode));
}

std::int64_t Decimal::toInt(Rounding mode) const { return toScaled(0, mode); }

Decimal Decimal::rounded(int decimals, Rounding mode) const {
    if (decimals >= kScale) return *this;
    const __int128 unit = pow10(kScale - decimals);
    // Divides down to whole units of the wanted decimal, rounds, and scales back, so the raw scale
    // stays the same and only the low digits become zero.
    return fromRaw(checked(roundedDivide(raw_, unit, mode) * unit));
}

Decimal Decimal::roundedToStep(Decimal step, Rounding mode) const {
    // A zero step leaves the value unchanged, and a negative step acts like its magnitude.
    if (step.raw_ == 0) return *this;
    const __int128 unit = step.raw_ < 0 ? -__int128(step.raw_) : __int128(step.raw_);
    return fromRaw(checked(roundedDivide(raw_, unit, mode) * unit));
}

QString Decimal::toString(int decimals, QChar point) const {
    Decimal v = decimals >= 0 ? rounded(decimals) : *this;
    const bool negative = v.raw_ < 0;
    // Negating in unsigned arithmetic gives the magnitude even of the int64 minimum, which has no
    // positive counterpart.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(v.raw_) : static_cast<unsigned long long>(v.raw_);
    unsigned long long whole = magnitude / kOne;
    unsigned long long frac = magnitude % kOne;
    // Digits written into the text's own room: one allocation a value (texts of every
    // exported or shown amount).
    QString out;
    out.reserve(24 + std::max(decimals, 0));
    // The sign is written only for a nonzero magnitude, so a value that rounds to zero never shows
    // as "-0".
    if (negative && (whole != 0 || frac != 0)) out += u'-';
    // Twenty places hold any 64-bit magnitude; digits are collected from the lowest one and
    // written back in reverse.
    char16_t digits[20];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (n > 0) out += QChar(digits[--n]);
    char16_t fraction[kScale];
    // Filled from the right, so leading fraction zeros are kept: with 1/kOne left over, every slot
    // but the last is '0'.
    for (int i = kScale - 1; i >= 0; --i) {
        fraction[i] = char16_t(u'0' + frac % 10);
        frac /= 10;
    }
    int kept = decimals < 0 ? kScale : std::min(decimals, kScale);
    if (decimals < 0)
        while (kept > 0 && fraction[kept - 1] == u'0') --kept;
    const int shown = decimals < 0 ? kept : decimals;
    if (shown > 0) {
        out += point;
        out.append(reinterpret_cast<const QChar*>(fraction), kept);
        // A count above kScale pads with zeros after the stored digits.
        for (int i = kept; i < shown; ++i) out += u'0';
    }
    return out;
}

Decimal Decimal::abs() const { return raw_ < 0 ? -*this : *this; }

// Negating the int64 minimum leaves the range and throws through `checked`.
Decimal Decimal::operator-() const { return fromRaw(checked(-__int128(raw_))); }

Decimal& Decimal::operator+=(Decimal other) {
    raw_ = checked(__int128(raw_) + other.raw_);
    return *this;
}

Decimal& Decimal::operator-=(Decimal other) {
    raw_ = checked(__int128(raw_) - other.raw_);
    return *this;
}

Decimal& Decimal::operator*=(Decimal other) {
    // The product of two raw values carries the scale twice, so it is divided back by kOne and
    // rounded half away from zero.
    raw_ = checked(roundedDivide(__int128(raw_) * other.raw_, kOne, Rounding::HalfAwayFromZero));
    return *this;
}

Decimal& Decimal::operator/=(Decimal other) {
    *this = divided(other, Rounding::HalfAwayFromZero);
    return *this;
}

Decimal Decimal::divided(Decimal divisor, Rounding mode) const {
    if (divisor.raw_ == 0) throw std::domain_error("division by zero");
    // The dividend is scaled up by kOne first so that the quotient keeps the raw scale instead of
    // losing it.
    return fromRaw(checked(roundedDivide(__int128(raw_) * kOne, divisor.raw_, mode)));
}
