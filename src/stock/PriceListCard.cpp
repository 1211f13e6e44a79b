#include "stock/PriceListCard.h"

#include <optional>

#include "core/text/Strings.h"
#include "platform/decimal/Decimal.h"

QChar PriceListCard::eanKey(QChar c) {
    static const QString row = QStringLiteral("+ěščřžýáíé");
    static const QString capitals = QStringLiteral("+ĚŠČŘŽÝÁÍÉ");
    qsizetype at = row.indexOf(c);
    if (at < 0) at = capitals.indexOf(c);
    if (at < 0) return c;
    return QChar(char16_t(u'0' + (at + 1) % 10));
}

QString PriceListCard::completedEan(const QString& typed) {
    if (typed.size() != 12) return typed;
    const QString completed = AddEAN13CheckDigit(typed);
    return completed.isEmpty() ? typed : completed;
}

bool PriceListCard::eanValid(const QString& code) {
    return code.isEmpty() || (code.size() == 13 && IsValidEAN13(code));
}

namespace {

// The value as a number: empty counts as 0; a text that is no number stays text.
std::optional<Decimal> number(const QString& text) {
    QString t = text.trimmed();
    t.remove(u' ');
    t.replace(u',', u'.');
    if (t.isEmpty()) return Decimal();
    return Decimal::parse(t);
}

bool same(const QString& before, const QString& now) {
    const auto a = number(before);
    const auto b = number(now);
    if (a && b) return *a == *b;
    return before.trimmed() == now.trimmed();
}

}  // namespace

QString PriceListCard::openingRefusal(bool supervisor, const QString& qtyBefore,
                                      const QString& priceBefore, const QString& qtyNow,
                                      const QString& priceNow) {
    if (supervisor || (same(qtyBefore, qtyNow) && same(priceBefore, priceNow))) return {};
    return QStringLiteral(
        "Počáteční stav a počáteční cenu skladové karty může měnit jen supervisor.");
}
