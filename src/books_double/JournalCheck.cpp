/*
 * Checks that the debit and credit turnovers of every journal document agree and writes the result
 * as a text report. documents reads all grouped totals in one report transaction and names the
 * documents on the status line through SteppedStatus. report turns the totals into the report
 * lines and counts the unbalanced documents. Kontrola_predvahy runs both steps and saves the lines
 * to the dump folder through SaveLedgerReport, returning the error count, the lines and the file.
 */
#include "books_double/JournalCheck.h"

#include "books_double/LedgerReportFile.h"
#include "books_double/LedgerRules.h"
#include "core/startup/SteppedStatus.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

QList<JournalDocumentTotals> JournalCheck::documents(
    db::Database& firm, db::Transaction& tx, const std::function<void(const QString&)>& status) {
    db::Query q(firm, tx);
    // coalesce turns a null account into '', which differs from the placeholder, so a row with no
    // account still counts on that side; only the placeholder is left out.
    q.setSql(QStringLiteral(
        "select DSTRED, CISLO_DOKLADU, "
        "sum(case when coalesce(UCET_MD, '') <> '000.0000' then CASTKA else 0 end), "
        "sum(case when coalesce(UCET_DAL, '') <> '000.0000' then CASTKA else 0 end) "
        "from DENIK group by CISLO_DOKLADU, DSTRED order by CISLO_DOKLADU, DSTRED"));
    q.execute();
    QList<JournalDocumentTotals> out;
    // SteppedStatus decides when a step is due, so not every document reaches the status line.
    SteppedStatus shown(status);
    while (q.next()) {
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toDecimal(),
                       q.value(3).toDecimal()});
        if (shown.due())
            shown.show(QStringLiteral("Kontrola předvahy - doklad ") + out.back().cislo.trimmed());
    }
    return out;
}

QStringList JournalCheck::report(const QList<JournalDocumentTotals>& docs,
                                 const QString& firmName, const QDateTime& created, int& errors) {
    QStringList out{QStringLiteral("Kontrola předvahy - DENIK"),
                    QString(),
                    QStringLiteral("Firma     : ") + firmName,
                    QStringLiteral("Vytvořeno : ") +
                        created.toString(QStringLiteral("d.M.yyyy H:mm:ss")),
                    QString(),
                    QString(),
                    QStringLiteral("Číslo dokladu                         obrat MD            obrat DAL"),
                    QString(67, u'-')};
    errors = 0;
    // One hundredth as a Decimal. The comparison below is strict, so a difference of 0.009 is
    // skipped and a difference of 0.01 is reported.
    const Decimal tolerance = Decimal::fromRaw(Decimal::kOne / 100);
    for (const JournalDocumentTotals& d : docs) {
        if ((d.debit - d.credit).abs() < tolerance) continue;
        // leftJustified pads the number to 26 characters without cutting it, so a longer number
        // shifts the amount columns, each 20 wide, to the right.
        out << d.cislo.leftJustified(26, u' ') +
                   LedgerRules::amountText(d.debit).rightJustified(20, u' ') + u' ' +
                   LedgerRules::amountText(d.credit).rightJustified(20, u' ');
        ++errors;
    }
    out << QString() << QStringLiteral("Celkový počet chyb : %1").arg(errors);
    return out;
}

JournalCheck::Result JournalCheck::Kontrola_predvahy(
    db::Database& firm, const QString& firmName, const QString& dumpDir,
    const std::function<void(const QString&)>& status) {
    Result r;
    db::Transaction tx(firm, db::TxKind::Report);
    const QList<JournalDocumentTotals> docs = documents(firm, tx, status);
    // Only reading is done in the transaction, so it ends before the report is built and saved.
    tx.commit();
    if (status) status(QStringLiteral("Kontrola předvahy - konec"));
    // report sets r.errors through its reference argument.
    r.report = report(docs, firmName, QDateTime::currentDateTime(), r.errors);
    r.file = SaveLedgerReport(dumpDir, reportFileName(), r.report);
    return r;
}
