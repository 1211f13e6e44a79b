#include "platform/decimal/DecimalExpression.h"

#include <stdexcept>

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

class SumReader {
public:
    explicit SumReader(QString text) : text_(std::move(text)) {}

    // The whole text as one sum; throws std::invalid_argument naming what is wrong.
    Decimal all() {
        if (text_.isEmpty()) throw std::invalid_argument("Není zadán výpočet");
        const Decimal value = sum();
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

    Decimal sum() {
        Decimal value = product();
        for (;;) {
            if (take(u'+'))
                value += product();
            else if (take(u'-'))
                value -= product();
            else
                return value;
        }
    }

    Decimal product() {
        Decimal value = factor();
        for (;;) {
            if (take(u'*')) {
                value *= factor();
            } else if (take(u'/')) {
                const Decimal divisor = factor();
                if (divisor.isZero()) throw std::invalid_argument("Dělení nulou");
                value /= divisor;
            } else {
                return value;
            }
        }
    }

    Decimal factor() {
        if (take(u'-')) return -factor();
        if (take(u'+')) return factor();
        if (take(u'(')) {
            const Decimal value = sum();
            if (!take(u')')) throw std::invalid_argument("Chybí závorka");
            return value;
        }
        const qsizetype start = at_;
        while (at_ < text_.size() &&
               ((text_[at_] >= u'0' && text_[at_] <= u'9') || text_[at_] == u',' ||
                text_[at_] == u'.'))
            ++at_;
        const auto number = Decimal::parse(QStringView(text_).mid(start, at_ - start));
        if (!number) throw std::invalid_argument("Neúplný výpočet");
        return *number;
    }

    QString text_;
    qsizetype at_ = 0;
};

}  // namespace

DecimalExpression::Result DecimalExpression::evaluate(QStringView text) {
    QString plain;
    for (QChar c : text)
        if (!c.isSpace()) plain += plainOperator(c);
    try {
        return {SumReader(plain).all(), {}};
    } catch (const DecimalOverflow&) {
        return {std::nullopt, QStringLiteral("Číslo je příliš velké")};
    } catch (const std::invalid_argument& e) {
        return {std::nullopt, QString::fromUtf8(e.what())};
    }
}
