/*
 * Works on the cash documents (POKLADNA) and desks (POKLADNY) of one cost centre through the
 * caller's database and transaction. Queries that only read run directly. Changes that write
 * several rows run under a named savepoint, so a failing statement leaves none of them changed.
 * Desk data from desk() feeds the balance and the statement. The conditions fixedCondition and
 * keyFixedCondition decide which documents bulk changes, renumbering and desk renaming must leave
 * alone or refuse over.
 */
#include "money/cash/CashBook.h"

#include <stdexcept>

#include "books_double/LedgerRoutines.h"
#include "core/dbhelpers/DB_Support.h"
#include "core/dbhelpers/SystemInfo.h"
#include "core/text/Strings.h"
#include "documents/payments/JournalSource.h"
#include "documents/payments/ReportedCashDocument.h"
#include "money/cash/CashPosting.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "shell/list/SortPreset.h"
#include "shell/masterdata/KeyList.h"

namespace {

// KeyList takes the keys as decimal text.
QStringList texts(const QList<qint64>& keys) {
    QStringList out;
    for (qint64 k : keys) out << QString::number(k);
    return out;
}

// Amounts are padded with spaces on the left to 14 characters, so the statement's amount column
// lines up.
QString money(Decimal amount) { return PadLeftChar(FormatMoney(amount), 14, u' '); }

// Labels are cut to 30 characters and padded to 30, so the amount always starts in the same
// column.
QString label(const QString& text) { return PadRightChar(text.left(30), 30, u' '); }

}  // namespace

CashBook::CashBook(db::Database& firm, db::Transaction& tx, QString stred)
    : firm_(firm), tx_(tx), stred_(std::move(stred)) {
    // Every query and savepoint below runs inside this transaction, so it is started before any of
    // them.
    tx_.ensureStarted();
}

QString CashBook::journalNumber(const QString& desk, const QString& series, const QString& number) {
    // Series and number are joined without a separator: desk " 01 ", series "PPD", number "0005"
    // give "P-01-PPD0005".
    return QStringLiteral("P-") + desk.trimmed() + u'-' + series.trimmed() + number.trimmed();
}

QString CashBook::journalNumberSql(const QString& alias) {
    return LedgerRoutines::cashJournalNumberSql(alias);
}

QString CashBook::fixedCondition() {
    // Reported: named in a control statement built over it, or marked with one by hand.
    return QStringLiteral("(coalesce(p.UZAVRENO, 'F') = 'T' or coalesce(trim(p.ID_KONTROLNIHLASENI), '') <> '' or "
                          "%1 or %2)")
        .arg(ReportedCashDocument::reportedSql(QStringLiteral("p")), CashPosting::postedCondition(QStringLiteral("p")));
}

QString CashBook::keyFixedCondition() {
    return QStringLiteral("(%1 or %2)").arg(fixedCondition(), JournalSource::cashProposedSql(QStringLiteral("p")));
}

CashBook::Desk CashBook::desk(const QString& id) {
    Desk d;
    db::Query q(firm_, tx_);
    // The iif in the order puts this cost centre's row first. found is set only when that first
    // row is this centre's own. Example: desk "01" exists only in centre A while stred_ is B:
    // found is false, but A's opening balance and currency are still used.
    q.setSql(QStringLiteral("select first 1 POCATECNI_STAV, MENA, iif(STRED = :S, 1, 0) from POKLADNY "
                            "where ID_POKLADNA = :D order by iif(STRED = :S, 0, 1), STRED"));
    q.setParams({{QStringLiteral("D"), id.trimmed()}, {QStringLiteral("S"), stred_}});
    q.execute();
    // Without any row of the code the Desk stays default: found false, empty currency.
    if (q.next()) {
        d.found = q.value(2).toInt() == 1;
        d.opening = q.value(0).toDecimal();
        d.currency = q.value(1).trimmed();
    }
    return d;
}

Decimal CashBook::closingBalance(const QString& deskId) {
    const Decimal opening = desk(deskId).opening;
    db::Savepoint sp(firm_, tx_, QStringLiteral("POKLADNA_STAV"));
    db::Query q(firm_, tx_);
    // The window sum includes the row itself. Opening 1000 with amounts +200 then -50 gives 1200
    // and 1150. Only rows whose stored value differs are written.
    q.setSql(QStringLiteral(
        "merge into POKLADNA p using (select AIC, cast(:OPENING as numeric(18,4)) + sum(coalesce("
        "CASTKA, 0)) over (order by DATUM, CISLO, AIC) as STAV from POKLADNA where STRED = :S and "
        "ID_POKLADNA = :D) s on p.AIC = s.AIC when matched and p.KONCOVY_STAV is distinct from "
        "s.STAV then update set p.KONCOVY_STAV = s.STAV"));
    q.setParams({{QStringLiteral("OPENING"), opening},
                 {QStringLiteral("S"), stred_},
                 {QStringLiteral("D"), deskId.trimmed()}});
    q.execute();
    q.close();
    // The total is summed again instead of read from the last row, so a desk without documents
    // still answers the opening balance.
    q.setSql(QStringLiteral("select sum(coalesce(CASTKA, 0)) from POKLADNA where STRED = :S and "
                            "ID_POKLADNA = :D"));
    q.setParams({{QStringLiteral("S"), stred_}, {QStringLiteral("D"), deskId.trimmed()}});
    q.execute();
    // With no row or a null sum the default Decimal is added.
    const Decimal total = q.next() ? q.value(0).toDecimal() : Decimal();
    q.close();
    sp.release();
    return opening + total;
}

QString CashBook::closingText(const QString& desk, Decimal balance) {
    return QStringLiteral("Koncový stav pokladny ") + desk + QStringLiteral(" je ") + FormatMoney(balance);
}

QString CashBook::printedAmount(const QString& currency, Decimal amount) {
    // Amounts that have no words make CastkaSlovy throw out_of_range, and the print then shows the
    // amount in digits.
    try {
        return CastkaSlovy(currency, QString(), 100, amount);
    } catch (const std::out_of_range&) {
        return FormatMoney(amount);
    }
}

QString CashBook::checkedSort(const QString& sort) {
    // SortPreset answers nothing for a field list that doesn't fit POKLADNA. Only the text it
    // returns is put after "order by".
    const QString wanted = sort.trimmed().isEmpty() ? QStringLiteral("RADA,CISLO_DOKLADU") : sort.trimmed();
    const std::optional<QString> orderBy = SortPreset::orderBy(firm_, QStringLiteral("POKLADNA"), wanted);
    if (!orderBy)
        throw db::Error(QStringLiteral("Třídění \"") + wanted +
                        QStringLiteral("\" neodpovídá sloupcům tabulky POKLADNA."));
    return *orderBy;
}

QStringList CashBook::statement(const Statement& in) {
    // The default is resolved here as well, so the "Třídění" line shows the sort actually used.
    const QString sort = in.sort.trimmed().isEmpty() ? QStringLiteral("RADA,CISLO_DOKLADU") : in.sort.trimmed();
    const QString orderBy = checkedSort(sort);
    const Desk d = desk(in.desk);
    const QString cur = d.currency;
    const auto amountLine = [&](const QString& text, Decimal amount) {
        return label(text) + money(amount) + u' ' + cur;
    };
    const QHash<QString, db::Value> keys = {{QStringLiteral("D"), in.desk.trimmed()},
                                            {QStringLiteral("S"), stred_},
                                            {QStringLiteral("D1"), in.from}};
    db::Query q(firm_, tx_);
    // Before the period, incomes and expenses are summed apart. Opening 500 with +300 and -100
    // earlier gives a start of 700.
    q.setSql(QStringLiteral("select sum(case when CASTKA >= 0 then CASTKA else 0 end), sum(case "
                            "when CASTKA < 0 then CASTKA else 0 end) from POKLADNA where DATUM < "
                            ":D1 and ID_POKLADNA = :D and STRED = :S"));
    // The first query uses exactly D, S and D1. D2 is added only for the second query.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) q.setParam(it.key(), it.value());
    q.execute();
    // An aggregate without a where match still returns one row, so next() needs no check.
    q.next();
    const Decimal crBefore = q.value(0).toDecimal(), dtBefore = q.value(1).toDecimal();
    q.close();
    const Decimal start = d.opening + crBefore + dtBefore;
    // The period as the user typed it.
    const auto typed = [](const QString& text, const QDate& date) {
        return text.trimmed().isEmpty() ? date.toString(QStringLiteral("dd.MM.yyyy")) : text.trimmed();
    };
    const QString from = typed(in.fromText, in.from), to = typed(in.toText, in.to);

    QStringList lines;
    lines << QStringLiteral("Stav a obraty pokladny ") + in.desk << QString()
          << QStringLiteral("Firma     : ") + in.firm
          << QStringLiteral("Období    : ") + from + QStringLiteral(" - ") + to
          << QStringLiteral("Třídění   : ") + sort << QString()
          << amountLine(QStringLiteral("Počáteční stav k 01.01.") + in.year, d.opening)
          << amountLine(QStringLiteral("Obraty před obdobím  CR(+)"), crBefore)
          << amountLine(QStringLiteral("Obraty před obdobím  DT(-)"), dtBefore)
          << amountLine(QStringLiteral("Počáteční stav k ") + from, start)
          << QString() << QStringLiteral("Číslo          Datum         Částka POPIS")
          << QString(87, u'-');

    // AIC is appended so documents with equal sort keys keep a fixed order.
    q.setSql(QStringLiteral("select RADA, CISLO_DOKLADU, DATUM, CASTKA, SYMBOL, UCEL, JMENO, ADRESA "
                            "from POKLADNA where DATUM >= :D1 and DATUM <= :D2 and ID_POKLADNA = :D "
                            "and STRED = :S order by ") +
             orderBy + QStringLiteral(", AIC"));
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) q.setParam(it.key(), it.value());
    q.setParam(QStringLiteral("D2"), in.to);
    q.execute();
    Decimal cr, dt;
    while (q.next()) {
        const Decimal a = q.value(3).toDecimal();
        (a < Decimal() ? dt : cr) += a;
        const QString symbol = q.value(4).trimmed();
        // Each line has series-number padded to 9 characters, the date in 10, the amount in 14,
        // the symbol only when set, at most 40 characters of purpose, then name and address.
        lines << PadRightChar(q.value(0).trimmed() + u'-' + q.value(1).trimmed(), 9, u' ') + u' ' +
                     PadLeftChar(q.value(2).toDate().toString(QStringLiteral("dd.MM.yyyy")), 10, u' ') +
                     u' ' + money(a) + u' ' + (symbol.isEmpty() ? QString() : symbol + u' ') +
                     q.value(5).trimmed().left(40) + u' ' + q.value(6).trimmed() + u' ' +
                     q.value(7).trimmed();
    }
    q.close();
    // The closing balance is the start plus both period turnovers, so it matches closingBalance
    // only when the period reaches the last document.
    lines << QString(87, u'-') << amountLine(QStringLiteral("Obraty v období  CR(+)"), cr)
          << amountLine(QStringLiteral("Obraty v období  DT(-)"), dt) << QString()
          << amountLine(QStringLiteral("Koncový stav pokladny"), start + cr + dt) << QString()
          << QStringLiteral("Vytvořeno : ") + in.now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return lines;
}

QString CashBook::controlSums(const QList<qint64>& aics) {
    const KeyList keys(texts(aics));
    db::Query q(firm_, tx_);
    // Positive amounts are credit. Zero, negative and null amounts count as debit, with null
    // adding nothing. Amounts 100, -30, 0 give credit 100 [1], debit -30 [2], total 70 [3].
    q.setSql(QStringLiteral("select sum(case when CASTKA > 0 then CASTKA else 0 end), sum(case "
                            "when CASTKA > 0 then 1 else 0 end), sum(case when CASTKA > 0 then 0 "
                            "else coalesce(CASTKA, 0) end), sum(case when CASTKA > 0 then 0 else 1 "
                            "end) from POKLADNA where ") +
             keys.inList("AIC"));
    keys.bind(q);
    q.execute();
    q.next();
    const Decimal credit = q.value(0).toDecimal(), debit = q.value(2).toDecimal();
    const int nc = q.value(1).toInt(), nd = q.value(3).toInt();
    return QStringLiteral("Kontrolní součty \n\nCREDIT (+) obraty [pocet] = ") + FormatMoney(credit) +
           QStringLiteral("  [") + QString::number(nc) +
           QStringLiteral("]\nDEBET (-) obraty [pocet] = ") + FormatMoney(debit) +
           QStringLiteral("  [") + QString::number(nd) + QStringLiteral("]\n\nSoučet [pocet] = ") +
           FormatMoney(credit + debit) + QStringLiteral("  [") +
           QString::number(nc + nd) + u']';
}

QStringList CashBook::bulkChange(const QList<qint64>& aics, const BulkChange& change) {
    QStringList closed;
    // With nothing chosen or no keys, no query runs and the list is empty.
    if (!change.any() || aics.isEmpty()) return closed;
    const KeyList keys(texts(aics));
    // Another series is another key: not for a document proposed for posting either.
    const QString left = change.series ? keyFixedCondition() : fixedCondition();
    db::Query q(firm_, tx_);
    // The second column is 1 for a row caught only by the proposal part of keyFixedCondition. It
    // then gets the suffix, e.g. "PPD-0007 (navržen k zaúčtování)".
    q.setSql(QStringLiteral("select RADA || '-' || CISLO_DOKLADU, iif(%1, 0, 1) from POKLADNA p where ")
                 .arg(fixedCondition()) +
             keys.inList("AIC") + QStringLiteral(" and ") + left +
             QStringLiteral(" order by RADA, CISLO_DOKLADU"));
    keys.bind(q);
    q.execute();
    while (q.next())
        closed << q.value(0).trimmed() +
                      (q.value(1).toInt() == 1 ? QStringLiteral(" (navržen k zaúčtování)") : QString());
    q.close();
    QStringList sets;
    // A series change with blank text sets nothing. If no template change is asked either, only
    // the closed list is returned.
    if (change.series && !change.seriesText.trimmed().isEmpty()) sets << QStringLiteral("RADA = :RADA");
    if (change.postingTemplate) sets << QStringLiteral("UCTO_PREDKONTACE = :PREDKONTACE");
    if (sets.isEmpty()) return closed;
    // One update covers all the open keys under this savepoint, so a failure such as a number
    // already taken in the new series leaves every row as it was.
    db::Savepoint sp(firm_, tx_, QStringLiteral("POKLADNA_HZ"));
    q.setSql(QStringLiteral("update POKLADNA p set ") + sets.join(QStringLiteral(", ")) +
             QStringLiteral(" where ") + keys.inList("AIC") + QStringLiteral(" and not ") + left);
    keys.bind(q);
    if (change.series && !change.seriesText.trimmed().isEmpty())
        q.setParam(QStringLiteral("RADA"), change.seriesText.trimmed().left(5));
    if (change.postingTemplate) {
        const QString t = change.templateText.trimmed().toUpper();
        // A blank template is written as an empty value; otherwise it is written upper-case.
        q.setParam(QStringLiteral("PREDKONTACE"), t.isEmpty() ? db::Value() : db::Value(t));
    }
    q.execute();
    sp.release();
    return closed;
}

bool CashBook::reopen(qint64 aic) {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("update POKLADNA set UZAVRENO = 'F' where AIC = :AIC"));
    q.setParam(QStringLiteral("AIC"), aic);
    q.execute();
    // Only exactly one updated row counts as success. The row is reopened whatever its other
    // state.
    return q.rowsAffected() == 1;
}

QStringList CashBook::renumber() {
    QStringList refused;
    db::Query q(firm_, tx_);
    // The numbering runs over the whole table, across all centres and desks. A fixed row is
    // refused when its series is blank (it would become "ZAKL") or its number differs from the new
    // one. Row 7 becomes "0007" and row 12345 becomes "12345".
    q.setSql(QStringLiteral(
        "select s.STRED, s.ID_POKLADNA, s.RADA, s.CISLO_DOKLADU from (select p.*, row_number() "
        "over (order by p.DATUM, p.CISLO, p.AIC) as N from POKLADNA p) s where (coalesce(trim("
        "s.RADA), '') = '' or s.CISLO_DOKLADU is distinct from lpad(cast(s.N as varchar(18)), "
        "maxvalue(4, char_length(cast(s.N as varchar(18)))), '0')) and exists (select 1 from POKLADNA p where p.AIC = s.AIC and ") +
             keyFixedCondition() + QStringLiteral(") order by s.STRED, s.ID_POKLADNA, s.RADA, s.CISLO_DOKLADU"));
    q.execute();
    while (q.next())
        refused << q.value(2).trimmed() + u'-' + q.value(3).trimmed() + QStringLiteral(" (pokladna ") +
                       q.value(1).trimmed() + QStringLiteral(", středisko ") + q.value(0).trimmed() +
                       u')';
    q.close();
    // One refused document stops the whole renumbering before anything is written.
    if (!refused.isEmpty()) return refused;
    db::Savepoint sp(firm_, tx_, QStringLiteral("POKLADNA_CISLA"));
    // Through numbers no row holds, so no step meets a number still in use.
    const QString pass = QStringLiteral(
        "merge into POKLADNA p using (select AIC, row_number() over (order by DATUM, CISLO, AIC) "
        "as N from POKLADNA) s on p.AIC = s.AIC when matched then update set p.CISLO = s.N, p.RADA "
        "= case when coalesce(trim(p.RADA), '') = '' then 'ZAKL' else p.RADA end, p.CISLO_DOKLADU = %1");
    // The first pass gives every row a "~N" number. The second pass then writes the real numbers,
    // so a row moving from 0002 to 0001 never meets another row still holding 0001.
    q.setSql(pass.arg(QStringLiteral("'~' || cast(s.N as varchar(18))")));
    q.execute();
    q.close();
    q.setSql(pass.arg(QStringLiteral("lpad(cast(s.N as varchar(18)), maxvalue(4, char_length(cast(s.N as varchar(18)))), '0')")));
    q.execute();
    q.close();
    sp.release();
    return refused;
}

int CashBook::markGuids() {
    db::Query q(firm_, tx_);
    // Only blank or null GUIDs are filled, with the UUID wrapped in braces.
    q.setSql(QStringLiteral("update POKLADNA set GUID = '{' || uuid_to_char(gen_uuid()) || '}' "
                            "where coalesce(trim(GUID), '') = ''"));
    q.execute();
    return int(q.rowsAffected());
}

QList<qint64> CashBook::foreignDesks() {
    QList<qint64> out;
    db::Query q(firm_, tx_);
    // These are this centre's documents whose desk code has no POKLADNY row in the same centre, in
    // posting order.
    q.setSql(QStringLiteral("select p.AIC from POKLADNA p where p.STRED = :S and not exists (select "
                            "1 from POKLADNY d where d.STRED = p.STRED and d.ID_POKLADNA = "
                            "p.ID_POKLADNA) order by p.DATUM, p.CISLO, p.AIC"));
    q.setParam(QStringLiteral("S"), stred_);
    q.execute();
    while (q.next()) out << q.value(0).toInt();
    return out;
}

bool CashBook::repairKeysOnce(DialogService& dialogs) {
    const QString key = QStringLiteral("POKLADNA_AIC");
    // Any stored value other than "0" skips the repair. An unset key reads as "0", so the repair
    // runs on a firm that has never run it.
    if (GetSystemInfo(firm_, key, QStringLiteral("0")).trimmed() != u"0") return false;
    RenumberAIC(firm_, tx_, dialogs, QStringLiteral("POKLADNA"), QStringLiteral("GEN_POKLADNA_AIC"),
                QStringLiteral("AIC"));
    // The key is written only after RenumberAIC returns, so if it throws the key stays "0" and the
    // repair runs again next time.
    SetSystemInfo(firm_, key, QStringLiteral("1"));
    return true;
}

QString CashBook::changeDeskCode(const QString& oldId, const QString& newId) {
    // The new code is upper-cased, while the old one is only trimmed, so it must match as stored.
    const QString from = oldId.trimmed(), to = newId.trimmed().toUpper();
    if (to.isEmpty()) return QStringLiteral("Nové ID pokladny musí být vyplněno.");
    db::Query q(firm_, tx_);
    // The new code is checked against the desks of every cost centre, not only this one.
    q.setSql(QStringLiteral("select count(*) from POKLADNY where ID_POKLADNA = :N"));
    q.setParam(QStringLiteral("N"), to);
    q.execute();
    q.next();
    if (q.value(0).toInt() > 0)
        return QStringLiteral("Toto ID již v databázi existovalo - změna nemohla být provedena !");
    q.close();
    // Any posted, proposed, closed or reported document of the desk in this centre blocks the
    // rename, because renaming would change its key.
    q.setSql(QStringLiteral("select RADA || '-' || CISLO_DOKLADU from POKLADNA p where "
                            "ID_POKLADNA = :O and STRED = :S and ") +
             keyFixedCondition() + QStringLiteral(" order by RADA, CISLO_DOKLADU"));
    q.setParams({{QStringLiteral("O"), from}, {QStringLiteral("S"), stred_}});
    q.execute();
    QStringList fixed;
    while (q.next()) fixed << q.value(0).trimmed();
    q.close();
    if (!fixed.isEmpty())
        return QStringLiteral("Pokladna ") + from +
               QStringLiteral(" má zaúčtované, k zaúčtování navržené, uzavřené nebo v kontrolním hlášení vykázané doklady - "
                              "změna nemohla být provedena:\n") +
               fixed.join(QStringLiteral(", "));
    db::Savepoint sp(firm_, tx_, QStringLiteral("POKLADNY_ID"));
    // The desk row and its documents are renamed in this centre only, under one savepoint, so the
    // rename applies to both tables or to neither.
    for (const char* table : {"POKLADNY", "POKLADNA"}) {
        q.setSql(QStringLiteral("update %1 set ID_POKLADNA = :N where ID_POKLADNA = :O and STRED = :S")
                     .arg(QLatin1String(table)));
        q.setParams({{QStringLiteral("N"), to}, {QStringLiteral("O"), from}, {QStringLiteral("S"), stred_}});
        q.execute();
        q.close();
    }
    sp.release();
    return {};
}
