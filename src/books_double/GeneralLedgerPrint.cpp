/*
 * Prints account turnover ledgers as lines passed to a Sink. Each account gets a head, its period
 * journal rows with the amount in the debit or credit column and the counter-account, then the
 * opening, before-period and period totals and the closing balance. Accounts are grouped by
 * synthetic prefix: the caller's running totals and `remembered` prefix carry across calls, and a
 * change of prefix is what prints the previous group's total. Tisk_obratu_uctu1 queries the chart
 * and the journal one account at a time. complete instead reads the chart and the before-period
 * sums once and streams the period journal through two cursors ordered by account, one per side.
 * Both paths finish through accountBlock, writeRows and closeBlock, so the layout is the same.
 */
#include "books_double/GeneralLedgerPrint.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <tuple>

#include "books_double/LedgerRules.h"
#include "core/files/SafeFileName.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

struct GeneralLedgerPrint::Row {
    QDate datum;
    bool datumNull = true;
    QString cislo;
    bool cisloNull = true;
    QString popis, stred, md, dal, symbol, zakazka;
    Decimal castka;
    qint64 aic = 0;
    // The order of the journal's rows within an account: date, number, AIC (nulls first).
    auto key() const { return std::make_tuple(!datumNull, datum, !cisloNull, cislo, aic); }
};

// found stays false until the account's chart row is read; pocMd and pocDal are the chart's
// opening columns.
struct GeneralLedgerPrint::Account {
    QString id, nazev;
    bool found = false;
    Decimal pocMd, pocDal;
};

namespace {

// A journal row whose other side starts with this prefix counts in the opening state, not in the
// turnover.
const QString kOpening = QStringLiteral("701.");
// readRow and SideStream depend on this order: index 5 is UCET_MD and index 6 is UCET_DAL.
const QString kColumns = QStringLiteral(
    "DATUM, CISLO_DOKLADU, POPIS, STRED, CASTKA, UCET_MD, UCET_DAL, SYMBOL, ZAKAZKA, AIC");
const QString kLedgerDate = QStringLiteral("d.M.yyyy");

// A journal row read in the order of kColumns.
template <class RowT>
RowT readRow(const db::Query& q) {
    // Only the date is skipped when null; the number's text is read either way, with its null flag
    // kept for ordering.
    RowT r;
    r.datumNull = q.isNull(0);
    if (!r.datumNull) r.datum = q.value(0).toDate();
    r.cisloNull = q.isNull(1);
    r.cislo = q.value(1).toString();
    r.popis = q.value(2).toString();
    r.stred = q.value(3).toString();
    r.castka = q.value(4).toDecimal();
    r.md = q.value(5).toString();
    r.dal = q.value(6).toString();
    r.symbol = q.value(7).toString();
    r.zakazka = q.value(8).toString();
    r.aic = q.value(9).toInt();
    return r;
}

}  // namespace

// True only when all six columns are zero; syntheticTotal and closeBlock use this to shorten their
// output.
bool LedgerTotals::isZero() const {
    return pocMd.isZero() && pocDal.isZero() && predMd.isZero() && predDal.isZero() &&
           obdMd.isZero() && obdDal.isZero();
}

LedgerTotals& LedgerTotals::operator+=(const LedgerTotals& o) {
    pocMd += o.pocMd;
    pocDal += o.pocDal;
    predMd += o.predMd;
    predDal += o.predDal;
    obdMd += o.obdMd;
    obdDal += o.obdDal;
    return *this;
}

GeneralLedgerPrint::GeneralLedgerPrint(db::Database& firm, db::Transaction& tx) : db_(firm), tx_(tx) {}

QString GeneralLedgerPrint::fixed(const Decimal& v) {
    return LedgerRules::amountText(v).rightJustified(kAmountWidth, u' ');
}

// A null pointer leaves a blank column of the same width, so the 71-character label and both
// amount columns stay aligned.
QString GeneralLedgerPrint::summaryLine(const QString& label, const Decimal* md, const Decimal* dal) {
    return label.leftJustified(71, u' ') + (md ? fixed(*md) : QString(kAmountWidth, u' ')) + u' ' +
           (dal ? fixed(*dal) : QString(kAmountWidth, u' '));
}

// A positive balance goes under MD; zero or negative goes under DAL as its absolute value.
// Example: −250 prints 250 under DAL, and 0 prints under DAL.
QString GeneralLedgerPrint::balanceLine(const Decimal& balance) {
    const Decimal b = balance.abs();
    return balance > Decimal() ? summaryLine(QStringLiteral("Koncový zůstatek"), &b, nullptr)
                               : summaryLine(QStringLiteral("Koncový zůstatek"), nullptr, &b);
}

QString GeneralLedgerPrint::columnHead() {
    return QStringLiteral(
        "     Datum Doklad         Popis                                    Stř.           MD    "
        "       DAL Symbol        Zakázka  Protiúčet");
}

namespace {

// An account ID as a file name: digits and "." as they are, anything else made safe.
QString fileId(const QString& account) {
    // Static, so the pattern is built once. Example: "311.100" is used unchanged; an ID with any
    // other character goes through SafeFileName::replaced.
    static const QRegularExpression digits(QStringLiteral("^[0-9.]+$"));
    return digits.match(account).hasMatch() ? account : SafeFileName::replaced(account);
}

}  // namespace

QString GeneralLedgerPrint::analyticFile(const QString& account) {
    return QStringLiteral("Obraty účtu %1.txt").arg(fileId(account));
}

QString GeneralLedgerPrint::syntheticFile(const QString& account) {
    return QStringLiteral("Obraty účtu S %1.txt").arg(fileId(account));
}

// Date right-aligned in 10 (blank when null), number in 15, description cut to 40, centre in 3.
// Each side is tested with contains, and the counter-account is the other side. When both sides
// contain the account, both columns are filled and the counter ends up as the debit side, assigned
// last.
QString GeneralLedgerPrint::rowLine(const Row& r, const QString& account) {
    QString counter;
    QString line =
        (r.datumNull ? QString() : r.datum.toString(kLedgerDate)).rightJustified(10, u' ') + u' ' +
        r.cislo.leftJustified(15, u' ') + r.popis.left(40).leftJustified(40, u' ') + u' ' +
        r.stred.leftJustified(3, u' ') + u' ';
    if (r.md.contains(account)) {
        line += fixed(r.castka) + u' ';
        counter = r.dal;
    } else {
        line += QString(kAmountWidth + 1, u' ');
    }
    if (r.dal.contains(account)) {
        line += fixed(r.castka) + u' ';
        counter = r.md;
    } else {
        line += QString(kAmountWidth + 1, u' ');
    }
    return line + r.symbol.leftJustified(12, u' ') + u' ' + r.zakazka.leftJustified(10, u' ') + u' ' +
           counter.leftJustified(10, u' ');
}

// Zero totals collapse into one "0/0" line; otherwise a column head, a rule and the total lines
// follow, and the totals are reset for the next group. The row of 35 '#' always closes the group.
void GeneralLedgerPrint::syntheticTotal(const Sink& out, LedgerTotals& t) {
    if (t.isZero()) {
        out(QStringLiteral("CELKEM SYNTETICKÝ ÚČET     0/0"));
    } else {
        out(QString());
        out(QStringLiteral("CELKEM SYNTETICKÝ ÚČET").leftJustified(71, u' ') +
            QStringLiteral("MD").rightJustified(kAmountWidth, u' ') + u' ' +
            QStringLiteral("DAL").rightJustified(kAmountWidth, u' '));
        out(rule());
        totalLines(t, out);
        t = LedgerTotals();
    }
    out(QString());
    out(QString(35, u'#'));
    out(QString());
}

void GeneralLedgerPrint::totalLines(const LedgerTotals& t, const Sink& out) {
    out(summaryLine(QStringLiteral("Počáteční stav"), &t.pocMd, &t.pocDal));
    out(summaryLine(QStringLiteral("Obraty před obdobím"), &t.predMd, &t.predDal));
    out(summaryLine(QStringLiteral("Obraty v období"), &t.obdMd, &t.obdDal));
    out(rule());
    out(balanceLine(t.balance()));
}

// With printed rows, their head already labelled the columns, so only a rule comes before the
// totals. Without rows the "NEMÁ OBRATY" line is printed, and nothing more when every total is
// zero; otherwise a column head of its own follows.
void GeneralLedgerPrint::closeBlock(const Account& a, bool anyLine, const LedgerTotals& t,
                                    const Sink& out) {
    if (anyLine) {
        out(rule());
    } else {
        out(QStringLiteral("Účet %1 %2  NEMÁ OBRATY").arg(a.id, a.nazev));
        if (t.isZero()) return;
        out(QString(71, u' ') + QStringLiteral("MD").rightJustified(kAmountWidth, u' ') + u' ' +
            QStringLiteral("DAL").rightJustified(kAmountWidth, u' '));
        out(rule());
    }
    totalLines(t, out);
}

namespace {

// Printed for an account absent from the chart; that account gets no block and adds nothing to its
// group's totals.
QString notFound(const QString& account) {
    return QStringLiteral("POZOR!  v osnově nebyl nalezen účet číslo %1  CHYBA UCTO2:Tisk_obratu_uctu1")
        .arg(account);
}

}  // namespace

// The rows of one account in the period, each with its side; the block around them.
namespace {

template <class RowT, class Next, class Begin>
bool writeRows(const QString& account, LedgerTotals& t, Next next, Begin begin,
               const std::function<void(const RowT&)>& line) {
    // Rows whose other side starts with kOpening go to the opening columns and are neither printed
    // nor counted as period turnover. begin runs once, just before the first printed row, so an
    // account with only such rows gets no head. Returns whether any row was printed.
    bool any = false;
    RowT r;
    bool debit = false;
    while (next(r, debit)) {
        if (debit) {
            if (r.dal.startsWith(kOpening)) {
                t.pocMd += r.castka;
                continue;
            }
            t.obdMd += r.castka;
        } else {
            if (r.md.startsWith(kOpening)) {
                t.pocDal += r.castka;
                continue;
            }
            t.obdDal += r.castka;
        }
        if (!any) begin();
        any = true;
        line(r);
    }
    (void)account;
    return any;
}

}  // namespace

void GeneralLedgerPrint::Tisk_obratu_uctu1(const QString& account, const QDate& from,
                                           const QDate& to, const Sink& out,
                                           LedgerTotals& synthetic, QString& remembered) {
    // The group check comes first: a new prefix prints the previous group's total unless nothing
    // was remembered yet. Prefix "000" returns only after this check, so it still closes the
    // previous group.
    const QString syn = LedgerRules::synthetic(account);
    if (syn != remembered) {
        if (!remembered.isEmpty()) syntheticTotal(out, synthetic);
        remembered = syn;
    }
    if (syn == QLatin1String("000")) return;
    Account a;
    a.id = account;
    {
        // Exact ID match, in its own scope so the query is gone before the journal is read.
        db::Query q(db_, tx_);
        q.setSql(QStringLiteral("select NAZEV, POC_MD, POC_DAL from OSNOVA where ID = :ID"));
        q.setParam(QStringLiteral("ID"), account);
        q.execute();
        if (q.next()) {
            a.found = true;
            a.nazev = q.value(0).trimmed();
            a.pocMd = q.value(1).toDecimal();
            a.pocDal = q.value(2).toDecimal();
        }
    }
    if (!a.found) {
        out(notFound(account));
        return;
    }
    LedgerTotals t;
    t.pocMd = a.pocMd;
    t.pocDal = a.pocDal;
    const auto read = [](const db::Query& q) { return readRow<Row>(q); };
    // Before the period: summed here, row by row.
    {
        db::Query q(db_, tx_);
        q.setSql(QStringLiteral("select ") + kColumns +
                 QStringLiteral(" from DENIK where DATUM < :OD and (UCET_MD starting with :A or "
                                "UCET_DAL starting with :A) order by DATUM, CISLO_DOKLADU, AIC"));
        q.setParams({{QStringLiteral("OD"), from}, {QStringLiteral("A"), account}});
        q.execute();
        while (q.next()) {
            const Row r = read(q);
            // Journal accounts match by prefix, so a shorter ID gathers its sub-accounts' rows,
            // and a row can count on both sides. Example: a debit of 100 against 701.000 goes to
            // pocMd; a debit of 50 against any other account goes to predMd.
            if (r.md.startsWith(account)) (r.dal.startsWith(kOpening) ? t.pocMd : t.predMd) += r.castka;
            if (r.dal.startsWith(account)) (r.md.startsWith(kOpening) ? t.pocDal : t.predDal) += r.castka;
        }
    }
    // Stays open while next pulls rows from it, until accountBlock returns.
    db::Query q(db_, tx_);
    q.setSql(QStringLiteral("select ") + kColumns +
             QStringLiteral(" from DENIK where DATUM >= :OD and DATUM <= :DO and (UCET_MD starting "
                            "with :A or UCET_DAL starting with :A) order by DATUM, CISLO_DOKLADU, AIC"));
    q.setParams({{QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}, {QStringLiteral("A"), account}});
    q.execute();
    // A row on both sides gives its debit line, then its credit line.
    std::optional<Row> pendingCredit;
    // A row on both sides is returned as debit and kept in pendingCredit; the next call returns
    // the same row as credit before reading on.
    auto next = [&](Row& r, bool& debit) {
        if (pendingCredit) {
            r = *pendingCredit;
            pendingCredit.reset();
            debit = false;
            return true;
        }
        while (q.next()) {
            r = read(q);
            const bool md = r.md.startsWith(account), dal = r.dal.startsWith(account);
            if (md && dal) pendingCredit = r;
            if (md || dal) {
                debit = md;
                return true;
            }
        }
        return false;
    };
    accountBlock(a, account, t, next, out, synthetic);
}

// The block's totals, including its opening rows, are added to `sum` after it closes; this is how
// group totals build up.
void GeneralLedgerPrint::accountBlock(const Account& a, const QString& account, LedgerTotals& t,
                                      const std::function<bool(Row&, bool&)>& next, const Sink& out,
                                      LedgerTotals& sum) {
    const bool any = writeRows<Row>(
        account, t, next,
        [&] {
            out(QStringLiteral("Obraty účtu %1 %2").arg(account, a.nazev));
            out(QString());
            out(columnHead());
            out(rule());
        },
        [&](const Row& r) { out(rowLine(r, account)); });
    closeBlock(a, any, t, out);
    sum += t;
    out(QString());
}

void GeneralLedgerPrint::head(const QString& title, const QString& firm, const QDate& from,
                              const QDate& to, int emptyLines, const Sink& out) {
    out(title);
    out(QStringLiteral("Firma ") + firm);
    out(QStringLiteral("Obraty OD %1 DO %2")
            .arg(from.toString(kLedgerDate), to.toString(kLedgerDate)));
    // emptyLines blank lines follow the period line: 1 for single-account prints, 2 for the
    // complete ledger.
    for (int i = 0; i < emptyLines; ++i) out(QString());
}

void GeneralLedgerPrint::analytic(const QString& account, const QDate& from, const QDate& to,
                                  const QString& firm, const Sink& out) {
    // Fresh totals and an empty prefix, so this single call never prints a group total.
    head(QStringLiteral("Obrat analytického účtu ") + account, firm, from, to, 1, out);
    LedgerTotals totals;
    QString remembered;
    Tisk_obratu_uctu1(account, from, to, out, totals, remembered);
}

void GeneralLedgerPrint::synthetic(const QString& account, const QStringList& listAccounts,
                                   const QDate& from, const QDate& to, const QString& firm,
                                   const Sink& out) {
    const QString syn = LedgerRules::synthetic(account);
    head(QStringLiteral("Obraty syntetického účtu ") + syn, firm, from, to, 1, out);
    LedgerTotals totals;
    QString remembered;
    // Only listed accounts starting with the synthetic prefix are printed.
    for (const QString& a : listAccounts)
        if (a.startsWith(syn)) Tisk_obratu_uctu1(a, from, to, out, totals, remembered);
    // This last call, for LedgerRules::missingAccount() from January 1 of the start year, is the
    // only later call left that can print the group's total through a prefix change.
    Tisk_obratu_uctu1(LedgerRules::missingAccount(), QDate(from.year(), 1, 1), to, out, totals,
                      remembered);
}

void GeneralLedgerPrint::completeByAccount(const QStringList& accounts, const QDate& from,
                                           const QDate& to, const QString& firm, const Sink& out) {
    head(QStringLiteral("KOMPLETNÍ HLAVNÍ KNIHA "), firm, from, to, 2, out);
    LedgerTotals totals;
    QString remembered;
    for (const QString& a : accounts) {
        // Shows the prefix remembered from the previous account, empty before the first one.
        out(QStringLiteral(">>>>>   účet ") + remembered);
        Tisk_obratu_uctu1(a, from, to, out, totals, remembered);
    }
    Tisk_obratu_uctu1(LedgerRules::missingAccount(), QDate(from.year(), 1, 1), to, out, totals,
                      remembered);
}

QStringList GeneralLedgerPrint::ledgerAccounts(bool withJournalOnly) {
    QStringList accounts;
    db::Query q(db_, tx_);
    // With the flag: chart IDs plus journal accounts, on either side, that are not in the chart;
    // union drops duplicates and the list is ordered by its one column. Without it: chart IDs
    // only.
    q.setSql(withJournalOnly
                 ? QStringLiteral(
                       "select ID from OSNOVA union select UCET_MD from DENIK D where UCET_MD is "
                       "not null and not exists (select 1 from OSNOVA O where O.ID = D.UCET_MD) "
                       "union select UCET_DAL from DENIK D where UCET_DAL is not null and not "
                       "exists (select 1 from OSNOVA O where O.ID = D.UCET_DAL) order by 1")
                 : QStringLiteral("select ID from OSNOVA order by ID"));
    q.execute();
    while (q.next()) accounts << q.value(0).toString();
    return accounts;
}

namespace {

// One side of the period, every row ordered by its account on that side, then date, number
// and AIC; read forward as the accounts come. Each row is decoded once, when it is first looked
// at; rows of accounts not printed are passed over on their key alone.
template <class RowT>
class SideStream {
public:
    SideStream(db::Database& d, db::Transaction& tx, const QString& side, const QDate& from,
               const QDate& to)
        : q_(d, tx) {
        // `side` is placed into the SQL text as a column name and also selects which column
        // becomes the key.
        q_.setSql(QStringLiteral("select ") + kColumns +
                  QStringLiteral(" from DENIK where DATUM >= :OD and DATUM <= :DO and %1 is not "
                                 "null order by %1, DATUM, CISLO_DOKLADU, AIC")
                      .arg(side));
        q_.setParams({{QStringLiteral("OD"), from}, {QStringLiteral("DO"), to}});
        q_.execute();
        debit_ = side == QLatin1String("UCET_MD");
        advance();
    }
    // The account's next row, or null when the account has no more; rows of accounts before
    // it are passed over.
    const RowT* peek(const QString& account) {
        while (has_ && key_ < account) advance();
        if (!has_ || key_ != account) return nullptr;
        // A row is decoded at most once, however often it is peeked.
        if (!decoded_) {
            row_ = readRow<RowT>(q_);
            decoded_ = true;
        }
        return &row_;
    }
    // The row peek gave, moved out; the stream goes on to the next one.
    RowT take() {
        // Valid only after peek returned non-null, because row_ holds the row that peek decoded.
        RowT r = std::move(row_);
        advance();
        return r;
    }

private:
    void advance() {
        has_ = q_.next();
        decoded_ = false;
        if (has_) key_ = q_.value(debit_ ? 5 : 6).toString();
    }
    db::Query q_;
    bool debit_ = true;
    bool has_ = false;
    bool decoded_ = false;
    QString key_;
    RowT row_;
};

}  // namespace

void GeneralLedgerPrint::complete(const QStringList& given, const QDate& from, const QDate& to,
                                  const QString& firm, const Sink& out) {
    QStringList accounts = given;
    // Sorted so both streams only ever move forward.
    std::sort(accounts.begin(), accounts.end());
    head(QStringLiteral("KOMPLETNÍ HLAVNÍ KNIHA "), firm, from, to, 2, out);

    // The chart's accounts with their openings, and the journal before the period by account
    // and side, split by whether the other side is the opening-balance account.
    QHash<QString, Account> chart;
    {
        db::Query q(db_, tx_);
        q.setSql(QStringLiteral("select ID, NAZEV, POC_MD, POC_DAL from OSNOVA"));
        q.execute();
        while (q.next()) {
            Account a;
            a.id = q.value(0).toString();
            a.nazev = q.value(1).trimmed();
            a.found = true;
            a.pocMd = q.value(2).toDecimal();
            a.pocDal = q.value(3).toDecimal();
            chart.insert(a.id, a);
        }
    }
    struct Before {
        // pred sums rows against ordinary accounts; poc sums rows whose other side starts with
        // '701.'.
        Decimal pred, poc;
    };
    QHash<QString, Before> beforeMd, beforeDal;
    {
        db::Query q(db_, tx_);
        // The first column gives the side (0 debit, 1 credit) and the third marks a '701.' counter
        // side. Example: before the period, X has a debit of 100 against 701.000 and one of 50
        // against another account, giving beforeMd[X] = {pred 50, poc 100}.
        q.setSql(QStringLiteral(
            "select 0, UCET_MD, case when UCET_DAL starting with '701.' then 1 else 0 end, "
            "sum(CASTKA) from DENIK where DATUM < :OD and UCET_MD is not null group by 2, 3 "
            "union all select 1, UCET_DAL, case when UCET_MD starting with '701.' then 1 else 0 "
            "end, sum(CASTKA) from DENIK where DATUM < :OD and UCET_DAL is not null group by 2, 3"));
        q.setParam(QStringLiteral("OD"), from);
        q.execute();
        while (q.next()) {
            Before& b = (q.value(0).toInt() == 0 ? beforeMd : beforeDal)[q.value(1).toString()];
            (q.value(2).toInt() == 1 ? b.poc : b.pred) += q.value(3).toDecimal();
        }
    }
    SideStream<Row> md(db_, tx_, QStringLiteral("UCET_MD"), from, to);
    SideStream<Row> dal(db_, tx_, QStringLiteral("UCET_DAL"), from, to);

    LedgerTotals totals;
    QString remembered;
    for (const QString& account : accounts) {
        out(QStringLiteral(">>>>>   účet ") + remembered);
        // Accounts outside the mask match by prefix: their blocks are read as such.
        if (!LedgerRules::fitsAccountMask(account)) {
            // Its rows stay in the streams and are passed over by later peeks.
            Tisk_obratu_uctu1(account, from, to, out, totals, remembered);
            continue;
        }
        const QString syn = LedgerRules::synthetic(account);
        if (syn != remembered) {
            if (!remembered.isEmpty()) syntheticTotal(out, totals);
            remembered = syn;
        }
        if (syn == QLatin1String("000")) continue;
        const auto found = chart.constFind(account);
        if (found == chart.constEnd()) {
            out(notFound(account));
            continue;
        }
        const Account& a = *found;
        LedgerTotals t;
        // QHash::value gives a default-constructed Before for accounts with no earlier rows. Chart
        // openings plus earlier rows against 701 give the opening state.
        t.pocMd = a.pocMd + beforeMd.value(account).poc;
        t.pocDal = a.pocDal + beforeDal.value(account).poc;
        t.predMd = beforeMd.value(account).pred;
        t.predDal = beforeDal.value(account).pred;
        // The two sides merged in the journal's order; a row on both sides debit first.
        auto next = [&](Row& r, bool& debit) {
            const Row* m = md.peek(account);
            const Row* d = dal.peek(account);
            if (!m && !d) return false;
            // A row on both sides sits in both streams under the same key, so <= takes its debit
            // copy first, matching Tisk_obratu_uctu1.
            debit = m && (!d || m->key() <= d->key());
            r = debit ? md.take() : dal.take();
            return true;
        };
        accountBlock(a, account, t, next, out, totals);
    }
    // As in synthetic, this final call can print the last group's total.
    Tisk_obratu_uctu1(LedgerRules::missingAccount(), QDate(from.year(), 1, 1), to, out, totals,
                      remembered);
}
