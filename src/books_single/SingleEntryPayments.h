#pragma once

#include <QString>
#include <QStringList>

class DialogService;

namespace db {
class Database;
class Transaction;
}  // namespace db

// The payment state of documents in a single-entry firm: UHRAZENO_KC, UHRADA_DATUM and
// KOMPLETNE_UHRAZENO from the journal rows (income less expense) and the archive rows of
// earlier years whose SYMBOL names the document. A document of cost centre C counts the rows
// of C and the rows without a centre. The amount is turned for PFA and DVF; the date is the
// latest journal row's, else the latest archive row's; complete when the amount meets
// CELKEMKC within 0.01. Nothing is committed here: the caller's unit of work does.
class SingleEntryPayments {
public:
    SingleEntryPayments(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

    // The document of "<kind>-<number>" in the centre; a symbol that names no document of the
    // centre changes nothing (false).
    bool updateSymbol(const QString& symbol, const QString& stred);
    // A whole series of the centre in two statements (reset, then one MERGE of the
    // symbols' sums). Returns the symbols of the series' rows that name no document of the
    // centre (sorted).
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
    void reset(const QString& kind, const QString& stred, const QString& number);
    void merge(const QString& kind, const QString& stred, const QString& symbol);

    db::Database& firm_;
    db::Transaction& tx_;
};
