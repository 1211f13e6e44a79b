/*
 * Fills the user's print work table DENIK_TISK from the journal DENIK for one account and period,
 * and gives the print its SQL, report code and header texts. fill() first applies effective(),
 * which forces a saldo print to date order grouped by symbol. It then clears the user's rows,
 * inserts the selected rows in print order and, for a saldo of open symbols only, deletes the
 * balanced symbols, all in one transaction. conditions() builds the same WHERE clause and
 * parameters for both selectionSql() and insertRows(). Every work row carries ID_UZIVATEL, so each
 * user reads and clears only their own rows.
 */
#include "books_double/JournalPrint.h"

#include "books_double/LedgerRules.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/decimal/Decimal.h"

JournalPrint::JournalPrint(db::Database& firm, QString user) : db_(firm), user_(std::move(user)) {}

bool JournalPrint::isComplete(const JournalPrintOptions& o) {
    // There is no check that from is before to; such a range only selects no rows.
    return o.from.isValid() && o.to.isValid() && !o.account.trimmed().isEmpty();
}

QString JournalPrint::printedAccount(const JournalPrintOptions& o) {
    // A synthetic account ends in '.', so the "starting with" tests match only accounts under it,
    // never one that merely shares its leading digits.
    return o.synthetic ? LedgerRules::synthetic(o.account.trimmed()) + u'.' : o.account.trimmed();
}

JournalPrintOptions JournalPrint::effective(const JournalPrintOptions& o) {
    JournalPrintOptions e = o;
    // A saldo print ignores the user's sorting and grouping; variables() and fill() both go
    // through here, so the header matches the rows.
    if (e.saldo) {
        e.sorting = JournalPrintOptions::ByDate;
        e.grouping = JournalPrintOptions::Symbol;
    }
    return e;
}

namespace {

// The conditions of the selection over DENIK (alias D).
QString conditions(const JournalPrintOptions& o, QHash<QString, db::Value>& params) {
    QString where = QStringLiteral("D.DATUM >= :OD and D.DATUM <= :DO");
    params.insert(QStringLiteral("OD"), o.from);
    params.insert(QStringLiteral("DO"), o.to);
    // A row is taken when either side matches, so a row with the account on both sides appears
    // once.
    if (o.synthetic)
        where += QStringLiteral(" and (D.UCET_MD starting with :UCET or D.UCET_DAL starting with :UCET)");
    else
        where += QStringLiteral(" and (D.UCET_MD = :UCET or D.UCET_DAL = :UCET)");
    params.insert(QStringLiteral("UCET"), JournalPrint::printedAccount(o));
    const std::pair<const char*, QString> optional[] = {
        {"ZAKAZKA", o.zakazka}, {"STRED", o.stred}, {"SYMBOL", o.symbol}, {"CISLO_DOKLADU", o.cislo}};
    // Each filter is added only when it is not blank after trimming, and its value is compared
    // trimmed. The column name doubles as the parameter name, so ZAKAZKA gives " and D.ZAKAZKA =
    // :ZAKAZKA".
    for (const auto& [column, value] : optional) {
        if (value.trimmed().isEmpty()) continue;
        const QString name = QString::fromLatin1(column);
        where += QStringLiteral(" and D.%1 = :%1").arg(name);
        params.insert(name, value.trimmed());
    }
    return where;
}

QString sortColumns(JournalPrintOptions::Sorting s) {
    switch (s) {
    case JournalPrintOptions::BySymbol: return QStringLiteral("D.SYMBOL, D.DATUM");
    case JournalPrintOptions::ByJob: return QStringLiteral("D.ZAKAZKA, D.SYMBOL, D.DATUM");
    case JournalPrintOptions::ByNumber: return QStringLiteral("D.CISLO_DOKLADU, D.SYMBOL");
    case JournalPrintOptions::ByDate: break;
    }
    return QStringLiteral("D.DATUM");
}

}  // namespace

QString JournalPrint::selectionSql(const JournalPrintOptions& o, QHash<QString, db::Value>& params) {
    // D.AIC comes last so rows with equal sort keys still print in a fixed order.
    return QStringLiteral("select D.* from DENIK D where ") + conditions(o, params) +
           QStringLiteral(" order by ") + sortColumns(o.sorting) + QStringLiteral(", D.AIC");
}

QString JournalPrint::reportCode(const JournalPrintOptions& o) {
    // For a saldo print the grouping plays no part; only detailedSaldo chooses the report.
    if (o.saldo) return o.detailedSaldo ? QStringLiteral("DENIKSD") : QStringLiteral("DENIKS");
    return o.grouping == JournalPrintOptions::None ? QStringLiteral("DENIK2T")
                                                   : QStringLiteral("DENIK2TG");
}

QHash<int, QString> JournalPrint::variables(const JournalPrintOptions& given) {
    const JournalPrintOptions o = effective(given);
    // Both arrays are indexed by the enum's integer value, so a new Sorting or Grouping value
    // needs a text at the same position.
    static const char* const sorts[] = {"Třídění : datum", "Třídění : symbol, datum",
                                        "Třídění : zakázka, symbol, datum",
                                        "Třídění : číslo dokladu, datum"};
    static const char* const groups[] = {"Skupiny : --nesdružovat--", "Skupiny : symbol",
                                         "Skupiny : číslo dokladu", "Skupiny : protiúčet",
                                         "Skupiny : zakázka", "Skupiny : měsíc"};
    const QString date = QStringLiteral("dd.MM.yyyy");
    return {
        {30, QStringLiteral("Období od : %1 do : %2").arg(o.from.toString(date), o.to.toString(date))},
        {31, QStringLiteral("Účet : ") + o.account.trimmed() +
                 (o.synthetic ? QStringLiteral("  (SYNTETICKÝ)") : QString())},
        {32, QStringLiteral("Středisko : ") + o.stred.trimmed()},
        {33, QStringLiteral("Zakázka : ") + o.zakazka.trimmed()},
        {34, QStringLiteral("Symbol : ") + o.symbol.trimmed()},
        {35, QStringLiteral("Číslo dokladu : ") + o.cislo.trimmed()},
        // The symbols' choice as set, whichever report prints it.
        {36, o.onlyOpenSymbols ? QStringLiteral("Pouze nevyrovnané symboly")
                               : QStringLiteral("Všechny symboly")},
        {37, QString::fromUtf8(sorts[o.sorting])},
        {38, QString::fromUtf8(groups[o.grouping])},
    };
}

QString JournalPrint::workRowsSql() {
    // AIC is the print order that insertRows() produced.
    return QStringLiteral("select * from DENIK_TISK where ID_UZIVATEL = :ID_UZIVATEL order by AIC");
}

void JournalPrint::insertRows(db::Transaction& tx, const JournalPrintOptions& o) {
    QHash<QString, db::Value> params;
    const QString where = conditions(o, params);
    // The side of the printed account A: the debit when UCET_MD begins with A, the credit when
    // UCET_DAL does; the counter-account is the other side, "--" for none, for the placeholder
    // and for a row with A on both sides.
    const QString md = QStringLiteral("(D.UCET_MD starting with :A)");
    const QString dal = QStringLiteral("(D.UCET_DAL starting with :A)");
    // With A = "311", a row with MD 311.100 and DAL 604 gives 604, and a row with MD 311 and DAL
    // 311.200 gives '--'.
    const QString counter =
        QStringLiteral("case when %1 and %2 then '--' when %1 then D.UCET_DAL when %2 then D.UCET_MD end")
            .arg(md, dal);
    const QString protiucet =
        QStringLiteral("case when coalesce(%1, '') in ('', '000.0000') then '--' else %1 end").arg(counter);
    QString group;
    switch (o.grouping) {
    case JournalPrintOptions::None: group = QStringLiteral("'0'"); break;
    case JournalPrintOptions::Symbol: group = QStringLiteral("D.SYMBOL"); break;
    case JournalPrintOptions::Number: group = QStringLiteral("D.CISLO_DOKLADU"); break;
    case JournalPrintOptions::CounterAccount: group = protiucet; break;
    case JournalPrintOptions::Job: group = QStringLiteral("D.ZAKAZKA"); break;
    case JournalPrintOptions::Month:
        // The year followed by a two-digit month, so the month keys sort in time order as text.
        group = QStringLiteral("extract(year from D.DATUM) || lpad(extract(month from D.DATUM), 2, '0')");
        break;
    }
    // A null or blank group key becomes '0', so rows without a symbol, number or job form one
    // group.
    group = QStringLiteral("coalesce(nullif(trim(%1), ''), '0')").arg(group);
    QString order;
    switch (o.sorting) {
    case JournalPrintOptions::ByDate: order = QStringLiteral("D.DATUM"); break;
    case JournalPrintOptions::BySymbol: order = QStringLiteral("D.SYMBOL, D.DATUM"); break;
    case JournalPrintOptions::ByJob: order = QStringLiteral("D.ZAKAZKA, D.SYMBOL, D.DATUM"); break;
    case JournalPrintOptions::ByNumber: order = QStringLiteral("D.CISLO_DOKLADU, D.SYMBOL"); break;
    }
    // One statement in print order: the generator numbers the rows as they come, so AIC is
    // the order of the print.
    db::Query q(db_, tx);
    q.setSql(QStringLiteral(
                 "insert into DENIK_TISK (ID_UZIVATEL, GROUP_SYMBOL, DATUM, CISLO_DOKLADU, POPIS, "
                 "CASTKA, CASTKA_MD, CASTKA_DAL, PROTIUCET, UCET_MD, UCET_DAL, SYMBOL, SYMBOL2, "
                 "STRED, ZAKAZKA) select :USER, %1, D.DATUM, D.CISLO_DOKLADU, D.POPIS, D.CASTKA, "
                 "case when %2 then D.CASTKA end, case when %3 then D.CASTKA end, %4, D.UCET_MD, "
                 "D.UCET_DAL, D.SYMBOL, D.SYMBOL2, D.STRED, D.ZAKAZKA from DENIK D where %5 "
                 "order by 2, %6, D.AIC")
                 .arg(group, md, dal, protiucet, where, order));
    q.setParam(QStringLiteral("USER"), user_);
    q.setParam(QStringLiteral("A"), printedAccount(o));
    // These are OD, DO, UCET and the optional filters from conditions(); A is bound to the same
    // value as UCET.
    for (auto it = params.cbegin(); it != params.cend(); ++it) q.setParam(it.key(), it.value());
    q.execute();
}

void JournalPrint::removeBalancedSymbols(db::Transaction& tx) {
    // One grouped pass finds the balanced symbols; each goes by its key (ID_UZIVATEL, SYMBOL).
    db::Query sums(db_, tx);
    // Gives each symbol's net debit minus credit in the work rows. Rows with a null SYMBOL are
    // never grouped here, so they are never removed.
    sums.setSql(QStringLiteral(
        "select SYMBOL, sum(coalesce(CASTKA_MD, 0) - coalesce(CASTKA_DAL, 0)) from DENIK_TISK "
        "where ID_UZIVATEL = :U and SYMBOL is not null group by SYMBOL"));
    sums.setParam(QStringLiteral("U"), user_);
    sums.execute();
    // A net of 0.00005 counts as balanced; a net of 0.0001 does not.
    const Decimal tolerance = *Decimal::parse(u"0,0001");
    QStringList balanced;
    while (sums.next())
        if (sums.value(1).toDecimal().abs() < tolerance) balanced << sums.value(0).toString();
    // The symbols are collected first and deleted afterwards, so the grouped query has been read
    // in full before any row goes.
    db::Query del(db_, tx);
    del.setSql(QStringLiteral("delete from DENIK_TISK where ID_UZIVATEL = :U and SYMBOL = :S"));
    for (const QString& symbol : balanced) {
        del.setParams({{QStringLiteral("U"), user_}, {QStringLiteral("S"), symbol}});
        del.execute();
    }
}

int JournalPrint::count(db::Transaction& tx) {
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select count(*) from DENIK_TISK where ID_UZIVATEL = :U"));
    q.setParam(QStringLiteral("U"), user_);
    q.execute();
    // count(*) always returns exactly one row, so next() is not checked.
    q.next();
    return int(q.value(0).toInt());
}

int JournalPrint::fill(const JournalPrintOptions& given) {
    const JournalPrintOptions o = effective(given);
    // The clear, insert, removal and count share one transaction, so the count sees exactly the
    // rows just written and nothing is committed before it.
    db::UnitOfWork unit(db_);
    db::Query clear(db_, unit.tx());
    clear.setSql(QStringLiteral("delete from DENIK_TISK where ID_UZIVATEL = :U"));
    clear.setParam(QStringLiteral("U"), user_);
    clear.execute();
    insertRows(unit.tx(), o);
    // onlyOpenSymbols removes rows only for a saldo print; otherwise it changes nothing but header
    // text 36.
    if (o.saldo && o.onlyOpenSymbols) removeBalancedSymbols(unit.tx());
    const int n = count(unit.tx());
    unit.commit();
    return n;
}
