/*
 * Implements the account text rules: typed accounts expanded to the eight-character form, the mask
 * check, the synthetic part, and amounts formatted with the shared money helpers.
 */
#include "books_double/LedgerRules.h"

#include <optional>

#include "core/text/Strings.h"

QString LedgerRules::normaliseAccount(const QString& account) {
    const QString a = account.trimmed();
    if (!a.contains(u'.')) {
        // Without a dot, only three- and seven-character inputs are expanded; "31" or "31100" come
        // back trimmed but otherwise unchanged.
        if (a.size() == 3) return a + QStringLiteral(".0000");
        if (a.size() == 7) return a.left(3) + u'.' + a.mid(3, 4);
        return a;
    }
    // With a dot in the fourth place, the text is padded with zeros to eight characters: "311.1"
    // becomes "311.1000".
    if (a.size() > 3 && a.size() < 8 && a.at(3) == u'.') return a.leftJustified(8, u'0');
    return a;
}

bool LedgerRules::fitsAccountMask(const QString& account) {
    return MatchCodeMask(account, u"000.0000", u"rrrPrrrr", 8, 8);
}

QString LedgerRules::synthetic(const QString& account) {
    const qsizetype dot = account.indexOf(u'.');
    return dot < 0 ? account : account.left(dot);
}

QString LedgerRules::amountText(Decimal amount) { return FormatMoney(amount); }

QString LedgerRules::amountField(const QString& text) {
    const std::optional<Decimal> amount = Decimal::parse(text);
    return amount ? FormatAmount(*amount) : text;
}
