#include "platform/decimal/DecimalExpression.h"

#include <algorithm>
#include <limits>
#include <optional>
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
// to carry throws DecimalOverflow (the sum then goes on with a rounded value).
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

// A value rounded to many digits (34 significant with a quadruple float), for a sum whose
// exact fraction no longer fits: seven factors of 1,000001 have a 42-digit numerator.
#if defined(__SIZEOF_FLOAT128__)
using Rounded = __float128;
#else
using Rounded = long double;
#endif

Rounded roundedOf(const Fraction& f) { return Rounded(f.num) / Rounded(f.den); }

// The rounded value rounded half away from zero to `decimals` (0 to 6) decimals.
Decimal decimalOf(Rounded value, int decimals) {
    Rounded scaled = value < 0 ? -value : value;
    for (int i = 0; i < decimals; ++i) scaled *= 10;
    scaled += Rounded(0.5);
    // Also false for a value that is no number.
    if (!(scaled < Rounded(std::numeric_limits<std::int64_t>::max())))
        throw DecimalOverflow("calculator value out of range");
    const auto whole = std::int64_t(__int128(scaled));
    return Decimal::fromScaled(value < 0 ? -whole : whole, decimals);
}

// A value of the sum: the exact fraction while it fits, else only the rounded value. Only the
// result is rounded to the field's decimals.
struct Value {
    std::optional<Fraction> exact;
    Rounded rounded = 0;

    explicit Value(const Fraction& f) : exact(f), rounded(roundedOf(f)) {}
    explicit Value(Rounded r) : rounded(r) {}

    bool isZero() const { return exact ? exact->num == 0 : rounded == 0; }
    Decimal toDecimal(int decimals) const {
        return exact ? decimalOf(*exact, decimals) : decimalOf(rounded, decimals);
    }
};

// `exact` of the two fractions when both are exact and the result fits, else `rounded` of
// their rounded values.
template <class Exact, class Approximate>
Value combined(const Value& a, const Value& b, Exact exact, Approximate rounded) {
    if (a.exact && b.exact) {
        try {
            return Value(exact(*a.exact, *b.exact));
        } catch (const DecimalOverflow&) {
            // carried on rounded
        }
    }
    return Value(rounded(a.rounded, b.rounded));
}

Value operator+(const Value& a, const Value& b) {
    return combined(a, b, [](const Fraction& x, const Fraction& y) { return x + y; },
                    [](Rounded x, Rounded y) { return x + y; });
}

Value operator-(const Value& a) { return a.exact ? Value(-*a.exact) : Value(-a.rounded); }

Value operator*(const Value& a, const Value& b) {
    return combined(a, b, [](const Fraction& x, const Fraction& y) { return x * y; },
                    [](Rounded x, Rounded y) { return x * y; });
}

// The divisor is not zero.
Value operator/(const Value& a, const Value& b) {
    return combined(a, b, [](const Fraction& x, const Fraction& y) { return x / y; },
                    [](Rounded x, Rounded y) { return x / y; });
}

class SumReader {
public:
    explicit SumReader(QString text) : text_(std::move(text)) {}

    // The whole text as one sum; throws std::invalid_argument naming what is wrong.
    Value all() {
        if (text_.isEmpty()) throw std::invalid_argument("Není zadán výpočet");
        const Value value = sum();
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

    Value sum() {
        Value value = product();
        for (;;) {
            if (take(u'+'))
                value = value + product();
            else if (take(u'-'))
                value = value + -product();
            else
                return value;
        }
    }

    Value product() {
        Value value = factor();
        for (;;) {
            if (take(u'*')) {
                value = value * factor();
            } else if (take(u'/')) {
                const Value divisor = factor();
                if (divisor.isZero()) throw std::invalid_argument("Dělení nulou");
                value = value / divisor;
            } else {
                return value;
            }
        }
    }

    Value factor() {
        if (take(u'-')) return -factor();
        if (take(u'+')) return factor();
        if (take(u'(')) {
            const Value value = sum();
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
        return Value(fractionOf(*number));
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
        return {SumReader(plain).all().toDecimal(std::clamp(decimals, 0, Decimal::kScale)), {}};
    } catch (const DecimalOverflow&) {
        return {std::nullopt, QStringLiteral("Číslo je příliš velké")};
    } catch (const std::invalid_argument& e) {
        return {std::nullopt, QString::fromUtf8(e.what())};
    }
}
