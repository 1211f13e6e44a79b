/*
 * Keeps the paid amount, last payment date and complete flag of documents in DOKLADY in step with
 * the rows that name a document by its symbol "KIND-number": settling journal rows, the payment
 * archive, cash documents not yet posted and bank lines not yet in the journal. sources()
 * describes each of these tables as SQL fragments chosen by the firm's books, and rows(),
 * filtered() and bindFilter() turn a fragment into a clause bound to :STRED and to one :SYMBOL or
 * a kind's :PREFIX. payments() sums all sources in one statement, and update() reads the
 * documents, writes only those whose stored values differ and returns as orphans the symbols paid
 * to no document it read. updateSymbols() and updateSources() spread a batch of symbols over
 * update() by centre, while moveSymbols() and holdNamed() serve renumbering and saving a payment.
 */
#include "documents/payments/DocumentPaymentState.h"

#include <QSet>

#include <utility>
#include <vector>

#include "core/startup/ProgramState.h"
#include "documents/DocumentKinds.h"
#include "documents/payments/JournalSource.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// A payment counter-account: neither an opening or closing account (70*) nor "no account".
QString counter(const char* column) {
    // A null account is read as empty, which starts with neither prefix and so passes as a
    // counter-account.
    const QString c = QStringLiteral("coalesce(%1, '')").arg(QLatin1String(column));
    return QStringLiteral("(not (%1 starting with '70') and not (%1 starting with '000.'))").arg(c);
}

// A credit of the account against a counter-account adds, a debit against one subtracts.
QString settles(const char* account, bool credit) {
    // Example: settles("311.", true) keeps a row with UCET_DAL 311.100 and UCET_MD 221.000, but
    // drops one whose UCET_MD is 701.000.
    return credit ? QStringLiteral("(UCET_DAL starting with '%1' and %2)")
                        .arg(QLatin1String(account), counter("UCET_MD"))
                  : QStringLiteral("(UCET_MD starting with '%1' and %2)")
                        .arg(QLatin1String(account), counter("UCET_DAL"));
}

// %1 is a table alias with its dot, or empty for an unaliased table. Rows with no centre count in
// every centre.
const QString kOwnCentre = QStringLiteral("(%1STRED = :STRED or coalesce(%1STRED, '') = '')");

}  // namespace

DocumentPaymentState::DocumentPaymentState(db::Database& firm, db::Transaction& tx, Books books)
    : firm_(firm), tx_(tx), books_(books) {}

DocumentPaymentState::Books DocumentPaymentState::firmBooks() {
    return Akt_program.jucto ? Books::SingleEntry : Books::DoubleEntry;
}

bool DocumentPaymentState::isComplete(const Decimal& paid, const Decimal& total) {
    // Example: paid 100.004 against a total of 100.00 differs by 0.004 and is complete; paid 99.99
    // differs by exactly 0.01 and is not.
    return (paid - total).abs() < Decimal::fromRaw(10000);  // 0.01
}

bool DocumentPaymentState::turnsSign(const QString& kind) {
    // For these kinds, payments() negates every summed amount before it is stored.
    const QString k = KindCode(kind);
    return k == QLatin1String("PFA") || k == QLatin1String("DVF");
}

QString DocumentPaymentState::symbol(const QString& kind, const QString& number) {
    // Example: kind VFA and number 00001 give "VFA-00001", the form every source's symbol column
    // is matched against and moveSymbols() rewrites.
    return KindCode(kind) + u'-' + number;
}

// The rows the payment update counts, by the firm's books.
QList<DocumentPaymentState::PaymentSource> DocumentPaymentState::sources(bool single) {
    // Each entry gives the table with any alias, its symbol column, the centre test, an extra row
    // test, the per-row amount and date, and the label and row id that payers() prints.
    QList<PaymentSource> sources;
    if (single) {
        sources << PaymentSource{QStringLiteral("JDENIK"),
                                 QStringLiteral("SYMBOL"),
                                 kOwnCentre.arg(QString()),
                                 QString(),
                                 QStringLiteral("coalesce(PRIJEM, 0) - coalesce(VYDEJ, 0)"),
                                 QStringLiteral("DATUM"),
                                 QStringLiteral("peněžní deník, doklad "),
                                 QStringLiteral("CISLO_DOKLADU")};
    } else {
        const QString in311 = settles("311.", true), out311 = settles("311.", false);
        const QString in321 = settles("321.", true), out321 = settles("321.", false);
        const auto part = [](const QString& when) {
            // Example: a row with UCET_MD 221.000, UCET_DAL 311.100 and CASTKA 500 meets in311
            // only, so it adds 500.
            return QStringLiteral("(case when %1 then CASTKA else 0 end)").arg(when);
        };
        // CISLO_DOKLADU <> SYMBOL leaves out rows whose own journal number is the symbol. The date
        // is given only for settling rows, so max() in payments() stays null when none settles.
        sources << PaymentSource{
            QStringLiteral("DENIK"),
            QStringLiteral("SYMBOL"),
            QStringLiteral("STRED = :STRED"),
            QStringLiteral("CISLO_DOKLADU <> SYMBOL"),
            part(in311) + u'-' + part(out311) + u'+' + part(in321) + u'-' + part(out321),
            QStringLiteral("case when %1 or %2 or %3 or %4 then DATUM end")
                .arg(in311, out311, in321, out321),
            QStringLiteral("deník, doklad "),
            QStringLiteral("CISLO_DOKLADU")};
    }
    // What a carried document received in earlier years, in both kinds of books.
    sources << PaymentSource{
        QStringLiteral("ARCHIV_UHRAD"),
        QStringLiteral("SYMBOL"),
        kOwnCentre.arg(QString()),
        QString(),
        QStringLiteral("coalesce(ZAKL0, 0) + coalesce(ZAKL5, 0) + coalesce(ZAKL22, 0) + "
                       "coalesce(DPH5, 0) + coalesce(DPH22, 0)"),
        QStringLiteral("DATUM"),
        QStringLiteral("archiv úhrad, doklad "),
        QStringLiteral("coalesce(nullif(CISLO_DOKLADU, ''), '#' || AIC)")};
    // Cash documents count until they are posted (the one rule of the cash book's flags and
    // its "je již zaúčtováno"). A single-entry firm never
    // transfers them: its cash payments are the journal rows the user writes for them.
    if (!single)
        sources << PaymentSource{
            QStringLiteral("POKLADNA p"),
            QStringLiteral("p.SYMBOL"),
            QStringLiteral("p.STRED = :STRED"),
            QStringLiteral("not ") + JournalSource::cashPostedSql(QStringLiteral("p")),
            QStringLiteral("coalesce(p.CASTKA, 0)"),
            QStringLiteral("p.DATUM"),
            QStringLiteral("pokladní doklad "),
            QStringLiteral("p.ID_POKLADNA || '-' || p.RADA || p.CISLO_DOKLADU")};
    // Bank lines count until their "B-" journal document is there, in both kinds of books.
    sources << PaymentSource{
        QStringLiteral("BANKA b"),
        QStringLiteral("b.SYMBOL"),
        kOwnCentre.arg(QStringLiteral("b.")),
        QStringLiteral("not exists (select 1 from %1 j where j.CISLO_DOKLADU = 'B-' || b.ID)")
            .arg(single ? QStringLiteral("JDENIK") : QStringLiteral("DENIK")),
        QStringLiteral("coalesce(b.CASTKA, 0)"),
        QStringLiteral("b.DATUM"),
        QStringLiteral("bankovní položka "),
        QStringLiteral("b.ID")};
    // The archive's row id falls back to '#' and its AIC when it has no number, so payers() can
    // still name such rows.
    return sources;
}

// One source of each table, of either books: what carries a payment's symbol.
QList<DocumentPaymentState::PaymentSource> DocumentPaymentState::symbolHolders() {
    // The double-entry list is walked first, so a table in both lists keeps its double-entry
    // entry. moveSymbols() uses only the table, symbol and centre, which agree between the two
    // entries of a shared table.
    QList<PaymentSource> holders;
    QSet<QString> tables;
    for (bool single : {false, true})
        for (const PaymentSource& source : sources(single))
            if (!tables.contains(source.table)) {
                tables.insert(source.table);
                holders << source;
            }
    return holders;
}

QString DocumentPaymentState::rows(const PaymentSource& source) {
    // %FILTER% survives arg(), which replaces only numbered markers; filtered() fills it in.
    return QStringLiteral("from %1 where %FILTER% and %2").arg(source.table, source.centre) +
           (source.counts.isEmpty() ? QString() : QStringLiteral(" and ") + source.counts);
}

QString DocumentPaymentState::filtered(const PaymentSource& source, const QString& number) {
    // Example: with an empty number and kind VFA, the filter is "SYMBOL starting with :PREFIX"
    // bound to "VFA-"; with number 00001, it is "SYMBOL = :SYMBOL" bound to "VFA-00001".
    return rows(source).replace(QLatin1String("%FILTER%"),
                        source.symbol + (number.isEmpty() ? QStringLiteral(" starting with :PREFIX")
                                                          : QStringLiteral(" = :SYMBOL")));
}

void DocumentPaymentState::bindFilter(db::Query& q, const QString& stred, const QString& kind,
                                      const QString& number) {
    q.setParam(QStringLiteral("STRED"), stred);
    if (number.isEmpty())
        q.setParam(QStringLiteral("PREFIX"), KindCode(kind) + u'-');
    else
        q.setParam(QStringLiteral("SYMBOL"), symbol(kind, number));
}

QHash<QString, DocumentPaymentState::Paid> DocumentPaymentState::payments(const QString& stred,
                                                                          const QString& kind,
                                                                          const QString& number) {
    // All the sources in one statement: a posting that moves a bank line or a cash document
    // into the journal is seen on both sides or on neither, never counted twice or lost.
    QStringList parts;
    // Each part groups by symbol, so one symbol can come back once per source; the loop below adds
    // these rows into one entry.
    for (const PaymentSource& source : sources(books_ == Books::SingleEntry))
        parts << QStringLiteral("select %1, sum(%2), max(%3) ")
                         .arg(source.symbol, source.amount, source.date) +
                     filtered(source, number) + QStringLiteral(" group by ") + source.symbol;
    db::Query q(firm_, tx_);
    q.setSql(parts.join(QStringLiteral(" union all ")));
    bindFilter(q, stred, kind, number);
    q.execute();
    QHash<QString, Paid> paid;
    // Example: "VFA-00001".mid(4) gives "00001", the CISLO_DOKLADU that update() looks the hash up
    // by.
    const int prefix = KindCode(kind).size() + 1;
    const bool turn = turnsSign(kind);
    while (q.next()) {
        Paid& p = paid[q.value(0).toString().mid(prefix)];
        const Decimal amount = q.isNull(1) ? Decimal() : q.value(1).toDecimal();
        p.amount += turn ? -amount : amount;
        const QDate date = q.value(2).toDate();
        // A settling row has a date (DENIK's is taken over its settling rows only).
        if (date.isValid() || !amount.isZero()) p.settled = true;
        if (date.isValid() && (!p.lastDate.isValid() || date > p.lastDate)) p.lastDate = date;
    }
    return paid;
}

QStringList DocumentPaymentState::payers(const QString& stred, const QString& kind,
                                         const QString& number) {
    QStringList names;
    for (const PaymentSource& source : sources(books_ == Books::SingleEntry)) {
        db::Query q(firm_, tx_);
        // This is the per-row form of the test that payments() applies to the sums, so only rows
        // that pay something or carry a settling date are named.
        q.setSql(QStringLiteral("select distinct %1 ").arg(source.id) + filtered(source, number) +
                 QStringLiteral(" and ((%1) is not null or (%2) <> 0) order by 1")
                     .arg(source.date, source.amount));
        bindFilter(q, stred, kind, number);
        q.execute();
        while (q.next()) names << source.label + q.value(0).trimmed();
    }
    return names;
}

DocumentPaymentState::Result DocumentPaymentState::update(const QString& stred,
                                                          const QString& kind,
                                                          const QString& number) {
    Result result;
    // Documents of kind MAL are never updated; the result stays empty.
    if (KindCode(kind) == QLatin1String("MAL")) return result;

    struct Row {
        QString number;
        Decimal total, amount;
        QDate date;
        QString complete;
        bool amountNull;
    };
    // The documents are read in full before the payments are counted, and the block closes this
    // query first.
    std::vector<Row> rows;
    {
        db::Query q(firm_, tx_);
        // One document is held before its payments are counted: a payment saved, posted or
        // taken back elsewhere meanwhile (whose unit sets this document too) waits for this
        // unit or this one for it, so the count never misses what such a unit committed.
        q.setSql(QStringLiteral("select CISLO_DOKLADU, CELKEMKC, UHRAZENO_KC, UHRADA_DATUM, "
                                "KOMPLETNE_UHRAZENO from DOKLADY where STRED = :STRED and "
                                "DOKLAD_TYP = :KIND") +
                 (number.isEmpty() ? QStringLiteral(" order by CISLO_DOKLADU")
                                   : QStringLiteral(" and CISLO_DOKLADU = :CISLO for update with lock")));
        q.setParam(QStringLiteral("STRED"), stred);
        q.setParam(QStringLiteral("KIND"), KindCode(kind));
        if (!number.isEmpty()) q.setParam(QStringLiteral("CISLO"), number);
        q.execute();
        // amountNull keeps a null UHRAZENO_KC from matching a zero sum, so such a document is
        // always written once.
        while (q.next())
            rows.push_back({q.value(0).toString(), q.value(1).toDecimal(), q.value(2).toDecimal(),
                            q.value(3).toDate(), q.value(4).trimmed(), q.isNull(2)});
    }

    QHash<QString, Paid> paid = payments(stred, kind, number);
    db::Query write(firm_, tx_);
    write.setSql(QStringLiteral("update DOKLADY set UHRAZENO_KC = :PAID, UHRADA_DATUM = :DATE, "
                                "KOMPLETNE_UHRAZENO = :COMPLETE where STRED = :STRED and "
                                "DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO"));
    for (const Row& row : rows) {
        // status_ may be null, and the message is shown only when due() allows it.
        if (paid.contains(row.number) && status_ && status_->due())
            status_->show(QStringLiteral("Aktualizace úhrady dokladu ") + symbol(kind, row.number));
        // take() removes the entry, so whatever stays in paid after the loop matched no document.
        // A document without payment rows gets a default-constructed Paid and the flag "F".
        const Paid p = paid.take(row.number);
        // A document nothing settles stays open, even with a total of zero.
        const QString complete = p.settled && isComplete(p.amount, row.total)
                                     ? QStringLiteral("T")
                                     : QStringLiteral("F");
        // A row whose stored values already match is skipped, so changed counts actual writes
        // only.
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
    // Orphans are symbols of this kind paid in the centre with no document read. For a single
    // number, at most that one symbol can be left.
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
        // Example: "VFA-00001" gives kind VFA and number 00001; "VFA-" and "-1" are skipped.
        if (dash <= 0 || dash == s.size() - 1) continue;
        const QString kind = s.left(dash);
        // Unknown kinds are skipped, and a repeated symbol is updated only once.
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
        // A symbol with a centre is taken as given. Without one, it goes to every centre that
        // holds such a document, and a symbol of no document is dropped.
        if (!stred.trimmed().isEmpty()) {
            byCentre[stred.trimmed()] << s;
            continue;
        }
        const int dash = s.indexOf(u'-');
        if (dash <= 0) continue;
        centres.setParams({{QStringLiteral("KIND"), s.left(dash)},
                           {QStringLiteral("CISLO"), s.mid(dash + 1)}});
        // The lookup is prepared once and rebound for each symbol without a centre.
        centres.execute();
        while (centres.next()) byCentre[centres.value(0).trimmed()] << s;
        centres.close();
    }
    Result result;
    // One updateSymbols() call is made per centre, and the results are added together.
    for (auto it = byCentre.cbegin(); it != byCentre.cend(); ++it) {
        const Result one = updateSymbols(it.key(), it.value());
        result.changed += one.changed;
        result.orphans << one.orphans;
    }
    return result;
}

void DocumentPaymentState::moveSymbols(db::Database& firm, db::Transaction& tx,
                                       const DocumentKey& key, const QString& newNumber) {
    // Every table that can hold a symbol is rewritten, whatever the firm's books, within the key's
    // centre or rows with no centre.
    for (const PaymentSource& source : symbolHolders()) {
        // The alias is stripped for the SET column: "b.SYMBOL" gives "SYMBOL", and "SYMBOL" has no
        // dot, so mid(0) keeps it whole.
        const QString column = source.symbol.mid(source.symbol.indexOf(u'.') + 1);
        db::Query q(firm, tx);
        q.setSql(QStringLiteral("update %1 set %2 = :NEW where %3 = :OLD and %4")
                     .arg(source.table, column, source.symbol, source.centre));
        q.setParams({{QStringLiteral("NEW"), symbol(key.kind, newNumber)},
                     {QStringLiteral("OLD"), symbol(key.kind, key.number)},
                     {QStringLiteral("STRED"), key.stred}});
        q.execute();
    }
}

QString DocumentPaymentState::holdNamed(db::Database& firm, db::Transaction& tx,
                                        const QString& stred, const QString& symbol) {
    const QString s = symbol.trimmed();
    const int dash = s.indexOf(u'-');
    // An empty string is returned for text that is not a document symbol, and also when the
    // document exists.
    if (dash <= 0 || dash == s.size() - 1 || !FindDocumentKind(s.left(dash))) return {};
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select 1 from DOKLADY where DOKLAD_TYP = :KIND and CISLO_DOKLADU = "
                            ":CISLO") +
             (stred.trimmed().isEmpty() ? QString() : QStringLiteral(" and STRED = :STRED")) +
             QStringLiteral(" for update with lock"));
    q.setParams({{QStringLiteral("KIND"), KindCode(s.left(dash))},
                 {QStringLiteral("CISLO"), s.mid(dash + 1)}});
    if (!stred.trimmed().isEmpty()) q.setParam(QStringLiteral("STRED"), stred.trimmed());
    q.execute();
    bool found = false;
    while (q.next()) found = true;
    if (found) return {};
    return QStringLiteral("Doklad %1 neexistuje%2 - mezitím jej mohl smazat nebo přečíslovat "
                          "jiný uživatel. Platba, která jej uvádí, nebyla uložena.")
        .arg(s, stred.trimmed().isEmpty() ? QString()
                                          : QStringLiteral(" ve středisku ") + stred.trimmed());
}

bool DocumentPaymentState::paidAtTill(const QString& kind) {
    const QString k = KindCode(kind);
    // Documents of these kinds are skipped by updateSaved() and updateCentre().
    return k == QLatin1String("PHO") || k == QLatin1String("MAL");
}

void DocumentPaymentState::updateSaved(db::Database& firm, db::Transaction& tx,
                                       const DocumentKey& key) {
    if (paidAtTill(key.kind)) return;
    // A fresh object is built with the open firm's books for this one document.
    DocumentPaymentState(firm, tx, firmBooks()).update(key.stred, key.kind, key.number);
}

void DocumentPaymentState::updateCentre(db::Database& firm, db::Transaction& tx,
                                        const QString& stred) {
    DocumentPaymentState state(firm, tx, firmBooks());
    // No number is passed, so every document of the kind in the centre is counted, in number order
    // and without the row lock.
    for (const DocumentKind& kind : DocumentKinds())
        if (!paidAtTill(kind.code)) state.update(stred, kind.code);
}
