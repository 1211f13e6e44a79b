#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// How a value is rounded to fewer decimals.
enum class Rounding {
    HalfAwayFromZero,  // commercial rounding: 2.5 -> 3, -2.5 -> -3
    HalfToEven,        // banker's rounding: 2.5 -> 2, 3.5 -> 4
    TowardZero,        // truncation
    Up,                // away from zero
    Ceiling,
    Floor,
};

class DecimalOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// Exact decimal number for amounts, prices, quantities and rates: a signed 64-bit count
// of millionths. Products and quotients are computed in 128 bits and rounded back to six
// decimals half away from zero; anything that does not fit throws DecimalOverflow.
class Decimal {
public:
    static constexpr int kScale = 6;
    static constexpr std::int64_t kOne = 1'000'000;

    constexpr Decimal() = default;
    constexpr Decimal(int value) : raw_(std::int64_t(value) * kOne) {}

    static Decimal fromInt(std::int64_t value);
    static constexpr Decimal fromRaw(std::int64_t millionths) {
        Decimal d;
        d.raw_ = millionths;
        return d;
    }
    // value / 10^scale, as Firebird hands out a NUMERIC; more than six decimals are rounded.
    static Decimal fromScaled(std::int64_t value, int scale,
                              Rounding mode = Rounding::HalfAwayFromZero);
    // Nearest decimal of a binary double (for values that arrive as floating point).
    static Decimal fromDouble(double value);
    // Parses "1234,5", "1 234,50", "-0.25", "1.234,5" (thousands dot before a comma), "+3".
    // A thousands separator stands before groups of three digits: "1.2,3" is no number.
    static std::optional<Decimal> parse(QStringView text);
    // As above; `tooLarge` (when given) tells a number too large to hold from a text that is
    // no number.
    static std::optional<Decimal> parse(QStringView text, bool* tooLarge);

    constexpr std::int64_t raw() const { return raw_; }
    // The value scaled to `scale` decimals (for a NUMERIC(18, scale) parameter).
    std::int64_t toScaled(int scale, Rounding mode = Rounding::HalfAwayFromZero) const;
    double toDouble() const { return double(raw_) / double(kOne); }
    std::int64_t toInt(Rounding mode = Rounding::TowardZero) const;

    Decimal rounded(int decimals, Rounding mode = Rounding::HalfAwayFromZero) const;
    // Rounds to a multiple of `step` (0.5, 0.01, 1, 10 ...); a zero step leaves the value.
    Decimal roundedToStep(Decimal step, Rounding mode = Rounding::HalfAwayFromZero) const;

    // Plain text with '.' or ',' as the decimal point, no thousands separators.
    // decimals < 0 prints as few decimals as the value needs.
    QString toString(int decimals = -1, QChar point = u',') const;

    bool isZero() const { return raw_ == 0; }
    bool isNegative() const { return raw_ < 0; }
    Decimal abs() const;
    int sign() const { return raw_ > 0 ? 1 : (raw_ < 0 ? -1 : 0); }

    Decimal operator-() const;
    Decimal& operator+=(Decimal other);
    Decimal& operator-=(Decimal other);
    Decimal& operator*=(Decimal other);
    Decimal& operator/=(Decimal other);
    friend Decimal operator+(Decimal a, Decimal b) { return a += b; }
    friend Decimal operator-(Decimal a, Decimal b) { return a -= b; }
    friend Decimal operator*(Decimal a, Decimal b) { return a *= b; }
    friend Decimal operator/(Decimal a, Decimal b) { return a /= b; }
    // Quotient rounded to six decimals by `mode`.
    Decimal divided(Decimal divisor, Rounding mode) const;

    friend constexpr bool operator==(Decimal a, Decimal b) = default;
    friend constexpr auto operator<=>(Decimal a, Decimal b) = default;

private:
    std::int64_t raw_ = 0;
};

// Divides n by d (d > 0) rounding by mode; exposed for other exact computations.
__int128 roundedDivide(__int128 n, __int128 d, Rounding mode);
