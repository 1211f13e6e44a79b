/*
 * Backs the record window of a journal row with read-only lookups. accountLabel and accountExists
 * each open a report transaction of their own on the firm database and commit it. check runs the
 * save rules in a fixed order and stops at the first that fails, so the window can focus that one
 * field.
 */
#include "books_double/JournalRecordRules.h"

#include "books_double/LedgerRoutines.h"
#include "books_double/LedgerRules.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

QString JournalRecordRules::accountLabel(const QString& account) {
    if (account.trimmed().isEmpty()) return {};
    // The mask is checked before any database work, so text outside "000.0000" gets the format
    // message and never reaches OSNOVA.
    if (!LedgerRules::fitsAccountMask(account)) return QStringLiteral("Chybný formát čísla účtu !!! ");
    db::Transaction tx(db_, db::TxKind::Report);
    const QString name = LedgerRoutines(db_, tx).Najdi_ucet(account);
    tx.commit();
    return name;
}

bool JournalRecordRules::accountExists(const QString& account) {
    // An account that is blank after trimming counts as missing without a query, which is how
    // check reports an empty UCET_MD or UCET_DAL.
    if (account.trimmed().isEmpty()) return false;
    db::Transaction tx(db_, db::TxKind::Report);
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select count(*) from OSNOVA where ID = :ID"));
    q.setParam(QStringLiteral("ID"), account.trimmed());
    q.execute();
    q.next();
    const bool found = q.value(0).toInt() > 0;
    q.close();
    tx.commit();
    return found;
}

std::optional<JournalRecordRules::Fault> JournalRecordRules::check(const Row& r) {
    if (r.datum.trimmed().isEmpty())
        return Fault{QStringLiteral("DATUM"), QStringLiteral("Pole DATUM musí být vyplněno")};
    if (r.cisloDokladu.trimmed().isEmpty())
        return Fault{QStringLiteral("CISLO_DOKLADU"),
                     QStringLiteral("Pole CISLO_DOKLADU musí být vyplněno")};
    // Both accounts go through accountExists, so one save check opens two separate transactions.
    if (!accountExists(r.ucetMd))
        return Fault{QStringLiteral("UCET_MD"),
                     QStringLiteral("Pole UCET_MD musí být vyplněno a musí existovat")};
    if (!accountExists(r.ucetDal))
        return Fault{QStringLiteral("UCET_DAL"),
                     QStringLiteral("Pole UCET_DAL musí být vyplněno a musí existovat")};
    if (r.stred.trimmed().isEmpty())
        return Fault{QStringLiteral("STRED"), QStringLiteral("Pole STRED musí být vyplněno")};
    return std::nullopt;
}
