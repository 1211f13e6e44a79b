#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The functions of the cash book (Tdp_pokladna2) over the cash documents of one cost centre:
// the running balance of a desk, the statement of a desk for a period, control sums, bulk
// changes, the supervisor's reopening, renumbering, GUIDs, the check of desk codes and the
// change of a desk's code. Sums are made in SQL; each change is one unit of work (a savepoint
// of the caller's transaction, which the caller commits). Numbers that are posted into the
// journal or reported in the VAT control statement are never rewritten.
class CashBook {
public:
    CashBook(db::Database& firm, db::Transaction& tx, QString stred);

    // "P-" + desk + "-" + series + number: the document's number in the journal.
    static QString journalNumber(const QString& desk, const QString& series, const QString& number);
    // The same number in SQL of the POKLADNA row under `alias`.
    static QString journalNumberSql(const QString& alias);

    struct Desk {
        bool found = false;  // the cost centre has the desk
        Decimal opening;
        QString currency;
    };
    // The desk of the cost centre; when only other cost centres have a desk of the code, the
    // opening balance and currency are the first of theirs.
    Desk desk(const QString& id);

    // "Koncový stav zvolené pokladny": KONCOVY_STAV of every document of the desk in this
    // cost centre := opening + CASTKA of the documents up to it in the order DATUM, CISLO, AIC
    // (one statement). Returns the closing balance.
    Decimal closingBalance(const QString& desk);
    static QString closingText(const QString& desk, Decimal balance);
    // The amount of a cash document's print (variable 25): in words with its currency, or as
    // money when it has no words (a billion and more).
    static QString printedAmount(const QString& currency, Decimal amount);

    struct Statement {
        QString desk;
        QDate from, to;
        QString fromText, toText;  // the dates as the user typed them; empty: dd.MM.yyyy
        QString sort;  // the list's sort fields; empty: "RADA,CISLO_DOKLADU"
        QString firm;
        QString year;
        QDateTime now;
    };
    // The lines of "Stav a obraty pokladny". Throws db::Error for a sort that names no
    // column of POKLADNA.
    QStringList statement(const Statement& in);
    static QString statementFileName() { return QStringLiteral("Stav a obraty pokladny.txt"); }

    // "Kontrolní součty ..." of the documents.
    QString controlSums(const QList<qint64>& aics);

    struct BulkChange {
        bool series = false;
        QString seriesText;
        bool postingTemplate = false;
        QString templateText;
        bool any() const { return series || postingTemplate; }
    };
    // Changes the open documents of the keys; closed ones (for another series also those
    // proposed for posting, marked so) are left and returned ("<series>-<number>"). All or
    // nothing for the open ones (a number taken in the new series throws).
    QStringList bulkChange(const QList<qint64>& aics, const BulkChange& change);

    // "Odemknout tento doklad": UZAVRENO := 'F'. False when the document is gone.
    bool reopen(qint64 aic);

    // "Přečíslovat ID pokladny": CISLO 1, 2, 3 ... over the whole table in the order
    // DATUM, CISLO, AIC, an empty series "ZAKL", CISLO_DOKLADU the same number with at least
    // four digits. Refused, nothing changed, when a posted, proposed or reported document
    // would get another series or number: their names are returned.
    QStringList renumber();
    // "Označit GUIDem": a GUID for every document without one; how many got one.
    int markGuids();
    // Documents of the cost centre whose desk is not a desk of the cost centre.
    QList<qint64> foreignDesks();

    // Once per firm database, while the plain key "POKLADNA_AIC" of the key/value store is "0":
    // AIC of every document renumbered 1, 2, 3 ... in its order, GEN_POKLADNA_AIC set after
    // them (with the message of the repair) and the key set to "1". True when it ran.
    bool repairKeysOnce(DialogService& dialogs);

    // "Změnit ID této položky" of a desk of the cost centre: the refusal text, or empty when
    // the desk and its documents were renamed.
    QString changeDeskCode(const QString& oldId, const QString& newId);

    // A condition on a POKLADNA row aliased p: posted (CashPosting::postedCondition), closed,
    // or reported in a control statement.
    static QString fixedCondition();
    // The same or proposed for posting: its key (desk, series, number, centre) may not change,
    // as the journal rows or proposals name it by that key.
    static QString keyFixedCondition();

private:
    QString checkedSort(const QString& sort);

    db::Database& firm_;
    db::Transaction& tx_;
    QString stred_;
};
