/*
 * Builds the text of the financial closing and of the costs-and-revenues report from the chart of
 * accounts, after a trial balance has filled its working columns. report runs one database
 * transaction: it fills the trial balance, reads OSNOVA in ID order, lets a caller-supplied writer
 * append lines, commits, and only then saves the lines as a file. The closing's writer runs
 * Hospodarsky_vysledek for the total result first. That pass rewrites the result account in its
 * own list, which storeResult writes back before the partial results it was asked for are
 * appended. Fixed-width helpers keep the amounts in aligned columns.
 */
#include "books_double/FinancialClosing.h"

#include <algorithm>
#include <utility>

#include "books_double/LedgerReportFile.h"
#include "books_double/LedgerRules.h"
#include "books_double/TrialBalance.h"
#include "core/text/Strings.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// 85 dashes, one wider than the 84-character sum and result lines.
const QString kDashes(85, u'-');
const QString kDate = QStringLiteral("dd.MM.yyyy");

// The name is padded to 55 characters but never cut, so a longer name pushes its amount to the
// right.
QString accountLine(const ClosingAccount& a, Decimal value) {
    return a.id + u' ' + a.name.leftJustified(55, u' ') + QStringLiteral("  ") +
           LedgerRules::amountText(value).rightJustified(18, u' ');
}

QString yesNo(bool yes) { return yes ? QStringLiteral("Ano") : QStringLiteral("Ne"); }

QString sumLine(Decimal sum) {
    return QStringLiteral("SOUČET    ") + LedgerRules::amountText(sum).rightJustified(74, u' ');
}

// Report head: title, blank line, firm, creation time, period with both dates as dd.MM.yyyy, blank
// line.
QStringList head(const QString& title, const QString& firmName, const QDateTime& created,
                 const QDate& from, const QDate& to) {
    return {title,
            QString(),
            QStringLiteral("Firma     : ") + firmName,
            QStringLiteral("Vytvořeno : ") + created.toString(QStringLiteral("d.M.yyyy H:mm:ss")),
            QStringLiteral("Období    : ") + from.toString(kDate) + QStringLiteral(" - ") +
                to.toString(kDate),
            QString()};
}

// The accounts that `takes` with their values, written under a title and summed.
template <typename Takes, typename Value>
Decimal accountBlock(const QString& title, const QList<ClosingAccount>& accounts, Takes&& takes,
                     Value&& value, QStringList& lines) {
    lines << title << kDashes;
    Decimal sum;
    for (const ClosingAccount& a : accounts) {
        // Every account that `takes` adds to the sum, but only nonzero values get a line, so a
        // block can show a sum with nothing listed above it.
        if (!takes(a)) continue;
        const Decimal v = value(a);
        sum += v;
        if (!v.isZero()) lines << accountLine(a, v);
    }
    lines << kDashes << sumLine(sum);
    return sum;
}

}  // namespace

FinancialClosing::FinancialClosing(db::Database& firm, QString firmName)
    : db_(firm), firmName_(std::move(firmName)) {}

// The kind is chosen by the ID's first two digits: 50–55 and 60–65 are operating, 56, 57, 66 and
// 67 financial, 58 and 68 extraordinary. For example "562.100" gives 56 and is financial.
bool FinancialClosing::inKind(const QString& id, Kind kind) {
    if (kind == Kind::Total) return true;
    bool ok = false;
    const int n = id.left(2).toInt(&ok);
    // Both leading characters must be digits, so a sign or letter in front keeps an account out of
    // every partial kind even when toInt reads a number.
    if (!ok || id.size() < 2 || !id.at(0).isDigit() || !id.at(1).isDigit()) return false;
    switch (kind) {
    case Kind::Operating: return (n >= 50 && n <= 55) || (n >= 60 && n <= 65);
    case Kind::Financial: return n == 56 || n == 57 || n == 66 || n == 67;
    case Kind::Extraordinary: return n == 58 || n == 68;
    case Kind::Total: break;
    }
    return true;
}

Decimal FinancialClosing::lineValue(const ClosingAccount& a, bool openings, bool before,
                                    bool period) {
    // Each selected part adds debit minus credit, then TYP 'V' and 'P' are negated so credit
    // balances print positive. Example: TYP 'V' with only obratMd 20 and obratDal 500, period on,
    // gives 20 − 500 = −480, returned as 480.
    Decimal v;
    if (openings) v += a.poc1Md - a.poc1Dal;
    if (before) v += a.predMd - a.predDal;
    if (period) v += a.obratMd - a.obratDal;
    return a.typ == u"V" || a.typ == u"P" ? -v : v;
}

Decimal FinancialClosing::Hospodarsky_vysledek(const ClosingOptions& o, Kind kind,
                                               QList<ClosingAccount>& accounts,
                                               QStringList& lines, const QDateTime& created) const {
    // The total kind writes the head, the three options echoed as Ano/Ne and the profit-and-loss
    // heading; each partial kind writes only its own heading.
    QString title;
    switch (kind) {
    case Kind::Total:
        lines << head(QStringLiteral("Finanční uzávěrka - DENIK"), firmName_, created, o.from, o.to);
        lines << QStringLiteral("Počáteční stavy     : ") + yesNo(o.openings)
              << QStringLiteral("Obraty před obdobím : ") + yesNo(o.before)
              << QStringLiteral("Obraty v období     : ") + yesNo(o.period) << QString()
              << QStringLiteral("*** VÝSLEDOVKA") << QString();
        title = QStringLiteral("HOSPODÁŘSKÝ VÝSLEDEK");
        break;
    case Kind::Operating:
        lines << QStringLiteral("Provozní hospodářský výsledek") << QString();
        title = QStringLiteral("PROVOZNÍ HOSPODÁŘSKÝ VÝSLEDEK");
        break;
    case Kind::Financial:
        lines << QStringLiteral("Finanční hospodářský výsledek") << QString();
        title = QStringLiteral("FINANČNÍ HOSPODÁŘSKÝ VÝSLEDEK");
        break;
    case Kind::Extraordinary:
        lines << QStringLiteral("Mimořádný hospodářský výsledek") << QString();
        title = QStringLiteral("MIMOŘÁDNÝ HOSPODÁŘSKÝ VÝSLEDEK");
        break;
    }
    const auto value = [&](const ClosingAccount& a) {
        return lineValue(a, o.openings, o.before, o.period);
    };
    const auto ofType = [](const QString& typ, Kind k) {
        return [typ, k](const ClosingAccount& a) { return a.typ == typ && inKind(a.id, k); };
    };
    const Decimal costs = accountBlock(QStringLiteral("NÁKLADY"), accounts,
                                       ofType(QStringLiteral("N"), kind), value, lines);
    lines << QString();
    const Decimal revenues = accountBlock(QStringLiteral("VÝNOSY"), accounts,
                                          ofType(QStringLiteral("V"), kind), value, lines);
    // Example: revenues 1000 and costs 600 give 400 on the result line; a loss comes out negative.
    const Decimal result = revenues - costs;
    lines << title.leftJustified(44, u' ') + LedgerRules::amountText(result).rightJustified(40, u' ');
    lines << QString() << QString();
    // Partial kinds stop here: they neither touch the result account nor print the balance sheet.
    if (kind != Kind::Total) return result;

    // The result on the profit-and-loss account, so the balance sheet's liabilities hold it.
    const QString resultAccount = LedgerRules::resultAccount();
    auto it = std::find_if(accounts.begin(), accounts.end(),
                           [&](const ClosingAccount& a) { return a.id == resultAccount; });
    // A missing result account is inserted at its place by ID, so the balance-sheet blocks still
    // run in ID order; lower_bound relies on the list being sorted by ID, as accounts() returns
    // it.
    if (it == accounts.end()) {
        ClosingAccount a;
        a.id = resultAccount;
        it = accounts.insert(std::lower_bound(accounts.begin(), accounts.end(), a,
                                              [](const ClosingAccount& x, const ClosingAccount& y) {
                                                  return x.id < y.id;
                                              }),
                             a);
    }
    // The result replaces any credit turnover the account had; its other columns stay as read.
    // With TYP now 'P', the later partial passes over the same list, which take only 'N' and 'V',
    // leave it out.
    it->name = QStringLiteral("Účet zisků a ztrát");
    it->typ = QStringLiteral("P");
    it->obratDal = result;

    lines << QStringLiteral("*** ROZVAHA") << QString();
    // Kind::Total makes inKind accept every account, so the balance sheet filters by TYP alone;
    // these sums are not used.
    accountBlock(QStringLiteral("AKTIVA"), accounts, ofType(QStringLiteral("A"), Kind::Total),
                 value, lines);
    lines << QString();
    accountBlock(QStringLiteral("PASIVA"), accounts, ofType(QStringLiteral("P"), Kind::Total),
                 value, lines);
    lines << QString() << QString();
    return result;
}

void FinancialClosing::Naklady_a_vynosy_v_obdobi(const QDate& from, const QDate& to,
                                                 const QList<ClosingAccount>& accounts,
                                                 QStringList& lines,
                                                 const QDateTime& created) const {
    lines << head(QStringLiteral("Náklady a výnosy v období - DENIK"), firmName_, created, from, to);
    // Unlike the closing, blocks here are chosen by the ID's first character ('5' costs, '6'
    // revenues), not by TYP.
    const auto startingWith = [](QChar first) {
        return [first](const ClosingAccount& a) { return a.id.startsWith(first); };
    };
    // The period's turnover on the account's own side.
    const auto turnover = [](const ClosingAccount& a) {
        // Example: TYP 'N' with obratMd 300 and obratDal 20 gives 280. A TYP other than N, A, V or
        // P gives zero: it adds nothing and prints no line.
        if (a.typ == u"N" || a.typ == u"A") return a.obratMd - a.obratDal;
        if (a.typ == u"V" || a.typ == u"P") return a.obratDal - a.obratMd;
        return Decimal();
    };
    const Decimal costs =
        accountBlock(QStringLiteral("NÁKLADY"), accounts, startingWith(u'5'), turnover, lines);
    lines << QString();
    const Decimal revenues =
        accountBlock(QStringLiteral("VÝNOSY"), accounts, startingWith(u'6'), turnover, lines);
    lines << QString();
    lines << QStringLiteral("VÝNOSY - NÁKLADY").leftJustified(44, u' ') +
                 LedgerRules::amountText(revenues - costs).rightJustified(40, u' ')
          << QString();
}

// Runs in the caller's transaction, so it sees the working columns that TrialBalance::fill just
// wrote; text columns are trimmed.
QList<ClosingAccount> FinancialClosing::accounts(db::Transaction& tx) const {
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("select ID, NAZEV, TYP, POC1_MD, POC1_DAL, PRED_MD, PRED_DAL, "
                            "OBRAT_MD, OBRAT_DAL from OSNOVA order by ID"));
    q.execute();
    QList<ClosingAccount> out;
    while (q.next())
        out.append({q.value(0).trimmed(), q.value(1).trimmed(), q.value(2).trimmed(),
                    q.value(3).toDecimal(), q.value(4).toDecimal(), q.value(5).toDecimal(),
                    q.value(6).toDecimal(), q.value(7).toDecimal(), q.value(8).toDecimal()});
    q.close();
    return out;
}

void FinancialClosing::storeResult(db::Transaction& tx, const ClosingAccount& a) const {
    // Debit minus credit over all six columns. Example: all zero except obratDal 400 gives −400.
    const Decimal balance = a.poc1Md - a.poc1Dal + a.predMd - a.predDal + a.obratMd - a.obratDal;
    const std::initializer_list<std::pair<QString, db::Value>> params = {
        {QStringLiteral("ID"), a.id},
        {QStringLiteral("N"), a.name},
        {QStringLiteral("T"), a.typ},
        {QStringLiteral("OD"), a.obratDal},
        {QStringLiteral("K"), balance}};
    // An upsert in two statements. The update changes an existing row. The insert selects from the
    // one-row RDB$DATABASE table and adds the row, with zeroed opening and turnover columns, only
    // when no row has that ID. The same parameters are bound again for the second statement.
    db::Query q(db_, tx);
    q.setSql(QStringLiteral("update OSNOVA set NAZEV = :N, TYP = :T, OBRAT_DAL = :OD, "
                            "KONC_ZUSTATEK = :K where ID = :ID"));
    q.setParams(params);
    q.execute();
    q.setSql(QStringLiteral(
        "insert into OSNOVA (ID, NAZEV, TYP, POC_MD, POC_DAL, POC1_MD, POC1_DAL, PRED_MD, "
        "PRED_DAL, OBRAT_MD, OBRAT_DAL, KONC_ZUSTATEK) select :ID, :N, :T, 0, 0, 0, 0, 0, 0, 0, "
        ":OD, :K from RDB$DATABASE where not exists (select 1 from OSNOVA where ID = :ID)"));
    q.setParams(params);
    q.execute();
}

ClosingResult FinancialClosing::report(const TrialBalanceOptions& period, const QString& dumpDir,
                                       const QString& fileName,
                                       const std::function<void(db::Transaction&, const QList<ClosingAccount>&,
                                                                QStringList&)>& write) {
    ClosingResult r;
    // The fill, the read and anything the writer stores share this transaction and commit
    // together.
    db::Transaction tx(db_);
    try {
        tx.start();
        TrialBalanceOptions t = period;
        // Analytic accounts are included whatever the caller's options say.
        t.analytic = true;
        TrialBalance(db_).fill(tx, t);
        write(tx, accounts(tx), r.report);
        tx.commit();
        r.ok = true;
    } catch (const db::Error& e) {
        if (tx.isActive()) tx.rollback();
        r.error = e.message();
        r.report.clear();
        return r;
    }
    // The report is saved only after a successful commit; r.file takes what SaveLedgerReport
    // returns.
    r.file = SaveLedgerReport(dumpDir, fileName, r.report);
    return r;
}

ClosingResult FinancialClosing::Financni_uzaverka(const ClosingOptions& o, const QString& dumpDir) {
    // Only the period and cost centre come from the options; report adds the analytic flag.
    TrialBalanceOptions t;
    t.from = o.from;
    t.to = o.to;
    t.centre = o.centre;
    Decimal total;
    // The accounts are the run's own copy: the total result's pass writes into them.
    ClosingResult r = report(t, dumpDir, closingFileName(),
                             [&](db::Transaction& tx, QList<ClosingAccount> list, QStringList& lines) {
                                 // One timestamp for every section of the run.
                                 const QDateTime created = QDateTime::currentDateTime();
                                 total = Hospodarsky_vysledek(o, Kind::Total, list, lines, created);
                                 // The result account is written back from the copy the total pass
                                 // changed, before any partial pass runs.
                                 for (const ClosingAccount& a : list)
                                     if (a.id == LedgerRules::resultAccount()) storeResult(tx, a);
                                 if (o.operating) Hospodarsky_vysledek(o, Kind::Operating, list, lines, created);
                                 if (o.financial) Hospodarsky_vysledek(o, Kind::Financial, list, lines, created);
                                 if (o.extraordinary)
                                     Hospodarsky_vysledek(o, Kind::Extraordinary, list, lines, created);
                             });
    // The total is reported only for a committed run.
    if (r.ok) r.result = total;
    return r;
}

ClosingResult FinancialClosing::Naklady_a_vynosy(const QDate& from, const QDate& to,
                                                 const QString& dumpDir) {
    TrialBalanceOptions t;
    t.from = from;
    t.to = to;
    return report(t, dumpDir, costsFileName(),
                  [&](db::Transaction&, const QList<ClosingAccount>& list, QStringList& lines) {
                      Naklady_a_vynosy_v_obdobi(from, to, list, lines, QDateTime::currentDateTime());
                  });
}
