/*
 * Finds the unit price of a credit note or return from its link text. The price is the opening
 * price, a price written in the link, or the stock value over quantity of the linked document's
 * lines of the item, read in the caller's transaction. Missing links, unknown kinds and documents
 * without the item's lines gather in notes_. Unreadable prices gather in unreadable_, which
 * takeUnreadable hands over and empties.
 */
#include "stock/StockLinkPricing.h"

#include <algorithm>
#include <utility>

#include "platform/db/Query.h"
#include "stock/StockLine.h"

StockLinkPricing::StockLinkPricing(db::Database& firm, db::Transaction& tx, const QString& stred)
    : db_(firm), tx_(tx), stred_(stred) {}

// A text with '=' stays whole as the kind, so "CENA=12,5" gives that kind and an empty number.
// Otherwise "DL-123" gives "DL" and "123". A text without '-' gives an empty number, and a part
// after a second '-' is dropped.
StockLinkPricing::Link StockLinkPricing::ParseLink(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.contains(u'=')) return {trimmed, {}};
    const QStringList parts = trimmed.split(u'-');
    return {parts.value(0), parts.value(1)};
}

bool StockLinkPricing::IsStockDocumentKind(const QString& kind) {
    static const QStringList kinds = {QStringLiteral("DL"),     QStringLiteral("PS"),
                                      QStringLiteral("PHO"),    QStringLiteral("MAL"),
                                      QStringLiteral("PRP"),    QStringLiteral("PRV"),
                                      QStringLiteral("CENIK0"), QStringLiteral("CENA")};
    // Only the part before '=' is compared, so "CENA=12" checks as "CENA".
    return kinds.contains(kind.section(u'=', 0, 0).trimmed());
}

std::optional<Decimal> StockLinkPricing::linkedPrice(const StockCard& card,
                                                     const std::vector<StockLine>& lines,
                                                     std::size_t index) {
    const StockLine& line = lines[index];
    const Link link = ParseLink(line.link);
    if (link.kind.isEmpty()) {
        notes_ << QStringLiteral("%1: chybí odkaz na skladový doklad").arg(line.label());
        return std::nullopt;
    }
    // An unknown kind is only noted; the document lookup below still runs with it.
    if (!IsStockDocumentKind(link.kind))
        notes_ << QStringLiteral("%1: odkaz %2 není skladový doklad").arg(line.label(), line.link);
    if (link.kind == u"CENIK0") return card.openingPrice;
    if (link.kind.startsWith(u"CENA=")) {
        QString number = link.kind.mid(5).trimmed();
        // Points become commas before parsing, so "12.5" and "12,5" reach Decimal::parse alike.
        if (const std::optional<Decimal> price = Decimal::parse(number.replace(u'.', u',')))
            return *price;
        // A line the walk looks at twice (a receipt covering an earlier shortage) is named once.
        const QString text =
            QStringLiteral("Položka %1: doklad %2-%3, řádek %4 - cenu v odkazu \"%5\" nelze "
                           "přečíst, stav položky nebyl přepočten")
                .arg(card.id.trimmed(), line.dokladTyp, line.cislo.trimmed(),
                     QString::number(line.poradi), line.link.trimmed());
        // The same text is kept once however often the walk asks.
        if (!unreadable_.contains(text)) unreadable_ << text;
        return std::nullopt;
    }
    return documentValue(card, lines, link);
}

// Each call returns only what gathered since the previous call.
QStringList StockLinkPricing::takeUnreadable() { return std::exchange(unreadable_, {}); }

std::optional<Decimal> StockLinkPricing::documentValue(const StockCard& card,
                                                       const std::vector<StockLine>& lines,
                                                       const Link& link) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral(
        "select DOKLAD_TYP, CISLO_DOKLADU, PORADI, KS, SKLADOVA_CENA_CELKEM from POHYB "
        "where STRED = :S and DOKLAD_TYP = :T and CISLO_DOKLADU = :C and ID_CENIK = :ID"));
    q.setParams({{QStringLiteral("S"), stred_},
                 {QStringLiteral("T"), link.kind},
                 {QStringLiteral("C"), link.number},
                 {QStringLiteral("ID"), card.id}});
    q.execute();
    // All of the document's lines of the item are summed, whatever their side.
    Decimal qty, value;
    while (q.next()) {
        const QString typ = q.value(0).trimmed();
        const QString number = q.value(1).toString();
        const std::int64_t poradi = q.value(2).toInt();
        Decimal lineValue = q.value(4).toDecimal();
        const auto walked = std::find_if(lines.begin(), lines.end(), [&](const StockLine& l) {
            return l.sameKey(typ, number, poradi);
        });
        if (walked != lines.end()) {
            // A line of this walk counts with its new value; one the walk has not reached yet
            // (a credit note before the document it returns) does not count at all, so the
            // result never depends on what an earlier run stored.
            if (!walked->done) continue;
            // A locked line keeps its stored value; a walked line counts with its new value
            // rounded to 4 places.
            if (!walked->locked) lineValue = walked->value.rounded(4);
        }
        qty += q.value(3).toDecimal();
        value += lineValue;
    }
    // Zero when no row matched, every row was skipped as not yet walked, or the quantities cancel
    // out.
    if (qty.isZero()) {
        notes_ << QStringLiteral("Doklad %1-%2 nemá řádky položky %3")
                      .arg(link.kind, link.number, card.id);
        return std::nullopt;
    }
    // Lines of 4 and 6 pieces valued 100 and 140 give 240 over 10.
    return AveragePrice(value, qty);
}
