#include "documents/payments/DocumentPaymentState.h"

#include <QSet>

#include <utility>
#include <vector>

#include "core/startup/ProgramState.h"
#include "documents/DocumentKinds.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// A payment counter-account: neither an opening or closing account (70*) nor "no account".
QString counter(const char* column) {
    const QString c = QStringLiteral("coalesce(%1, '')").arg(QLatin1String(column));
    return QStringLiteral("(not (%1 starting with '70') and not (%1 starting with '000.'))").arg(c);
}

// A credit of the account against a counter-account adds, a debit against one subtracts.
QString settles(const char* account, bool credit) {
    return credit ? QStringLiteral("(UCET_DAL starting with '%1' and %2)")
                        .arg(QLatin1String(account), counter("UCET_MD"))
                  : QStringLiteral("(UCET_MD starting with '%1' and %2)")
                        .arg(QLatin1String(account), counter("UCET_DAL"));
}

QString doubleEntrySql() {
    const QString in311 = settles("311.", true), out311 = settles("311.", false);
    const QString in321 = settles("321.", true), out321 = settles("321.", false);
    const auto sum = [](const QString& when) {
        return QStringLiteral("sum(case when %1 then CASTKA else 0 end)").arg(when);
    };
    return QStringLiteral("select SYMBOL, %1 - %2 + %3 - %4, "
                          "max(case when %5 or %6 or %7 or %8 then DATUM end) "
                          "from DENIK where %FILTER% and CISLO_DOKLADU <> SYMBOL "
                          "and STRED = :STRED group by SYMBOL")
        .arg(sum(in311), sum(out311), sum(in321), sum(out321), in311, out311, in321, out321);
}

const QString kOwnCentre = QStringLiteral("(%1STRED = :STRED or coalesce(%1STRED, '') = '')");

}  // namespace

DocumentPaymentState::DocumentPaymentState(db::Database& firm, db::Transaction& tx, Books books)
    : firm_(firm), tx_(tx), books_(books) {}

DocumentPaymentState::Books DocumentPaymentState::firmBooks() {
    return Akt_program.jucto ? Books::SingleEntry : Books::DoubleEntry;
}

bool DocumentPaymentState::isComplete(const Decimal& paid, const Decimal& total) {
    return (paid - total).abs() < Decimal::fromRaw(10000);  // 0.01
}

bool DocumentPaymentState::turnsSign(const QString& kind) {
    const QString k = KindCode(kind);
    return k == QLatin1String("PFA") || k == QLatin1String("DVF");
}

QString DocumentPaymentState::symbol(const QString& kind, const QString& number) {
    return KindCode(kind) + u'-' + number;
}

void DocumentPaymentState::addSource(QHash<QString, Paid>& into, const QString& sql,
                                     const QString& stred, const QString& kind,
                                     const QString& number) {
    QString text = sql;
    const QString column = sql.contains(QLatin1String("%FILTER_P%"))   ? QStringLiteral("p.SYMBOL")
                           : sql.contains(QLatin1String("%FILTER_B%")) ? QStringLiteral("b.SYMBOL")
                                                                       : QStringLiteral("SYMBOL");
    const QString filter = number.isEmpty() ? column + QStringLiteral(" starting with :PREFIX")
                                            : column + QStringLiteral(" = :SYMBOL");
    text.replace(QLatin1String("%FILTER_P%"), filter)
        .replace(QLatin1String("%FILTER_B%"), filter)
        .replace(QLatin1String("%FILTER%"), filter);
    db::Query q(firm_, tx_);
    q.setSql(text);
    q.setParam(QStringLiteral("STRED"), stred);
    if (number.isEmpty())
        q.setParam(QStringLiteral("PREFIX"), KindCode(kind) + u'-');
    else
        q.setParam(QStringLiteral("SYMBOL"), symbol(kind, number));
    q.execute();
    const int prefix = KindCode(kind).size() + 1;
    const bool turn = turnsSign(kind);
    while (q.next()) {
        Paid& p = into[q.value(0).toString().mid(prefix)];
        const Decimal amount = q.isNull(1) ? Decimal() : q.value(1).toDecimal();
        p.amount += turn ? -amount : amount;
        const QDate date = q.value(2).toDate();
        // A settling row has a date (DENIK's is taken over its settling rows only).
        if (date.isValid() || !amount.isZero()) p.settled = true;
        if (date.isValid() && (!p.lastDate.isValid() || date > p.lastDate)) p.lastDate = date;
    }
}

QHash<QString, DocumentPaymentState::Paid> DocumentPaymentState::payments(const QString& stred,
                                                                          const QString& kind,
                                                                          const QString& number) {
    QHash<QString, Paid> paid;
    const bool single = books_ == Books::SingleEntry;
    const QString journal = single ? QStringLiteral("JDENIK") : QStringLiteral("DENIK");
    if (single)
        addSource(paid,
                  QStringLiteral("select SYMBOL, sum(coalesce(PRIJEM, 0) - coalesce(VYDEJ, 0)), "
                                 "max(DATUM) from JDENIK where %FILTER% and ") +
                      kOwnCentre.arg(QString()) + QStringLiteral(" group by SYMBOL"),
                  stred, kind, number);
    else
        addSource(paid, doubleEntrySql(), stred, kind, number);
    // What a carried document received in earlier years, in both kinds of books.
    addSource(paid,
              QStringLiteral("select SYMBOL, sum(coalesce(ZAKL0, 0) + coalesce(ZAKL5, 0) + "
                             "coalesce(ZAKL22, 0) + coalesce(DPH5, 0) + coalesce(DPH22, 0)), "
                             "max(DATUM) from ARCHIV_UHRAD where %FILTER% and ") +
                  kOwnCentre.arg(QString()) + QStringLiteral(" group by SYMBOL"),
              stred, kind, number);
    // Cash documents count until their journal document is there. A single-entry firm never
    // transfers them: its cash payments are the journal rows the user writes for them.
    if (!single)
        addSource(paid,
                  QStringLiteral("select p.SYMBOL, sum(coalesce(p.CASTKA, 0)), max(p.DATUM) from "
                                 "POKLADNA p where %FILTER_P% and p.STRED = :STRED and not exists "
                                 "(select 1 from DENIK j where j.CISLO_DOKLADU = 'P-' || "
                                 "p.ID_POKLADNA || '-' || p.RADA || p.CISLO_DOKLADU and j.DSTRED = "
                                 "p.STRED) group by p.SYMBOL"),
                  stred, kind, number);
    // Bank lines count until their "B-" journal document is there, in both kinds of books.
    addSource(paid,
              QStringLiteral("select b.SYMBOL, sum(coalesce(b.CASTKA, 0)), max(b.DATUM) "
                             "from BANKA b where %FILTER_B% and ") +
                  kOwnCentre.arg(QStringLiteral("b.")) +
                  QStringLiteral(" and not exists (select 1 from %1 j where j.CISLO_DOKLADU = "
                                 "'B-' || b.ID) group by b.SYMBOL")
                      .arg(journal),
              stred, kind, number);
    return paid;
}

DocumentPaymentState::Result DocumentPaymentState::update(const QString& stred,
                                                          const QString& kind,
                                                          const QString& number) {
    Result result;
    if (KindCode(kind) == QLatin1String("MAL")) return result;
    QHash<QString, Paid> paid = payments(stred, kind, number);

    struct Row {
        QString number;
        Decimal total, amount;
        QDate date;
        QString complete;
        bool amountNull;
    };
    std::vector<Row> rows;
    {
        db::Query q(firm_, tx_);
        q.setSql(QStringLiteral("select CISLO_DOKLADU, CELKEMKC, UHRAZENO_KC, UHRADA_DATUM, "
                                "KOMPLETNE_UHRAZENO from DOKLADY where STRED = :STRED and "
                                "DOKLAD_TYP = :KIND") +
                 (number.isEmpty() ? QString() : QStringLiteral(" and CISLO_DOKLADU = :CISLO")) +
                 QStringLiteral(" order by CISLO_DOKLADU"));
        q.setParam(QStringLiteral("STRED"), stred);
        q.setParam(QStringLiteral("KIND"), KindCode(kind));
        if (!number.isEmpty()) q.setParam(QStringLiteral("CISLO"), number);
        q.execute();
        while (q.next())
            rows.push_back({q.value(0).toString(), q.value(1).toDecimal(), q.value(2).toDecimal(),
                            q.value(3).toDate(), q.value(4).trimmed(), q.isNull(2)});
    }

    db::Query write(firm_, tx_);
    write.setSql(QStringLiteral("update DOKLADY set UHRAZENO_KC = :PAID, UHRADA_DATUM = :DATE, "
                                "KOMPLETNE_UHRAZENO = :COMPLETE where STRED = :STRED and "
                                "DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO"));
    for (const Row& row : rows) {
        if (paid.contains(row.number) && status_ && status_->due())
            status_->show(QStringLiteral("Aktualizace úhrady dokladu ") + symbol(kind, row.number));
        const Paid p = paid.take(row.number);
        // A document nothing settles stays open, even with a total of zero.
        const QString complete = p.settled && isComplete(p.amount, row.total)
                                     ? QStringLiteral("T")
                                     : QStringLiteral("F");
        if (!row.amountNull && row.amount == p.amount && row.date == p.lastDate &&
            row.complete == complete)
            continue;
        write.setParams({{QStringLiteral("PAID"), p.amount},
                         {QStringLiteral("DATE"), p.lastDate},
                         {QStringLiteral("COMPLETE"), complete},
                         {QStringLiteral("STRED"), stred},
                         {QStringLiteral("KIND"), KindCode(kind)},
                         {QStringLiteral("CISLO"), row.number}});
        write.execute();
        ++result.changed;
    }
    for (auto it = paid.cbegin(); it != paid.cend(); ++it)
        result.orphans << symbol(kind, it.key());
    result.orphans.sort();
    return result;
}

DocumentPaymentState::Result DocumentPaymentState::updateSymbols(const QString& stred,
                                                                 const QStringList& symbols) {
    Result result;
    QSet<QString> done;
    for (const QString& s : symbols) {
        const int dash = s.indexOf(u'-');
        if (dash <= 0 || dash == s.size() - 1) continue;
        const QString kind = s.left(dash);
        if (!FindDocumentKind(kind) || done.contains(s)) continue;
        done.insert(s);
        const Result one = update(stred, kind, s.mid(dash + 1));
        result.changed += one.changed;
        result.orphans << one.orphans;
    }
    return result;
}

DocumentPaymentState::Result DocumentPaymentState::updateSources(
    const QList<std::pair<QString, QString>>& sources) {
    QHash<QString, QStringList> byCentre;
    db::Query centres(firm_, tx_);
    centres.setSql(QStringLiteral("select distinct STRED from DOKLADY where DOKLAD_TYP = :KIND and "
                                  "CISLO_DOKLADU = :CISLO"));
    for (const auto& [stred, symbol] : sources) {
        const QString s = symbol.trimmed();
        if (s.isEmpty()) continue;
        if (!stred.trimmed().isEmpty()) {
            byCentre[stred.trimmed()] << s;
            continue;
        }
        const int dash = s.indexOf(u'-');
        if (dash <= 0) continue;
        centres.setParams({{QStringLiteral("KIND"), s.left(dash)},
                           {QStringLiteral("CISLO"), s.mid(dash + 1)}});
        centres.execute();
        while (centres.next()) byCentre[centres.value(0).trimmed()] << s;
        centres.close();
    }
    Result result;
    for (auto it = byCentre.cbegin(); it != byCentre.cend(); ++it) {
        const Result one = updateSymbols(it.key(), it.value());
        result.changed += one.changed;
        result.orphans << one.orphans;
    }
    return result;
}

bool DocumentPaymentState::paidAtTill(const QString& kind) {
    const QString k = KindCode(kind);
    return k == QLatin1String("PHO") || k == QLatin1String("MAL");
}

void DocumentPaymentState::updateSaved(db::Database& firm, db::Transaction& tx,
                                       const DocumentKey& key) {
    if (paidAtTill(key.kind)) return;
    DocumentPaymentState(firm, tx, firmBooks()).update(key.stred, key.kind, key.number);
}

bool DocumentPaymentState::setPaidInFull(db::Database& firm, db::Transaction& tx,
                                         const DocumentKey& key) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("update DOKLADY set UHRAZENO_KC = CELKEMKC where STRED = :STRED and "
                            "DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO"));
    q.setParams({{QStringLiteral("STRED"), key.stred},
                 {QStringLiteral("KIND"), KindCode(key.kind)},
                 {QStringLiteral("CISLO"), key.number}});
    q.execute();
    return q.rowsAffected() > 0;
}
