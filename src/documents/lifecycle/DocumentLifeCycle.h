#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "documents/lifecycle/DocumentKey.h"

class DialogService;
class DocumentJournalRows;
class TZamek;
namespace db {
class Database;
class Transaction;
}  // namespace db

// What the document list does to whole documents outside their record window: delete with a
// safety copy, close and open, mark as paid. The documents of one call are one unit of work:
// committed together, or on an error none of them (and no safety copy stays). A document
// another user has open is left out and named; keys and values are bound.
class DocumentLifeCycle {
public:
    struct Env {
        db::Database* firm = nullptr;
        DialogService* dialogs = nullptr;
        QString sklad;
        QString copiesFolder;  // "smazane_doklady" under the program's folder
        bool supervisor = false;
        TZamek* locks = nullptr;  // the edit locks; none: no document is held
        QString userId;
    };
    explicit DocumentLifeCycle(Env env) : env_(std::move(env)) {}

    // Why the documents may not be deleted, asked before the delete question: the refusal
    // naming the journal numbers of those the journals book or name (DocumentJournalRows),
    // else the refusal naming those whose proposal rows wait in any user's posting proposals
    // (they would be booked under the next document of the number), else the refusal naming
    // the payments that name them (the rows the payment update
    // counts: a deleted document's payments would pay the next document of its number);
    // empty lets them go.
    QString deleteRefusal(const QList<DocumentKey>& keys);
    // Deletes the open documents with their lines after writing each one's safety copy;
    // a closed one stays and is reported, one another workstation deleted meanwhile is named
    // as gone. A document whose copy cannot be written stays too. Each document is taken and
    // asked again whether it is posted, proposed or paid: one posted, proposed or paid
    // meanwhile refuses the whole delete. A
    // document or stock card another workstation holds is waited for and tried again; when
    // it stays held nothing is deleted and the user is told so. The stock of the deleted
    // goods items is recounted. The number deleted.
    int remove(const QList<DocumentKey>& keys, const QDateTime& now = QDateTime::currentDateTime());
    // "Uzamknout doklad" / "Odemknout doklad". A retail sale taken into a daily closing is
    // opened again only by a supervisor. The number changed.
    int setClosed(const QList<DocumentKey>& keys, bool closed);
    // "Nastavit doklad jako uhrazený #": what is open of each document is settled on `day`
    // (ManualSettlement), a payment the paid state counts until the user deletes it from the
    // archive of earlier payments. The number of documents found.
    int markPaid(const QList<DocumentKey>& keys, const QDate& day = QDate::currentDate());

    // The safety copy of a deleted document: the document (header and lines) as one record
    // of the document exchange file, in Windows-1250. The file's path, or empty when the
    // document is not there or the file cannot be written.
    static QString ZalohaSmazanehoDokladu(db::Database& firm, db::Transaction& tx,
                                          DialogService& dialogs, const DocumentKey& key,
                                          const QString& folder, const QDateTime& now);
    // Deletes the document's lines and header in the transaction.
    static void deleteRows(db::Database& firm, db::Transaction& tx, const DocumentKey& key);
    static QString closedMessage() { return QStringLiteral("Uzavřený doklad nelze smazat !!! "); }
    static QString goneMessage(const QString& reference);
    static QString busyMessage();
    // The refusal of deleting documents that payments name, one "<reference>: <payments>" each.
    static QString paidRefusal(const QStringList& documents);

private:
    enum class Outcome { Removed, Gone, Closed, Posted, Proposed, Paid, NotCopied };
    // One document of remove() in its unit: the safety copy written into `copy`, the
    // payments naming a paid one into `payers`.
    Outcome removeOne(db::Transaction& tx, DocumentJournalRows& journal, const DocumentKey& key,
                      const QDateTime& now, QString& copy, QString& payers);
    // "<reference> (uživatel <ids>)" when proposal rows of the document wait; else empty.
    QString proposedBy(db::Transaction& tx, const DocumentKey& key);
    // "<reference>: <payments>" of the payments naming the document; empty when none does.
    QString paidBy(db::Transaction& tx, const DocumentKey& key);
    // The references of the documents that have journal rows.
    static QStringList postedReferences(DocumentJournalRows& journal,
                                        const QList<DocumentKey>& keys);

    Env env_;
};
