#include "platform/decimal/DecimalExpression.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// The symbols of the calculator's keys, read as the plain ones.
QChar plainOperator(QChar c) {
    switch (c.unicode()) {
        case 0x2212:  // −
            return u'-';
        case 0x00D7:  // ×
            return u'*';
        case 0x00F7:  // ÷
            return u'/';
        default:
            return c;
    }
}

// A value of the sum as an exact fraction, so that 1/3*3 comes out 1 as on a desk
// calculator; it becomes a Decimal only when the result is written. A fraction too large
// to carry throws DecimalOverflow (the sum then goes on with a carried value, below).
struct Fraction {
    __int128 num = 0;
    __int128 den = 1;  // above 0, in lowest terms with num
};

__int128 magnitude(__int128 v) { return v < 0 ? -v : v; }

__int128 greatestCommonDivisor(__int128 a, __int128 b) {
    a = magnitude(a);
    b = magnitude(b);
    while (b != 0) a = std::exchange(b, a % b);
    return a == 0 ? 1 : a;
}

__int128 times(__int128 a, __int128 b) {
    __int128 r;
    if (__builtin_mul_overflow(a, b, &r)) throw DecimalOverflow("calculator value out of range");
    return r;
}

__int128 plus(__int128 a, __int128 b) {
    __int128 r;
    if (__builtin_add_overflow(a, b, &r)) throw DecimalOverflow("calculator value out of range");
    return r;
}

Fraction lowest(__int128 num, __int128 den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const __int128 g = greatestCommonDivisor(num, den);
    return {num / g, den / g};
}

Fraction fractionOf(Decimal value) { return lowest(value.raw(), Decimal::kOne); }

Fraction operator+(const Fraction& a, const Fraction& b) {
    const __int128 g = greatestCommonDivisor(a.den, b.den);
    return lowest(plus(times(a.num, b.den / g), times(b.num, a.den / g)), times(a.den / g, b.den));
}

Fraction operator-(const Fraction& a) { return {-a.num, a.den}; }

Fraction operator*(const Fraction& a, const Fraction& b) {
    const __int128 g1 = greatestCommonDivisor(a.num, b.den);
    const __int128 g2 = greatestCommonDivisor(b.num, a.den);
    return lowest(times(a.num / g1, b.num / g2), times(a.den / g2, b.den / g1));
}

// The divisor is not zero.
Fraction operator/(const Fraction& a, const Fraction& b) { return a * lowest(b.den, b.num); }

// The fraction rounded half away from zero to `decimals` (0 to 6) decimals.
Decimal decimalOf(const Fraction& f, int decimals) {
    __int128 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const __int128 scaled = roundedDivide(times(f.num, scale), f.den, Rounding::HalfAwayFromZero);
    if (scaled > std::numeric_limits<std::int64_t>::max() ||
        scaled < std::numeric_limits<std::int64_t>::min())
        throw DecimalOverflow("calculator value out of range");
    return Decimal::fromScaled(std::int64_t(scaled), decimals);
}

// A sum whose exact fraction no longer fits (seven factors of 1,000001 have a 42-digit
// numerator) goes on with the value rounded to 30 significant decimal digits, itself a
// fraction over a power of ten: numbers typed after it stay exact and only the result is
// rounded to the field's decimals. The step is worked out in a quadruple float (34 digits).
#if defined(__SIZEOF_FLOAT128__)
using Wide = __float128;
#else
using Wide = long double;
#endif

constexpr int kCarriedDigits = 30;

Wide wideOf(const Fraction& f) { return Wide(f.num) / Wide(f.den); }

Fraction carriedOf(Wide value) {
    Wide size = value < 0 ? -value : value;
    // Also false for a value that is no number.
    if (!(size < Wide(1e30))) throw DecimalOverflow("calculator value out of range");
    int decimals = kCarriedDigits;
    for (Wide whole = size; whole >= 1 && decimals > 0; whole /= 10) --decimals;
    __int128 den = 1;
    for (int i = 0; i < decimals; ++i) den *= 10;
    for (int i = 0; i < decimals; ++i) size *= 10;
    const auto num = __int128(size + Wide(0.5));
    return lowest(value < 0 ? -num : num, den);
}

// `exact` of the two fractions, or the carried value of `wide` of them when that overflows.
template <class Exact, class Approximate>
Fraction combined(const Fraction& a, const Fraction& b, Exact exact, Approximate wide) {
    try {
        return exact(a, b);
    } catch (const DecimalOverflow&) {
        return carriedOf(wide(wideOf(a), wideOf(b)));
    }
}

Fraction sumOf(const Fraction& a, const Fraction& b) {
    return combined(a, b, [](const Fraction& x, const Fraction& y) { return x + y; },
                    [](Wide x, Wide y) { return x + y; });
}

Fraction productOf(const Fraction& a, const Fraction& b) {
    return combined(a, b, [](const Fraction& x, const Fraction& y) { return x * y; },
                    [](Wide x, Wide y) { return x * y; });
}

// The divisor is not zero.
Fraction quotientOf(const Fraction& a, const Fraction& b) {
    return combined(a, b, [](const Fraction& x, const Fraction& y) { return x / y; },
                    [](Wide x, Wide y) { return x / y; });
}

class SumReader {
public:
    explicit SumReader(QString text) : text_(std::move(text)) {}

    // The whole text as one sum; throws std::invalid_argument naming what is wrong.
    Fraction all() {
        if (text_.isEmpty()) throw std::invalid_argument("Není zadán výpočet");
        const Fraction value = sum();
        if (at_ < text_.size()) throw std::invalid_argument("Neúplný výpočet");
        return value;
    }

private:
    bool take(QChar c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    Fraction sum() {
        Fraction value = product();
        for (;;) {
            if (take(u'+'))
                value = sumOf(value, product());
            else if (take(u'-'))
                value = sumOf(value, -product());
            else
                return value;
        }
    }

    Fraction product() {
        Fraction value = factor();
        for (;;) {
            if (take(u'*')) {
                value = productOf(value, factor());
            } else if (take(u'/')) {
                const Fraction divisor = factor();
                if (divisor.num == 0) throw std::invalid_argument("Dělení nulou");
                value = quotientOf(value, divisor);
            } else {
                return value;
            }
        }
    }

    Fraction factor() {
        if (take(u'-')) return -factor();
        if (take(u'+')) return factor();
        if (take(u'(')) {
            const Fraction value = sum();
            if (!take(u')')) throw std::invalid_argument("Chybí závorka");
            return value;
        }
        const qsizetype start = at_;
        while (at_ < text_.size() &&
               ((text_[at_] >= u'0' && text_[at_] <= u'9') || text_[at_] == u',' ||
                text_[at_] == u'.'))
            ++at_;
        bool tooLarge = false;
        const auto number = Decimal::parse(QStringView(text_).mid(start, at_ - start), &tooLarge);
        if (tooLarge) throw DecimalOverflow("calculator number out of range");
        if (!number) throw std::invalid_argument("Neúplný výpočet");
        return fractionOf(*number);
    }

    QString text_;
    qsizetype at_ = 0;
};

}  // namespace

DecimalExpression::Result DecimalExpression::evaluate(QStringView text, int decimals) {
    QString plain;
    for (QChar c : text)
        if (!c.isSpace()) plain += plainOperator(c);
    try {
        return {decimalOf(SumReader(plain).all(), std::clamp(decimals, 0, Decimal::kScale)), {}};
    } catch (const DecimalOverflow&) {
        return {std::nullopt, QStringLiteral("Číslo je příliš velké")};
    } catch (const std::invalid_argument& e) {
        return {std::nullopt, QString::fromUtf8(e.what())};
    }
}
