#pragma once

#include <QString>
#include <QStringList>

class DialogService;

namespace db {
class Database;
class Transaction;
}  // namespace db

// The payment update of a single-entry firm ("Aktualizace úhrad u dokladů") over the shared
// payment-state routine (DocumentPaymentState with the single-entry books: the journal rows,
// the archive of earlier years and the bank and cash lines not yet in the journal, of the
// document's centre or of none). Nothing is committed by the single updates: the caller's
// unit of work does.
class SingleEntryPayments {
public:
    SingleEntryPayments(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

    // The document of "<kind>-<number>" in the centre; a symbol that names no document of the
    // centre changes nothing (false).
    bool updateSymbol(const QString& symbol, const QString& stred);
    // A whole series of the centre. Returns the symbols of the series' payments that name no
    // document of the centre (sorted).
    QStringList updateSeries(const QString& series, const QString& stred);

    // "Aktualizace úhrad u dokladů": the series in the order given, all in one unit of work
    // of `tx` (committed retaining when done; nothing of it kept when a statement fails).
    // MAL says it is not available; symbols that name no document of the centre are listed
    // once at the end. False when a statement failed (the error shown).
    bool Aktualizace_uhrad_jdenik(const QStringList& seriesToRun, const QString& stred,
                                  DialogService& dialogs);
    // The series the choice dialog's boxes run, in order: every series for "Všechny
    // dokladové řady", then each ticked one (a series ticked twice runs twice).
    static QStringList seriesToRun(bool all, const QStringList& ticked);

    // The series "Aktualizace úhrad u dokladů" offers.
    static QStringList series();
    // Kind and number of a symbol: the first and second "-"-separated fields.
    static QString kindOf(const QString& symbol);
    static QString numberOf(const QString& symbol);

private:
    db::Database& firm_;
    db::Transaction& tx_;
};
