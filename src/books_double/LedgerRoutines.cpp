/*
 * Implements the ledger lookups over OSNOVA, DENIK and the source document tables on a database
 * and transaction that the caller owns. Each method builds its own Query on that transaction,
 * except Get_Saldo_predpisu, which keeps one query in saldo_ for the object's life. Obrat_uctu
 * combines the opening columns of OSNOVA with a date-ordered pass over DENIK. accountName wraps
 * Najdi_ucet in a report transaction of its own. The SQL fragments for cash posting are forwarded
 * to JournalSource.
 */
#include "books_double/LedgerRoutines.h"

#include <QMap>
#include <QSet>

#include "books_double/LedgerRules.h"
#include "core/startup/MainWindowLink.h"
#include "core/startup/SteppedStatus.h"
#include "documents/payments/JournalSource.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "platform/text/DateText.h"

QString LedgerRoutines::Kontrola_formatu_uctu(const QString& account, DialogService& dialogs) {
    const QString result = LedgerRules::normaliseAccount(account);
    // The warning only informs the user: an empty result passes silently, and a result outside the
    // mask is still returned for the caller to handle.
    if (!result.isEmpty() && !LedgerRules::fitsAccountMask(result))
        dialogs.warning(QStringLiteral("Chybný formát čísla účtu !!! 000.0000"));
    return result;
}

QString LedgerRoutines::Najdi_ucet(const QString& account) {
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select NAZEV, TYP from OSNOVA where ID = :ID"));
    // The account is normalised before the lookup, so "311" finds the row of 311.0000.
    q.setParam(QStringLiteral("ID"), LedgerRules::normaliseAccount(account));
    q.execute();
    if (!q.next()) return QStringLiteral("Nenalezeno...");
    // Example: NAZEV "Odběratelé" and TYP "A" give "Odběratelé  (A)", with two spaces before the
    // parenthesis.
    return q.value(0).toString() + QStringLiteral("  (") + q.value(1).toString() + u')';
}

bool LedgerRoutines::Get_Castka_zdrojoveho_dokladu(const QString& centre, const QString& number,
                                                   Decimal& amount, Decimal& second) {
    db::Query q(db_, tx_);
    QString sql;
    QList<std::pair<QString, QString>> keys{{QStringLiteral("STRED"), centre}};
    // For DOKLADY and INTERNI_DOKLADY the number is split at its first dash. Example: "FV-123"
    // gives DOKLAD_TYP "FV" and CISLO_DOKLADU "123".
    const auto kindAndNumber = [&](const QString& table) {
        const qsizetype dash = number.indexOf(u'-');
        sql = QStringLiteral("select * from %1 where STRED = :STRED and DOKLAD_TYP = :DOKLAD_TYP "
                             "and CISLO_DOKLADU = :CISLO_DOKLADU")
                  .arg(table);
        keys << std::pair{QStringLiteral("DOKLAD_TYP"), number.left(dash)}
             << std::pair{QStringLiteral("CISLO_DOKLADU"), number.mid(dash + 1)};
    };
    // After "P-" comes the desk up to the next dash; the series is the run of non-digits at the
    // start of the rest. Example: "P-1-PR15" gives desk "1", RADA "PR" and CISLO_DOKLADU "15".
    if (number.startsWith(QStringLiteral("P-"))) {
        const QString rest = number.mid(2);
        const qsizetype dash = rest.indexOf(u'-');
        const QString desk = rest.left(dash);
        const QString tail = dash < 0 ? QString() : rest.mid(dash + 1);
        qsizetype letters = 0;
        while (letters < tail.size() && !tail.at(letters).isDigit()) ++letters;
        sql = QStringLiteral("select * from POKLADNA where STRED = :STRED and ID_POKLADNA = "
                             ":ID_POKLADNA and RADA = :RADA and CISLO_DOKLADU = :CISLO_DOKLADU");
        keys << std::pair{QStringLiteral("ID_POKLADNA"), desk}
             << std::pair{QStringLiteral("RADA"), tail.left(letters)}
             << std::pair{QStringLiteral("CISLO_DOKLADU"), tail.mid(letters)};
    } else if (number.startsWith(QStringLiteral("B-"))) {
        // The text after "B-" is taken as the ID of the BANKA row.
        sql = QStringLiteral("select * from BANKA where STRED = :STRED and ID = :ID");
        keys << std::pair{QStringLiteral("ID"), number.mid(2)};
    } else if (number.startsWith(QStringLiteral("INT-")) ||
               number.startsWith(QStringLiteral("IND-"))) {
        kindAndNumber(QStringLiteral("INTERNI_DOKLADY"));
    } else {
        kindAndNumber(QStringLiteral("DOKLADY"));
    }
    // The parameters are bound in the order collected, which always starts with STRED.
    q.setSql(sql);
    for (const auto& [name, value] : keys) q.setParam(name, value);
    q.execute();
    if (!q.next()) return false;
    // The key columns of the first row, trimmed, must equal the bound values. Any difference
    // returns false and leaves the amounts unchanged.
    for (const auto& [name, value] : keys)
        if (q.value(name).trimmed() != value) return false;
    // The amount column depends on the source table. `second` is written only for internal
    // documents, which keep their debit and credit totals apart.
    if (number.startsWith(QStringLiteral("INT-")) || number.startsWith(QStringLiteral("IND-"))) {
        amount = q.value(QStringLiteral("SUMA_MD")).toDecimal();
        second = q.value(QStringLiteral("SUMA_DAL")).toDecimal();
    } else if (number.startsWith(QStringLiteral("P-")) || number.startsWith(QStringLiteral("B-"))) {
        amount = q.value(QStringLiteral("CASTKA")).toDecimal();
    } else {
        amount = q.value(QStringLiteral("CELKEMKC")).toDecimal();
    }
    return true;
}

namespace {

// Returns the distinct non-null CISLO_DOKLADU values of a table. The prefix filter is added only
// when a prefix is given, so an empty prefix lists every value.
QStringList distinctValues(db::Database& d, db::Transaction& tx, const QString& table,
                           const QString& prefix) {
    db::Query q(d, tx);
    QString sql = QStringLiteral("select distinct CISLO_DOKLADU from %1").arg(table);
    if (!prefix.isEmpty()) sql += QStringLiteral(" where CISLO_DOKLADU starting with :P");
    q.setSql(sql);
    if (!prefix.isEmpty()) q.setParam(QStringLiteral("P"), prefix);
    q.execute();
    QStringList out;
    while (q.next())
        if (!q.isNull(0)) out << q.value(0).toString();
    return out;
}

QStringList sortedUnique(QStringList list) {
    list.sort();
    // std::unique removes only adjacent duplicates, so the list is sorted first. This also merges
    // a number found both in DENIK and as an opening symbol.
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

}  // namespace

QStringList LedgerRoutines::Get_Zauctovane_doklady(const QString& prefix, bool withOpening) {
    QStringList out = distinctValues(db_, tx_, QStringLiteral("DENIK"), prefix);
    if (withOpening) {
        db::Query q(db_, tx_);
        // Opening internal documents book other documents' numbers in SYMBOL. Adding those symbols
        // makes the documents they name count as used too.
        q.setSql(QStringLiteral(
            "select distinct SYMBOL from DENIK where CISLO_DOKLADU starting with 'IN' and "
            "(UCET_MD starting with '701.' or UCET_DAL starting with '701.')"));
        q.execute();
        while (q.next())
            if (!q.isNull(0)) out << q.value(0).toString();
    }
    return sortedUnique(out);
}

QString LedgerRoutines::bookedByOpeningSql(const QString& number) {
    return JournalSource::bookedByOpeningSql(number);
}

QString LedgerRoutines::cashJournalNumberSql(const QString& alias) { return JournalSource::cashNumberSql(alias); }

QString LedgerRoutines::cashPostedSql(const QString& alias) { return JournalSource::cashPostedSql(alias); }

QStringList LedgerRoutines::Get_Zauctovane_doklady_JDENIK(const QString& prefix) {
    return sortedUnique(distinctValues(db_, tx_, QStringLiteral("JDENIK"), prefix));
}

LedgerRoutines::LedgerRoutines(db::Database& firm, db::Transaction& tx) : db_(firm), tx_(tx) {}

LedgerRoutines::~LedgerRoutines() = default;

void LedgerRoutines::Get_Saldo_predpisu(const QString& centre, const QString& symbol,
                                        QStringList& lines) {
    // The query is prepared on the first call and reused for every later symbol, so it lives as
    // long as this object and uses the caller's transaction.
    if (!saldo_) {
        saldo_ = std::make_unique<db::Query>(db_, tx_);
        saldo_->setSql(QStringLiteral("select UCET_MD, UCET_DAL, CASTKA from DENIK where STRED = :S and "
                                      "SYMBOL = :SYMBOL"));
    }
    db::Query& q = *saldo_;
    q.setParams({{QStringLiteral("S"), centre}, {QStringLiteral("SYMBOL"), symbol}});
    q.execute();
    QMap<QString, Decimal> debitMinusCredit;  // by account, sorted
    while (q.next()) {
        const Decimal amount = q.value(2).toDecimal();
        const QString md = q.value(0).toString(), dal = q.value(1).toString();
        // Each row adds its amount to the debit account and subtracts it from the credit account;
        // an empty side is skipped. Example: 311.0001/604.0000 for 1000 and 221.0000/311.0001 for
        // 400 leave 311.0001 at 600.
        if (!md.isEmpty()) debitMinusCredit[md] += amount;
        if (!dal.isEmpty()) debitMinusCredit[dal] -= amount;
    }
    q.close();
    lines << balanceLines(debitMinusCredit);
}

QStringList LedgerRoutines::balanceLines(const QMap<QString, Decimal>& debitMinusCredit) {
    QStringList lines;
    for (auto it = debitMinusCredit.cbegin(); it != debitMinusCredit.cend(); ++it) {
        // Only 311.* and 321.* accounts produce lines; other accounts on the symbol are dropped. A
        // 321.* value is negated, so a credit of 500 (held as -500) prints as 500.
        if (it.key().startsWith(QStringLiteral("311.")))
            lines << it.key() + QStringLiteral(";;") + it.value().toString();
        else if (it.key().startsWith(QStringLiteral("321.")))
            lines << u';' + it.key() + u';' + (-it.value()).toString();
    }
    return lines;
}

void LedgerRoutines::Obrat_uctu(const QString& prefix, const QDate& from, const QDate& to,
                                const QString& job, const QString& centre, bool reset,
                                AccountTurnover& t) {
    // An opening-balance prefix returns all parts as zero, the opening parts included.
    if (LedgerRules::hasNoTurnover(prefix)) {
        t = AccountTurnover();
        return;
    }
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select coalesce(sum(POC_MD), 0), coalesce(sum(POC_DAL), 0) from "
                            "OSNOVA where ID starting with :P"));
    q.setParam(QStringLiteral("P"), prefix);
    q.execute();
    q.next();
    t.pocMd = q.value(0).toDecimal();
    t.pocDal = q.value(1).toDecimal();
    q.close();
    // Without reset, the before-period and period parts keep adding across calls. The opening
    // parts are always reloaded from OSNOVA first and then grow by the rows against 701.*.
    if (reset) t.predMd = t.predDal = t.obratMd = t.obratDal = Decimal();

    // The query has only the upper date bound, because rows dated before `from` are still needed
    // for the before-period parts.
    QString sql = QStringLiteral(
        "select UCET_MD, UCET_DAL, DATUM, CASTKA from DENIK where (UCET_MD starting with :P or "
        "UCET_DAL starting with :P) and DATUM <= :DO");
    if (!centre.isEmpty()) sql += QStringLiteral(" and STRED = :STRED");
    if (!job.isEmpty()) sql += QStringLiteral(" and ZAKAZKA = :ZAKAZKA");
    q.setSql(sql + QStringLiteral(" order by DATUM"));
    q.setParam(QStringLiteral("P"), prefix);
    q.setParam(QStringLiteral("DO"), to);
    if (!centre.isEmpty()) q.setParam(QStringLiteral("STRED"), centre);
    if (!job.isEmpty()) q.setParam(QStringLiteral("ZAKAZKA"), job);
    q.execute();
    // The status line is refreshed only when SteppedStatus says an update is due, not on every
    // row.
    SteppedStatus status([](const QString& text) { MainWindowLink::instance().showStatus(text); });
    while (q.next()) {
        const QString md = q.value(0).toString(), dal = q.value(1).toString();
        const QDate date = q.value(2).toDate();
        const Decimal amount = q.value(3).toDecimal();
        if (status.due())
            status.show(QStringLiteral("Účet ") + prefix + QStringLiteral(" datum ") +
                        DateText::format(date));
        // A row whose two sides both start with the prefix counts on both sides. Example: with
        // prefix "311", a transfer between 311.0001 and 311.0002 adds to both MD and DAL.
        if (md.startsWith(prefix)) {
            // A row against a 701.* account is opening balance whatever its date, so it never
            // enters the before-period or period turnover.
            if (LedgerRules::isOpeningAccount(dal))
                t.pocMd += amount;
            else if (date >= from)
                t.obratMd += amount;
            else
                t.predMd += amount;
        }
        if (dal.startsWith(prefix)) {
            if (LedgerRules::isOpeningAccount(md))
                t.pocDal += amount;
            else if (date >= from)
                t.obratDal += amount;
            else
                t.predDal += amount;
        }
    }
}

// An empty account returns before any transaction is opened.
QString LedgerRoutines::accountName(db::Database& firm, const QString& account) {
    if (account.isEmpty()) return {};
    try {
        db::Transaction tx(firm, db::TxKind::Report);
        const QString name = LedgerRoutines(firm, tx).Najdi_ucet(account);
        tx.commit();
        return name;
    } catch (const db::Error&) {
        return {};
    }
}
