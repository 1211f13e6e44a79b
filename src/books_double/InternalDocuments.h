#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/decimal/Decimal.h"

struct NumberedTable;
namespace db {
class Database;
class Transaction;
}  // namespace db

// One line of an internal document (INTERNI_DOKLADY_DETAIL).
struct InternalLine {
    int poradi = 0;
    QString popis;
    QString md, dal;
    Decimal castka;
    QString symbol, symbol2;
    QString stred2;  // empty: the document's own centre
    QString zakazka;
    bool operator==(const InternalLine&) const = default;
};

// An internal document is addressed by its centre, kind ("INT", "IND") and number; in the
// journal it is the rows with DSTRED = its centre and CISLO_DOKLADU "<kind>-<number>".
struct InternalDocumentKey {
    QString stred, kind, number;
    QString journalNumber() const { return kind.trimmed() + u'-' + number.trimmed(); }
};

// The rules of internal documents (INTERNI_DOKLADY with its lines) without a window: the
// next number of a centre and kind, the posted state, the lines, the sums and the posting
// into the journal DENIK.
//
// A document is posted when the journal holds a row of its centre under its journal number;
// nothing else records it. Posting is one unit of work: the header is touched first (a second
// workstation posting the same document waits for it and then finds it posted), the sums come
// from the stored lines, the journal is checked, and every journal row is written, or nothing.
class InternalDocuments {
public:
    explicit InternalDocuments(db::Database& firm);

    // The numbered table: centre and kind, at least six digits, ten at most, in numeric order
    // (IDX_INTERNI_DOKLADY_RADA_CISLO in firma.met).
    static const NumberedTable& table();
    static QString journalNumber(const InternalDocumentKey& key) { return key.journalNumber(); }

    // The highest whole number of the centre and kind + 1 ("000001" for the first).
    QString nextNumber(db::Transaction& tx, const QString& stred, const QString& kind);
    bool isPosted(db::Transaction& tx, const InternalDocumentKey& key);
    bool isPosted(const InternalDocumentKey& key);
    QList<InternalLine> readLines(db::Transaction& tx, const InternalDocumentKey& key);
    // Writes what changed from the lines as read (`before`) to `after`, line by line by
    // PORADI: a line gone is deleted, a changed one updated, a new one inserted. Lines of
    // the document nobody touched here stay as they are stored. A line another workstation
    // changed or removed meanwhile, or a new line whose PORADI it took, throws db::Error
    // with the reason (the caller's unit is then taken back).
    void writeChanges(db::Transaction& tx, const InternalDocumentKey& key,
                      const QList<InternalLine>& before, const QList<InternalLine>& after);
    // Copies every line of one number to another of the same centre and kind.
    void copyLines(db::Transaction& tx, const InternalDocumentKey& from, const QString& toNumber);

    // An account as it is posted: empty is the placeholder "000.0000", typed forms normalised.
    static QString postedAccount(const QString& account);
    struct Sums {
        Decimal md, dal;
        bool balanced() const { return md == dal; }
    };
    // SUMA_MD: lines whose debit account is not the placeholder; SUMA_DAL likewise.
    static Sums sums(const QList<InternalLine>& lines);

    enum class Outcome { Posted, NotFound, NoDate, Unbalanced, NoAmount, BadAccount, AlreadyPosted };
    struct PostResult {
        Outcome outcome = Outcome::NotFound;
        QString message;
        Sums sums;
    };
    // "Zaúčtovat" of a saved document, in one unit of work of its own: committed when posted,
    // nothing changed when refused or failed (db::Error thrown).
    PostResult post(const InternalDocumentKey& key);
    // Runs after each journal row written (the number written so far); a failure or a kill
    // there leaves the journal as it was.
    std::function<void(int written)> onRowWritten;

private:
    db::Database& db_;
};
