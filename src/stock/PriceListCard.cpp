/*
 * Static helpers of the price-list card that work only on their arguments and share no state. The
 * opening-value check compares texts as numbers through the local number and same helpers.
 * PrepocetCen derives every shown value from vatMultiplier.
 */
#include "stock/PriceListCard.h"

#include <QFileInfo>

#include <optional>

#include "core/login/SazbyDPH.h"
#include "core/text/Strings.h"
#include "platform/decimal/Decimal.h"

// The digit is the position in the row plus one, mod 10: "+" gives 1, "š" gives 3, "é" gives 0.
// Capitals follow the same order.
QChar PriceListCard::eanKey(QChar c) {
    static const QString row = QStringLiteral("+ěščřžýáíé");
    static const QString capitals = QStringLiteral("+ĚŠČŘŽÝÁÍÉ");
    qsizetype at = row.indexOf(c);
    if (at < 0) at = capitals.indexOf(c);
    if (at < 0) return c;
    return QChar(char16_t(u'0' + (at + 1) % 10));
}

// When AddEAN13CheckDigit returns empty, the typed text is kept.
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

// Two numbers compare by value, so "" equals "0". If either side is not a number, the trimmed
// texts are compared.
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

// An unknown code keeps 0 %, which makes the multiplier 1. A rate of 21 gives 1,21.
Decimal PriceListCard::vatMultiplier(const QString& rate, const Rates& rates) {
    const QString r = rate.trimmed();
    Decimal percent(0);
    if (r == u"22") percent = rates.rate2;
    else if (r == u"5") percent = rates.rate1;
    else if (r == u"4") percent = rates.rate3;
    return Decimal(1) + percent.divided(Decimal(100), Rounding::HalfAwayFromZero);
}

PriceListCard::Shown PriceListCard::PrepocetCen(const Prices& prices, const Rates& rates,
                                                const Ties& ties) {
    Shown shown;
    const Decimal m = vatMultiplier(prices.rate, rates);
    const auto money = [](Decimal d) { return d.rounded(2).toString(2); };
    for (int i = 0; i < 4; ++i) shown.levelsWithVat[i] = money(prices.withoutVat[i] * m);
    shown.stockWithVat = money(prices.stockPrice * m);
    const bool stockPriced = prices.stockPrice > Decimal::fromRaw(1000);  // above 0.001
    // Four significant digits with a comma: 150 against a stock price of 120 gives 1,25.
    const auto ratio = [&](Decimal price) {
        const double r = price.divided(prices.stockPrice, Rounding::HalfAwayFromZero).toDouble();
        return QString::number(r, 'g', 4).replace(u'.', u',');
    };
    for (int i = 0; i < 4; ++i) {
        if (ties.tied[i]) {
            // A zero step falls back to 1. Tied values are set even when there is no stock price.
            const Decimal step = ties.step.isZero() ? Decimal(1) : ties.step;
            shown.tiedValues[i] = ZaokrouhliNa(step, prices.withoutVat[i] * m);
        }
        if (!stockPriced) continue;
        shown.ratios[i] = ratio(prices.withoutVat[i]);
        // E-H use the tied value when there is one, otherwise the stored price with VAT. Either is
        // divided by the multiplier so it compares with the stock price without VAT.
        const Decimal withVat = shown.tiedValues[i].value_or(prices.withVat[i]);
        shown.ratios[4 + i] = ratio(withVat.divided(m, Rounding::HalfAwayFromZero));
    }
    return shown;
}

QString PriceListCard::pictureToShow(const QString& name) {
    static const QStringList kPictures{QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                       QStringLiteral("png"), QStringLiteral("gif"),
                                       QStringLiteral("bmp"), QStringLiteral("webp"),
                                       QStringLiteral("tif"), QStringLiteral("tiff")};
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return {};
    const QFileInfo file(trimmed);
    if (!file.isFile() || !kPictures.contains(file.suffix().toLower())) return {};
    return file.absoluteFilePath();
}

QString PriceListCard::priceText(const QString& text) {
    const std::optional<Decimal> number = Decimal::parse(text);
    if (!number) return text;
    const QString plain = number->toString(-1, u',');
    const qsizetype comma = plain.indexOf(u',');
    QString whole = comma < 0 ? plain : plain.left(comma);
    QString decimals = comma < 0 ? QString() : plain.mid(comma + 1);
    const qsizetype digitsStart = whole.startsWith(u'-') ? 1 : 0;
    // Blanks go in from the right, so earlier positions stay valid, and never directly after a
    // minus. "-1234567,8912" becomes "-1 234 567,891 2", and "-123" stays as it is.
    for (qsizetype pos = whole.size() - 3; pos > digitsStart; pos -= 3) whole.insert(pos, u' ');
    if (decimals.size() > 3) decimals.insert(3, u' ');
    return decimals.isEmpty() ? whole : whole + u',' + decimals;
}
