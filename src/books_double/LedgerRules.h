#pragma once

#include <QString>

#include "platform/decimal/Decimal.h"

// The rules of the chart of accounts OSNOVA and the journal DENIK in one place.
//
// Accounts have eight characters: three digits of the synthetic account, ".", four digits of
// the analytic account (311.0000). "000.0000" stands for a missing account (posting templates,
// proposals); 701.* is the opening-balance account: a journal row against it is opening balance
// of the other side and no turnover; 710.0000 receives the result of the financial closing.
//
// A journal document is the set of DENIK rows sharing (DSTRED, CISLO_DOKLADU); it balances when
// the amounts of its rows whose debit account is not "000.0000" add up to those whose credit
// account is not "000.0000".
//
// Working columns of OSNOVA: POC_MD/POC_DAL are typed by the user (and cleared by the reset of
// opening balances); POC1_*, PRED_*, OBRAT_* and KONC_ZUSTATEK are written only by the trial
// balance (cleared by the reset and, for 710.0000, by the financial closing) and hold the last
// run's result, not the current state.
class LedgerRules {
public:
    static QString missingAccount() { return QStringLiteral("000.0000"); }
    static QString openingPrefix() { return QStringLiteral("701."); }
    static QString resultAccount() { return QStringLiteral("710.0000"); }

    // The account normalised as it is typed: "311" -> "311.0000", "3110001" -> "311.0001",
    // "311.1" -> "311.1000". Anything else comes back as it is.
    static QString normaliseAccount(const QString& account);
    // Three digits, ".", four digits.
    static bool fitsAccountMask(const QString& account);
    // The text before the first "." (the whole text without one).
    static QString synthetic(const QString& account);
    // Accounts of the synthetic account "000".
    static bool isPlaceholder(const QString& account) {
        return synthetic(account) == QStringLiteral("000");
    }
    static bool isOpeningAccount(const QString& account) {
        return account.startsWith(openingPrefix());
    }
    // An account or prefix of the opening-balance account has no turnover of its own.
    static bool hasNoTurnover(const QString& accountOrPrefix) {
        return accountOrPrefix.startsWith(QStringLiteral("701"));
    }
    // The balance rule of a journal document: debit and credit totals within the tolerance
    // (exact with zero).
    static bool balances(Decimal debit, Decimal credit, Decimal tolerance = Decimal()) {
        return (debit - credit).abs() <= tolerance;
    }
    // A posting template row's KOEF as every posting applies it: a whole percent, an exact
    // half to the even neighbour (50.5 -> 50, 99.5 -> 100).
    static Decimal templateCoefficient(Decimal koef) {
        return koef.rounded(0, Rounding::HalfToEven);
    }
    // An amount of the books as the user reads it, rounded to hellers: "1 210,00",
    // "-1 210,00".
    static QString amountText(Decimal amount);
    // An amount field's text (typed, or as the row holds it) in the same form, every decimal
    // kept ("1234,5" -> "1 234,50"); text that is no number stays as it is.
    static QString amountField(const QString& text);
    // The journal number of a document of DOKLADY: "<kind>-<number>".
    static QString journalNumber(const QString& kind, const QString& number) {
        return kind.trimmed() + u'-' + number.trimmed();
    }
};
