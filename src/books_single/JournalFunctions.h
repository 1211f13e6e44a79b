#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/decimal/Decimal.h"

class DialogService;
class JournalRowRules;
namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The functions of the journal list "Deník" that work on many rows: line numbers by date,
// the checks of rows, of documents and of transit items, texts from documents, entry types
// from the journal and the bulk changes. Set-based where the rows allow it; values bound.
class JournalFunctions {
public:
    JournalFunctions(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

    // "Vygenerovat čísla řádků deníku dle datumu": CISLO := 1, 2, 3 ... of the year's rows in
    // the order date, income (expenses first), voucher, AIC; one statement, AIC untouched.
    // Returns the number of rows.
    qint64 renumberLines(int year);
    static QString yearSelect();  // the list's select afterwards (:OD, :DO bound), same order

    // "Kontrola správnosti zaúčtování řádku (část1,2 a 3)": the first row from `order`
    // (a select of JDENIK keys, the list's rows) that fails: its movement type or entry
    // type is unknown ("TYP pohybu neexistuje...", "KONTO neexistuje...") or a row check
    // fails (the rules show their messages). nullopt when every row passed.
    std::optional<qint64> firstFailingRow(JournalRowRules& rules, const QList<qint64>& rows);
    static QString checkExplanation();

    // "Kontrola zaúčtování dokladů Zakl a DPH  v JDENIK x DOKLADY": the report's lines; the
    // status line names the start and each document checked.
    QStringList documentCheck(Decimal tolerance, const QDateTime& now);
    static std::optional<Decimal> parseTolerance(QString text);

    // "Kontrola PP", "Opravit názvy ..." and "Vytvořit databázi JKONTO ...": each is one unit
    // of work in the list's transaction, committed whole or taken back before it returns.

    // "Kontrola PP": rows of transit entry types marked, the year's transit rows crossed.
    void transitCheck(int year);

    // "Opravit názvy u VFA a PFA pro "P"": the rows (keys, the list's rows in its order) of
    // movement type "P" take their document's name; the lines of rows whose entry type
    // differs from the document's.
    QStringList textsFromDocuments(const QList<qint64>& rows);

    // "Vytvořit databázi JKONTO dle aktuálního JDeníku": entry types of the rows (keys) that
    // JKONTO lacks are added with their ID only. Returns the IDs added.
    QStringList entryTypesFromJournal(const QList<qint64>& rows);

    // "Hromadné změny v JDENIK #": the chosen values written into each row (keys) as one
    // unit of work. A changed movement type or entry type derives what it determines again
    // (JournalRowRules::deriveFromCodes); the other changes leave the amounts and the split
    // the user made. An unknown code is refused before anything is written (false, reason
    // shown by `rules`); so is a change of the entry type when a row it splits anew would
    // fail the check of the row's save (the reason names the row); the other changes do not
    // touch what that check guards and are not refused by it. A new document number brings the payment state of the rows'
    // documents up to date (a bank line counts until its "B-" row is there).
    struct BulkChange {
        std::optional<QString> pohyb, konto, popis, cisloDokladu;
        std::optional<bool> dd;
        bool any() const { return pohyb || konto || popis || cisloDokladu || dd; }
    };
    bool bulkChange(JournalRowRules& rules, const QList<qint64>& rows, const BulkChange& c);

private:
    // True when the row passes the check of its save; otherwise the reason, naming the row,
    // is shown (unless the rules are quiet) and false.
    static bool passesItsCheck(JournalRowRules& rules, const db::Dataset& row);
    QStringList textsFromDocumentsWork(const QList<qint64>& rows);
    QStringList entryTypesFromJournalWork(const QList<qint64>& rows);

    db::Database& firm_;
    db::Transaction& tx_;
};
