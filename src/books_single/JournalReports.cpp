/*
 * Builds the descriptors of the journal's prints: the print's definition code, a select of JDENIK
 * rows with bound values, and the report variables by index. Most methods read aggregate sums with
 * one query and format them as amounts into fixed variable slots. recountBalance,
 * entryTypesTurnover and voucher first write to the database inside tx_ and then call
 * commitRetaining. movementTypeTurnover expects the caller to have run recountBalance for the same
 * movement type and year first, because the print reads the KONC_STAV and channel columns that the
 * recount writes.
 */
#include "books_single/JournalReports.h"

#include "books_single/SingleEntryCodes.h"
#include "core/text/Strings.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Amounts of the report variables as every print shows them: 30 891,00.
QString amount(Decimal d) { return FormatMoney(d); }
// Day and month are printed without leading zeros, and the year with four digits.
QString date(const QDate& d) { return d.toString(QStringLiteral("d.M.yyyy")); }

}  // namespace

// Used as the period variable of every print that runs over a date range. entryTypesTurnover and
// financialClosing put it at index 24, the turnovers at index 28.
QString JournalReports::period(const QDate& from, const QDate& to) {
    return QStringLiteral("Období od ") + date(from) + QStringLiteral(" do ") + date(to);
}

// The table name is spliced into the statement text and only the id is bound, so callers pass only
// their own table names (JPOHYBY, JKONTO). The result is the trimmed NAZEV, or an empty string
// when no row has that id.
QString JournalReports::name(const QString& table, const QString& id) {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select NAZEV from ") + table + QStringLiteral(" where ID = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    return q.next() ? q.value(0).trimmed() : QString();
}

// The channel columns depend on the movement type's TYP. "B" selects B_PRIJEM and B_VYDEJ, and "P"
// selects H_PRIJEM and H_VYDEJ. An unknown movement type, or any other TYP, leaves in and out
// empty.
qint64 JournalReports::recountBalance(const QString& pohyb, int year) {
    const auto type = SingleEntryCodes(firm_, tx_).movementType(pohyb);
    const QString typ = type ? type->typ : QString();
    const QString in = typ == QLatin1String("B") ? QStringLiteral("B_PRIJEM")
                       : typ == QLatin1String("P") ? QStringLiteral("H_PRIJEM")
                                                   : QString();
    const QString out = typ == QLatin1String("B") ? QStringLiteral("B_VYDEJ")
                        : typ == QLatin1String("P") ? QStringLiteral("H_VYDEJ")
                                                    : QString();
    // Each row's KONC_STAV becomes its running balance. Each of the four channel columns gets a
    // value only when it is the selected in or out column; the others are set to null. With no TYP
    // match, all four end up null.
    QStringList set{QStringLiteral("j.KONC_STAV = s.STAV")};
    // R is PRIJEM minus VYDEJ with nulls taken as 0. For example, PRIJEM 0 and VYDEJ 300 give R
    // -300, so the out column gets 300 and the in column null. An R of exactly 0 writes 0 into the
    // out column, because -0 is 0.
    for (const char* c : {"B_PRIJEM", "B_VYDEJ", "H_PRIJEM", "H_VYDEJ"}) {
        const QString col = QString::fromLatin1(c);
        if (col == in)
            set << QStringLiteral("j.") + col + QStringLiteral(" = iif(s.R > 0, s.R, null)");
        else if (col == out)
            set << QStringLiteral("j.") + col + QStringLiteral(" = iif(s.R > 0, null, -s.R)");
        else
            set << QStringLiteral("j.") + col + QStringLiteral(" = null");
    }
    // Transit rows (PP = 'T') are crossed. A positive R goes into PP_VYDEJ and a non-positive R
    // goes into PP_PRIJEM as -R. Rows that are not transit rows, and every row of a movement type
    // without a channel, get null in both PP columns.
    if (in.isEmpty())
        set << QStringLiteral("j.PP_PRIJEM = null") << QStringLiteral("j.PP_VYDEJ = null");
    else
        set << QStringLiteral("j.PP_VYDEJ = iif(s.R > 0 and j.PP = 'T', s.R, null)")
            << QStringLiteral("j.PP_PRIJEM = iif(s.R <= 0 and j.PP = 'T', -s.R, null)");
    tx_.ensureStarted();
    // AIC is the last key of the window's ORDER BY. This makes every row a distinct position, so
    // rows sharing a date and voucher number do not get one combined balance. For example, rows
    // +1000 then -300 get STAV 1000 and then 700.
    db::Query q(firm_, tx_);
    // The running balance of the year in date and voucher order, one SUM() OVER.
    q.setSql(QStringLiteral(
                 "merge into JDENIK j using (select AIC, coalesce(PRIJEM, 0) - coalesce(VYDEJ, 0) "
                 "as R, sum(coalesce(PRIJEM, 0) - coalesce(VYDEJ, 0)) over (order by DATUM, "
                 "CISLO_DOKLADU, AIC) as STAV from JDENIK where POHYB = :POHYB and DATUM >= :OD "
                 "and DATUM <= :DO) s on j.AIC = s.AIC when matched then update set ") +
             set.join(QStringLiteral(", ")));
    // The window covers the whole calendar year of the movement type, so the balance restarts at
    // the first row of each year.
    q.setParams({{QStringLiteral("POHYB"), pohyb},
                 {QStringLiteral("OD"), QDate(year, 1, 1)},
                 {QStringLiteral("DO"), QDate(year, 12, 31)}});
    q.execute();
    // The row count is read before commitRetaining ends the unit of work.
    const qint64 n = q.rowsAffected();
    tx_.commitRetaining();
    return n;
}

std::optional<JournalReports::Print> JournalReports::movementTypeTurnover(const QString& pohyb,
                                                                          int year,
                                                                          const QDate& from,
                                                                          const QDate& to) {
    // An invalid bound gives no print, and no query is run.
    if (!from.isValid() || !to.isValid()) return std::nullopt;
    Print p;
    p.code = QStringLiteral("JDENIK_F1");
    p.select = QStringLiteral("Select * from JDENIK where \"POHYB\" = :KOD and datum>=:OD and "
                              "datum<=:DO order by DATUM,CISLO_DOKLADU");
    p.params = {{QStringLiteral("KOD"), pohyb}, {QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}};
    db::Query q(firm_, tx_);
    // The opening sums cover the year's rows strictly before the period: from the first day of the
    // year up to the day before `from`.
    q.setSql(QStringLiteral("select sum(PRIJEM), sum(VYDEJ) from JDENIK where POHYB = :KOD and "
                            "DATUM >= :Y and DATUM < :OD"));
    q.setParams({{QStringLiteral("KOD"), pohyb},
                 {QStringLiteral("Y"), QDate(year, 1, 1)},
                 {QStringLiteral("OD"), from}});
    q.execute();
    q.next();
    const Decimal in = q.value(0).toDecimal(), out = q.value(1).toDecimal();
    // Variable 23 names the movement type as "code - name". Variables 24 and 25 hold the opening
    // income and expense, 26 and 27 are blanked, and 28 holds the period.
    p.variables[23] = pohyb + QStringLiteral(" - ") + name(QStringLiteral("JPOHYBY"), pohyb);
    // The openings are printed also when nothing came before the period: 0,00, never a blank.
    for (int i = 24; i <= 27; ++i) p.variables[i].clear();
    p.variables[24] = amount(in);
    p.variables[25] = amount(out);
    p.variables[28] = period(from, to);
    return p;
}

std::optional<JournalReports::Print> JournalReports::entryTypeTurnover(const QString& konto,
                                                                       int year,
                                                                       const QDate& from,
                                                                       const QDate& to) {
    if (!from.isValid() || !to.isValid()) return std::nullopt;
    Print p;
    p.code = QStringLiteral("JDENIK_F2");
    p.select = QStringLiteral("Select * from JDENIK where \"KONTO\" = :KOD and datum>=:OD and "
                              "datum<=:DO order by DATUM,CISLO_DOKLADU");
    p.params = {{QStringLiteral("KOD"), konto}, {QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}};
    db::Query q(firm_, tx_);
    // There are four opening sums before the period: income, expense, the sum of the income VAT
    // bases (PZ0+PZ5+PZ22) and the sum of the expense bases (VZ0+VZ5+VZ22). Nulls inside each
    // row's base sum count as 0.
    q.setSql(QStringLiteral(
        "select sum(PRIJEM), sum(VYDEJ), sum(coalesce(PZ0, 0) + coalesce(PZ5, 0) + coalesce(PZ22, "
        "0)), sum(coalesce(VZ0, 0) + coalesce(VZ5, 0) + coalesce(VZ22, 0)) from JDENIK where "
        "KONTO = :KOD and DATUM >= :Y and DATUM < :OD"));
    q.setParams({{QStringLiteral("KOD"), konto},
                 {QStringLiteral("Y"), QDate(year, 1, 1)},
                 {QStringLiteral("OD"), from}});
    q.execute();
    q.next();
    p.variables[23] = konto + QStringLiteral(" - ") + name(QStringLiteral("JKONTO"), konto);
    // The four opening sums go, in query order, into variables 24 to 27.
    for (int i = 0; i < 4; ++i) p.variables[24 + i] = amount(q.value(i).toDecimal());
    p.variables[28] = period(from, to);
    return p;
}

QStringList JournalReports::missingEntryTypes(const QDate& from, const QDate& to) {
    // The turnover walks the rows in KONTO order: a group missing from JKONTO is named with two
    // blanks at the change to the next group, with one after the last group (which, with no
    // rows at all, is the empty entry type).
    db::Query last(firm_, tx_);
    // One row returns three values: the period's greatest KONTO (empty when there are none), the
    // number of rows in the period, and how many JKONTO entries have a blank ID.
    last.setSql(QStringLiteral(
        "select coalesce(max(KONTO), ''), count(*), (select count(*) from JKONTO where "
        "trim(ID) = '') from JDENIK where DATUM >= :OD and DATUM <= :DO"));
    last.setParams({{QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}});
    last.execute();
    last.next();
    const QString lastGroup = last.value(0).trimmed();
    // lastGroup marks the group that gets one blank before '>'. Every other group gets two blanks.
    const bool noRows = last.value(1).toInt() == 0, emptyTypeExists = last.value(2).toInt() > 0;
    const auto message = [&](const QString& konto) {
        return QStringLiteral("Dané konto není nalezeno v JKONTO") +
               (konto == lastGroup ? QStringLiteral(" >") : QStringLiteral("  >")) + konto + u'<';
    };
    QStringList lines;
    // With no rows, the walk sees only the empty entry type. It is reported unless JKONTO holds a
    // blank ID.
    if (noRows) {
        if (!emptyTypeExists) lines << message(QString());
        return lines;
    }
    db::Query missing(firm_, tx_);
    // A row whose KONTO is null matches no JKONTO entry, so it is reported as the empty entry
    // type. For example, if X and Z are missing and Z is the period's greatest KONTO, the lines
    // end in "  >X<" and " >Z<".
    missing.setSql(QStringLiteral(
        "select distinct coalesce(j.KONTO, '') from JDENIK j where j.DATUM >= :OD and j.DATUM "
        "<= :DO and not exists (select 1 from JKONTO k where k.ID = j.KONTO) order by 1"));
    missing.setParams({{QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}});
    missing.execute();
    while (missing.next()) lines << message(missing.value(0).trimmed());
    return lines;
}

JournalReports::Print JournalReports::entryTypesTurnover(const QDate& from, const QDate& to,
                                                        DialogService& dialogs) {
    tx_.ensureStarted();
    const QHash<QString, db::Value> range{{QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}};
    {
        db::Query reset(firm_, tx_);
        // All entry types are zeroed first, so a type that has no rows in the period prints 0
        // instead of an older turnover.
        reset.setSql(QStringLiteral("update JKONTO set OBRATY_PRIJEM = 0, OBRATY_VYDEJ = 0"));
        reset.execute();
        db::Query q(firm_, tx_);
        // Income is POSOBNI+PZBOZI+PSLUZBY+POSTATNI and expense is the nine expense categories,
        // summed per KONTO over the period. Groups whose KONTO is not in JKONTO match nothing and
        // are reported by missingEntryTypes.
        q.setSql(QStringLiteral(
            "merge into JKONTO k using (select KONTO, sum(coalesce(POSOBNI, 0) + coalesce(PZBOZI, "
            "0) + coalesce(PSLUZBY, 0) + coalesce(POSTATNI, 0)) as P, sum(coalesce(VOSOBNI, 0) + "
            "coalesce(VMAT, 0) + coalesce(VZBOZI, 0) + coalesce(VHIM, 0) + coalesce(VMZDY, 0) + "
            "coalesce(VZDRAV, 0) + coalesce(VSOC, 0) + coalesce(VDAN, 0) + coalesce(VREZIE, 0)) as "
            "V from JDENIK where DATUM >= :OD and DATUM <= :DO group by KONTO) s on k.ID = "
            "s.KONTO when matched then update set k.OBRATY_PRIJEM = s.P, k.OBRATY_VYDEJ = s.V"));
        q.setParams({{QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}});
        q.execute();
        const QStringList lines = missingEntryTypes(from, to);
        // The turnovers are committed before the warning is shown, so the dialog is opened with
        // the work already stored.
        tx_.commitRetaining();
        if (!lines.isEmpty()) dialogs.warning(lines.join(u'\n'));
    }
    Print p;
    p.code = QStringLiteral("JKONTO_F1");
    p.select = QStringLiteral("Select * from JDENIK where datum>=:OD and datum<=:DO order by "
                              "KONTO, DATUM, CISLO_DOKLADU");
    p.params = range;
    p.variables[24] = period(from, to);
    return p;
}

JournalReports::Print JournalReports::financialClosing(const QDate& from, const QDate& to) {
    Print p;
    p.code = QStringLiteral("JDENIK_F3");
    // Unlike the turnovers, this print does not check that its dates are valid.
    p.select = QStringLiteral("Select * from JDENIK where (datum>=:OD) and (datum<=:DO)");
    p.params = {{QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}};
    p.variables[24] = period(from, to);
    db::Query q(firm_, tx_);
    // There are eight sums. The seventh combines VDAN, VHIM, VZDRAV and VSOC into one figure, with
    // nulls counted as 0 within each row.
    q.setSql(QStringLiteral(
        "select sum(PZBOZI), sum(PSLUZBY), sum(POSTATNI), sum(VMAT), sum(VZBOZI), sum(VMZDY), "
        "sum(coalesce(VDAN, 0) + coalesce(VHIM, 0) + coalesce(VZDRAV, 0) + coalesce(VSOC, 0)), "
        "sum(VREZIE) from JDENIK where DATUM >= :OD and DATUM <= :DO"));
    q.setParams({{QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}});
    q.execute();
    q.next();
    // The sums go in query order into variables 25 to 32.
    for (int i = 0; i < 8; ++i) p.variables[25 + i] = amount(q.value(i).toDecimal());
    return p;
}

JournalReports::Print JournalReports::columnSums(int year) {
    // The order of this list is the order of the variables: column i goes to variable 30 + i.
    // There are 31 columns, so the variables run from 30 to 60, and the loop bound below must
    // match the length of the list.
    static const char* const columns[] = {
        "PRIJEM",  "VYDEJ",  "B_PRIJEM", "B_VYDEJ", "H_PRIJEM", "H_VYDEJ", "PP_PRIJEM",
        "PP_VYDEJ", "VOSOBNI", "VMAT",    "VZBOZI",  "VHIM",     "VMZDY",   "VZDRAV",
        "VSOC",    "VDAN",   "VREZIE",   "POSOBNI", "PSLUZBY",  "PZBOZI",  "POSTATNI",
        "PZ0",     "PZ5",    "PZ22",     "PDPH5",   "PDPH22",   "VZ0",     "VZ5",
        "VZ22",    "VDPH5",  "VDPH22"};
    Print p;
    p.code = QStringLiteral("JDENIK_F4");
    p.select = QStringLiteral("Select * from jdenik where datum>=:OD and datum<=:DO");
    p.params = {{QStringLiteral("OD"), QDate(year, 1, 1)}, {QStringLiteral("DO"), QDate(year, 12, 31)}};
    QStringList sums;
    // Each entry becomes sum(COLUMN), so one statement returns every total of the year.
    for (const char* c : columns) sums << QStringLiteral("sum(") + QLatin1String(c) + u')';
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select ") + sums.join(QStringLiteral(", ")) +
             QStringLiteral(" from JDENIK where DATUM >= :OD and DATUM <= :DO"));
    q.setParams({{QStringLiteral("OD"), QDate(year, 1, 1)}, {QStringLiteral("DO"), QDate(year, 12, 31)}});
    q.execute();
    q.next();
    for (int i = 0; i < 31; ++i) p.variables[30 + i] = amount(q.value(i).toDecimal());
    return p;
}

std::optional<JournalReports::Print> JournalReports::voucher(qint64 aic) {
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("select PRIJEM, VYDEJ from JDENIK where AIC = :AIC"));
    q.setParam(QStringLiteral("AIC"), aic);
    q.execute();
    // An unknown AIC gives no print and changes nothing.
    if (!q.next()) return std::nullopt;
    const Decimal prijem = q.value(0).toDecimal(), vydej = q.value(1).toDecimal();
    q.close();
    // The row is an expense voucher only when VYDEJ is above zero. A row with both amounts empty
    // or zero prints as an income voucher of PRIJEM.
    const bool expense = vydej > Decimal();
    // In words before anything is written: an amount too large for words stops the print
    // (std::out_of_range with the reason) with the row as it was.
    const QString inWords = CastkaSlovy(QStringLiteral("Kč"), QStringLiteral("hal"), 100,
                                        expense ? vydej : prijem);
    tx_.ensureStarted();
    db::Query zero(firm_, tx_);
    // Only the voucher's side is touched. Its three bases and two VAT columns have null replaced
    // by 0, and values already stored are kept.
    zero.setSql(expense ? QStringLiteral("update JDENIK set VZ0 = coalesce(VZ0, 0), VZ5 = "
                                         "coalesce(VZ5, 0), VZ22 = coalesce(VZ22, 0), VDPH5 = "
                                         "coalesce(VDPH5, 0), VDPH22 = coalesce(VDPH22, 0) where AIC = :AIC")
                        : QStringLiteral("update JDENIK set PZ0 = coalesce(PZ0, 0), PZ5 = "
                                         "coalesce(PZ5, 0), PZ22 = coalesce(PZ22, 0), PDPH5 = "
                                         "coalesce(PDPH5, 0), PDPH22 = coalesce(PDPH22, 0) where AIC = :AIC"));
    zero.setParam(QStringLiteral("AIC"), aic);
    zero.execute();
    // The zeroed columns are committed before the print reads the row through its own select.
    tx_.commitRetaining();
    Print p;
    // The code, the heading (23), the signature label (24) and the amount in words (25) all follow
    // the same expense choice.
    p.code = expense ? QStringLiteral("JDENIK_V") : QStringLiteral("JDENIK_P");
    p.select = QStringLiteral("Select * from JDENIK where AIC = :AIC");
    p.params = {{QStringLiteral("AIC"), aic}};
    p.variables[25] = inWords;
    p.variables[23] = expense ? QStringLiteral("Výdajový pokladní doklad")
                              : QStringLiteral("Příjmový pokladní doklad");
    p.variables[24] = expense ? QStringLiteral("přijal(a)") : QStringLiteral("zaplatil(a)");
    return p;
}
