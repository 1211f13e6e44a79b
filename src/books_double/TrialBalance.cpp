/*
 * Computes a trial balance, with opening, before-period and in-period debit and credit per
 * account, from the chart OSNOVA and the journal DENIK. It formats the lines as a text report and
 * writes each analytic account's figures back into OSNOVA. compute reads the chart and the grouped
 * journal once into ordered maps and sums each line by key prefix; computeAccountByAccount asks
 * LedgerRoutines::Obrat_uctu for every line instead. Obratova_predvaha runs fill, totals and
 * report in one transaction, commits, and only then saves the report file.
 */
#include "books_double/TrialBalance.h"

#include <QMap>

#include "books_double/LedgerReportFile.h"
#include "books_double/LedgerRoutines.h"
#include "books_double/LedgerRules.h"
#include "core/text/Strings.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

struct Account {
    QString id, name;
    // Opening balances as stored in the chart's POC_MD and POC_DAL.
    Decimal pocMd, pocDal;
};

QList<Account> chart(db::Database& firm, db::Transaction& tx) {
    db::Query q(firm, tx);
    // Ordered by ID so that accounts sharing a synthetic account come one after another and
    // linesOf gives each group one heading.
    q.setSql(QStringLiteral("select ID, NAZEV, POC_MD, POC_DAL from OSNOVA order by ID"));
    q.execute();
    QList<Account> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDecimal(),
                       q.value(3).toDecimal()});
    return out;
}

// One side of the journal by account: opening (the other side is 701.*), before and in the
// period.
struct SideSums {
    // opening holds amounts whose other side is an opening account, whatever their date. before
    // holds amounts dated before the period, and period holds those within it.
    Decimal opening, before, period;
};

void journalSums(db::Database& firm, db::Transaction& tx, const TrialBalanceOptions& o,
                 QMap<QString, SideSums>& debit, QMap<QString, SideSums>& credit) {
    db::Query q(firm, tx);
    q.setSql(TrialBalance::groupedJournalSql(o));
    q.setParam(QStringLiteral("OD"), o.from);
    q.setParam(QStringLiteral("DO"), o.to);
    if (!o.centre.isEmpty()) q.setParam(QStringLiteral("STRED"), o.centre);
    if (!o.job.isEmpty()) q.setParam(QStringLiteral("ZAKAZKA"), o.job);
    q.execute();
    const auto add = [](SideSums& s, bool opening, bool before, Decimal amount) {
        (opening ? s.opening : before ? s.before : s.period) += amount;
    };
    while (q.next()) {
        const QString md = q.value(0).toString(), dal = q.value(1).toString();
        // The third column is the flag from the SQL, 1 when DATUM < :OD.
        const bool before = q.value(2).toInt() == 1;
        const Decimal amount = q.value(3).toDecimal();
        // Each side is tested against the other side's account, and a null account skips only its
        // own side.
        if (!q.isNull(0)) add(debit[md], LedgerRules::isOpeningAccount(dal), before, amount);
        if (!q.isNull(1)) add(credit[dal], LedgerRules::isOpeningAccount(md), before, amount);
    }
}

// The keys are sorted, so all keys starting with the prefix follow lowerBound in one run. Prefix
// "311" visits "311.0000" and "311.0100" and stops at "314.0000".
template <typename T, typename F>
void forPrefix(const QMap<QString, T>& map, const QString& prefix, F&& f) {
    for (auto it = map.lowerBound(prefix); it != map.cend() && it.key().startsWith(prefix); ++it)
        f(it.value());
}

// The amount text is right-aligned, and text longer than the width is not cut.
QString money(Decimal v, int width) { return LedgerRules::amountText(v).rightJustified(width, u' '); }

// Opening, before and period pairs, each MD and DAL, with the pairs separated by two spaces.
QString sixColumns(const AccountTurnover& t) {
    return money(t.pocMd, 14) + u' ' + money(t.pocDal, 14) + QStringLiteral("  ") +
           money(t.predMd, 14) + u' ' + money(t.predDal, 14) + QStringLiteral("  ") +
           money(t.obratMd, 14) + u' ' + money(t.obratDal, 14);
}

// The lines of the chart in report order, each computed by `turnover(prefix)`.
template <typename F>
QList<TrialBalanceLine> linesOf(const QList<Account>& accounts, bool analytic, F&& turnover) {
    // A heading line is emitted whenever the synthetic account changes. first makes the first
    // account always open one, and analytic lines follow only when asked for.
    QList<TrialBalanceLine> out;
    QString lastSynthetic;
    bool first = true;
    for (const Account& a : accounts) {
        const QString synthetic = LedgerRules::synthetic(a.id);
        if (first || synthetic != lastSynthetic) {
            out.push_back({synthetic, a.name, true, turnover(synthetic)});
            lastSynthetic = synthetic;
            first = false;
        }
        if (analytic) out.push_back({a.id, a.name, false, turnover(a.id)});
    }
    return out;
}

}  // namespace

// The journal read once, grouped by both accounts and by before/in the period. The accounts
// are grouped as expressions and the date limit is not indexed, so the engine scans the table
// in storage order and sorts, instead of walking an account index row by row.
QString TrialBalance::groupedJournalSql(const TrialBalanceOptions& o) {
    // Each distinct pair of accounts and before flag gives one summed row. Rows after :DO are left
    // out, and everything before :OD is counted as before.
    QString sql = QStringLiteral(
        "select UCET_MD || '', UCET_DAL || '', iif(DATUM < :OD, 1, 0), sum(CASTKA) from DENIK "
        "where DATUM + 0 <= :DO");
    // The filters are added only when given, matching journalSums, which binds STRED and ZAKAZKA
    // only then.
    if (!o.centre.isEmpty()) sql += QStringLiteral(" and STRED = :STRED");
    if (!o.job.isEmpty()) sql += QStringLiteral(" and ZAKAZKA = :ZAKAZKA");
    return sql + QStringLiteral(" group by 1, 2, 3");
}

TrialBalance::TrialBalance(db::Database& firm, Status status)
    : db_(firm), status_(std::move(status)) {}

QList<TrialBalanceLine> TrialBalance::compute(db::Database& firm, db::Transaction& tx,
                                              const TrialBalanceOptions& options) {
    const QList<Account> accounts = chart(firm, tx);
    // Keyed by account ID so forPrefix can add opening balances by prefix, the same way as the
    // journal maps.
    QMap<QString, std::pair<Decimal, Decimal>> opening;
    for (const Account& a : accounts) {
        auto& o = opening[a.id];
        o.first += a.pocMd;
        o.second += a.pocDal;
    }
    QMap<QString, SideSums> debit, credit;
    journalSums(firm, tx, options, debit, credit);
    return linesOf(accounts, options.analytic, [&](const QString& prefix) {
        AccountTurnover t;
        // These prefixes get an all-zero turnover, which report then leaves out.
        if (LedgerRules::hasNoTurnover(prefix)) return t;
        // The chart's openings and the journal's opening entries both feed the POC columns.
        forPrefix(opening, prefix, [&](const std::pair<Decimal, Decimal>& o) {
            t.pocMd += o.first;
            t.pocDal += o.second;
        });
        forPrefix(debit, prefix, [&](const SideSums& s) {
            t.pocMd += s.opening;
            t.predMd += s.before;
            t.obratMd += s.period;
        });
        forPrefix(credit, prefix, [&](const SideSums& s) {
            t.pocDal += s.opening;
            t.predDal += s.before;
            t.obratDal += s.period;
        });
        return t;
    });
}

QList<TrialBalanceLine> TrialBalance::computeAccountByAccount(db::Database& firm,
                                                              db::Transaction& tx,
                                                              const TrialBalanceOptions& options) {
    LedgerRoutines routines(firm, tx);
    return linesOf(chart(firm, tx), options.analytic, [&](const QString& prefix) {
        AccountTurnover t;
        // Each prefix, synthetic or analytic, is handed with the period, job and centre to
        // Obrat_uctu, which fills t.
        routines.Obrat_uctu(prefix, options.from, options.to, options.job, options.centre, true,
                            t);
        return t;
    });
}

AccountTurnover TrialBalance::totals(const QList<TrialBalanceLine>& lines) {
    AccountTurnover sum;
    for (const TrialBalanceLine& l : lines)
        if (l.synthetic) sum += l.t;
    return sum;
}

QStringList TrialBalance::report(const QList<TrialBalanceLine>& lines,
                                 const TrialBalanceOptions& o, const QString& firmName,
                                 const QDateTime& created) {
    const QString date = QStringLiteral("dd.MM.yyyy");
    QStringList out{QStringLiteral("Obratová předvaha - DENIK"),
                    QString(),
                    QStringLiteral("Firma     : ") + firmName,
                    QStringLiteral("Vytvořeno : ") + created.toString(QStringLiteral("d.M.yyyy H:mm:ss")),
                    QStringLiteral("Období    : ") + o.from.toString(date) + QStringLiteral(" - ") +
                        o.to.toString(date),
                    QStringLiteral("Analytika : ") +
                        (o.analytic ? QStringLiteral("ANO") : QStringLiteral("NE")),
                    QStringLiteral("Středisko : ") + o.centre,
                    QStringLiteral("Zakázka   : ") + o.job,
                    QString()};
    if (o.analytic)
        out << QStringLiteral(
            "Účet      Název                       Počáteční stav ---------------->  Obrat před   --------------->  Obraty --------------------->  Koncový zůstatek")
            << QStringLiteral(
                "                                                     MD            DAL              MD            DAL              MD            DAL");
    else
        out << QStringLiteral(
            "Úč  Název                       Počáteční stav ---------------->  Obrat před   --------------->  Obraty --------------------->   Koncový zůstatek")
            << QStringLiteral(
                "                                               MD            DAL              MD            DAL              MD            DAL");
    // Matches the widths of the two heading variants above.
    const QString dashes(o.analytic ? 150 : 145, u'-');
    out << dashes;
    for (const TrialBalanceLine& l : lines) {
        // All-zero lines are left out of the listing, while the totals still come from every line.
        if (l.t.isZero()) continue;
        const QString account = !o.analytic ? l.account
                                : l.synthetic ? l.account + QString(5, u' ')
                                              : l.account;
        // The account column is 8 wide in analytic mode and 3 otherwise, and names are cut to 30
        // characters.
        out << account.leftJustified(o.analytic ? 8 : 3, u' ') + u' ' +
                   l.name.left(30).leftJustified(30, u' ') + QStringLiteral("  ") +
                   sixColumns(l.t) + QStringLiteral("  ") + money(l.t.balance(), 16) +
                   QStringLiteral("  ");
    }
    const AccountTurnover sum = totals(lines);
    // The label width equals the account, name and separators: 8 + 1 + 30 + 2 = 41, or 3 + 1 + 30
    // + 2 = 36, so the sums line up under the columns.
    out << dashes
        << QStringLiteral("SOUČET").leftJustified(o.analytic ? 41 : 36, u' ') + sixColumns(sum) +
               QStringLiteral("  ") + money(sum.balance(), 16)
        << dashes;
    return out;
}

QList<TrialBalanceLine> TrialBalance::fill(db::Transaction& tx, const TrialBalanceOptions& options) {
    db::Query clear(db_, tx);
    // Every account's columns are cleared first, so an account missing from the lines keeps zeros
    // and not older figures.
    clear.setSql(QStringLiteral(
        "update OSNOVA set OBRAT_MD = 0, OBRAT_DAL = 0, PRED_MD = 0, PRED_DAL = 0, "
        "POC1_MD = 0, POC1_DAL = 0, KONC_ZUSTATEK = 0"));
    clear.execute();
    if (status_) status_(QStringLiteral("Obratová předvaha - Otevírání DENIK - účetní obraty MD"));
    QList<TrialBalanceLine> lines = compute(db_, tx, options);
    // In synthetic-only mode nothing is written back, so OSNOVA is left with the cleared zeros.
    if (!options.analytic) return lines;
    db::Query write(db_, tx);
    write.setSql(QStringLiteral(
        "update OSNOVA set POC1_MD = :PM, POC1_DAL = :PD, PRED_MD = :RM, PRED_DAL = :RD, "
        "OBRAT_MD = :OM, OBRAT_DAL = :OD, KONC_ZUSTATEK = :K where ID = :ID"));
    for (const TrialBalanceLine& l : lines) {
        // Only analytic lines carry a full account ID that matches an OSNOVA row.
        if (l.synthetic) continue;
        write.setParams({{QStringLiteral("PM"), l.t.pocMd},
                         {QStringLiteral("PD"), l.t.pocDal},
                         {QStringLiteral("RM"), l.t.predMd},
                         {QStringLiteral("RD"), l.t.predDal},
                         {QStringLiteral("OM"), l.t.obratMd},
                         {QStringLiteral("OD"), l.t.obratDal},
                         {QStringLiteral("K"), l.t.balance()},
                         {QStringLiteral("ID"), l.account}});
        write.execute();
    }
    return lines;
}

TrialBalanceResult TrialBalance::Obratova_predvaha(const TrialBalanceOptions& options,
                                                   const QString& firmName,
                                                   const QString& dumpDir) {
    const auto status = [this](const QString& text) {
        if (status_) status_(text);
    };
    TrialBalanceResult r;
    // One transaction covers the clearing, the computing and the write-back, and the report text
    // is built before the commit.
    db::Transaction tx(db_);
    try {
        tx.start();
        status(QStringLiteral("Obratová předvaha - start"));
        r.lines = fill(tx, options);
        r.totals = totals(r.lines);
        r.report = report(r.lines, options, firmName, QDateTime::currentDateTime());
        tx.commit();
        r.ok = true;
    } catch (const db::Error& e) {
        // On a database error nothing is kept: the lines are cleared, the status is reset and no
        // file is saved.
        if (tx.isActive()) tx.rollback();
        r.error = e.message();
        r.lines.clear();
        status(QString());
        return r;
    }
    // Saved after the commit and outside the try, so the file is written only when the database
    // work succeeded.
    r.file = SaveLedgerReport(dumpDir, reportFileName(), r.report);
    status(QString());
    return r;
}
