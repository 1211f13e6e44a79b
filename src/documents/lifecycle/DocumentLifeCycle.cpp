/*
 * Deletes, closes or reopens, and marks as paid the documents chosen in a list, each action under
 * list locks for the documents that are free. remove handles each document in its own retried
 * savepoint within one unit of work. removeOne locks the header row and refuses closed,
 * journal-booked, proposed or paid documents. It writes an XML backup before deleting the lines
 * and the header and recounting stock. The unit is committed only when no document was refused for
 * the journal, a proposal or a payment; otherwise every backup file is deleted again.
 * deleteRefusal performs the same journal, proposal and payment checks in a report transaction,
 * before any lock is taken.
 */
#include "documents/lifecycle/DocumentLifeCycle.h"

#include <QDir>
#include <QFile>

#include "core/files/FilesUtils.h"
#include "documents/DocumentKinds.h"
#include "documents/exchange/DocumentXmlExport.h"
#include "documents/lifecycle/DocumentStock.h"
#include "documents/lifecycle/ListDocumentLocks.h"
#include "documents/payments/DocumentJournalRows.h"
#include "documents/payments/JournalSource.h"
#include "documents/payments/DocumentPaymentState.h"
#include "documents/payments/ManualSettlement.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace {

// Used together with bindKey; both address the header by cost centre, kind and number.
const QString kWhereHeader =
    QStringLiteral(" where STRED = :STRED and DOKLAD_TYP = :KIND and CISLO_DOKLADU = :CISLO");

// The kind goes through KindCode before binding, like the codes DocumentEdit stores.
void bindKey(db::Query& q, const DocumentKey& key) {
    q.setParams({{QStringLiteral("STRED"), key.stred},
                 {QStringLiteral("KIND"), KindCode(key.kind)},
                 {QStringLiteral("CISLO"), key.number}});
}

// The column is spliced into the SQL text, and callers pass fixed column names. A missing row and
// a blank value both yield an empty string.
QString headerValue(db::Database& firm, db::Transaction& tx, const DocumentKey& key,
                    const QString& column) {
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("select ") + column + QStringLiteral(" from DOKLADY") + kWhereHeader);
    bindKey(q, key);
    q.execute();
    return q.next() ? q.value(0).trimmed() : QString();
}

}  // namespace

// Returns an empty path when the header is gone, the folder cannot be made, or the export fails.
// Otherwise it returns the path of the written XML. The file name is a prefix expanded from now,
// followed by the kind code, "-", the number and ".xml".
QString DocumentLifeCycle::ZalohaSmazanehoDokladu(db::Database& firm, db::Transaction& tx,
                                                  DialogService& dialogs, const DocumentKey& key,
                                                  const QString& folder, const QDateTime& now) {
    if (headerValue(firm, tx, key, QStringLiteral("CISLO_DOKLADU")).isEmpty()) return {};
    if (!ForceFolder(folder)) return {};
    const QString name =
        ExpandDateTemplate(QStringLiteral("$R-$MM-$DD $HH-$NN-$SS záloha smazaného dokladu "), now);
    const QString path = QDir(folder).filePath(name + KindCode(key.kind) + u'-' + key.number +
                                               QStringLiteral(".xml"));
    if (!DocumentXmlExport(firm, dialogs).WriteFile(path, {key})) return {};
    return path;
}

// Lines go first, then the header, in the caller's transaction.
void DocumentLifeCycle::deleteRows(db::Database& firm, db::Transaction& tx,
                                   const DocumentKey& key) {
    for (const char* table : {"POHYB", "DOKLADY"}) {
        db::Query q(firm, tx);
        q.setSql(QStringLiteral("delete from ") + QString::fromLatin1(table) + kWhereHeader);
        bindKey(q, key);
        q.execute();
    }
}

// The checks run in a fixed order, and the first one that matches decides the outcome. Nothing is
// deleted unless the backup was written. The goods items are read before the delete, so stock can
// be recounted for the items the lines held.
DocumentLifeCycle::Outcome DocumentLifeCycle::removeOne(db::Transaction& tx,
                                                        DocumentJournalRows& journal,
                                                        const DocumentKey& key,
                                                        const QDateTime& now, QString& copy,
                                                        QString& payers) {
    // The header is taken first: a posting of the document on another workstation waits for
    // this unit (or this one for it), and what it committed before is seen below.
    db::Query take(*env_.firm, tx);
    take.setSql(QStringLiteral("select UZAVRENO from DOKLADY") + kWhereHeader +
                QStringLiteral(" for update with lock"));
    bindKey(take, key);
    take.execute();
    if (!take.next()) return Outcome::Gone;
    // Only "T" counts as closed; any other value, blank included, lets the delete go on.
    const bool isClosed = take.value(0).trimmed() == u"T";
    take.close();
    if (isClosed) return Outcome::Closed;
    if (journal.booked(key.stred, DocumentReference(key.kind, key.number))) return Outcome::Posted;
    payers = proposedBy(tx, key);
    if (!payers.isEmpty()) return Outcome::Proposed;
    payers = paidBy(tx, key);
    if (!payers.isEmpty()) return Outcome::Paid;
    // The path is passed out before anything else can fail, so the caller can remove the file when
    // a later step throws.
    copy = ZalohaSmazanehoDokladu(*env_.firm, tx, *env_.dialogs, key, env_.copiesFolder, now);
    if (copy.isEmpty()) return Outcome::NotCopied;
    const QStringList items =
        DocumentStock::goodsItems(*env_.firm, tx, key.stred, KindCode(key.kind), key.number);
    deleteRows(*env_.firm, tx, key);
    if (SkladovePriznakyDruhu(key.kind).contains(u'S'))
        DocumentStock::recount(*env_.firm, tx, key.stred, env_.sklad, items);
    return Outcome::Removed;
}

QString DocumentLifeCycle::goneMessage(const QString& reference) {
    return QStringLiteral("Doklad ") + reference +
           QStringLiteral(" už neexistuje - mezitím ho smazal jiný uživatel.");
}

QString DocumentLifeCycle::busyMessage() {
    return QStringLiteral(
        "Doklad nebo skladovou kartu jeho zboží právě mění jiný uživatel - nic nebylo "
        "smazáno. Zkuste to prosím za chvíli znovu.");
}

// Returns "reference: payer, payer", or empty when no payment names the document.
QString DocumentLifeCycle::paidBy(db::Transaction& tx, const DocumentKey& key) {
    const QStringList payers =
        DocumentPaymentState(*env_.firm, tx, DocumentPaymentState::firmBooks())
            .payers(key.stred, key.kind, key.number);
    return payers.isEmpty() ? QString()
                            : DocumentReference(key.kind, key.number) + QStringLiteral(": ") +
                                  payers.join(QStringLiteral(", "));
}

// Returns "reference (uživatel a, b)" built from the users of waiting journal proposals, or empty
// when there are none.
QString DocumentLifeCycle::proposedBy(db::Transaction& tx, const DocumentKey& key) {
    const QStringList users = JournalSource(*env_.firm, tx).proposers(
        key.stred, DocumentReference(key.kind, key.number));
    return users.isEmpty() ? QString()
                           : DocumentReference(key.kind, key.number) +
                                 QStringLiteral(" (uživatel %1)").arg(users.join(QStringLiteral(", ")));
}

QString DocumentLifeCycle::paidRefusal(const QStringList& documents) {
    return QStringLiteral(
               "Doklad, který uvádějí platby, nemůže být smazán - jeho platby by se započetly "
               "dalšímu dokladu stejného čísla. Nic nebylo smazáno; nejprve platbám změňte "
               "symbol:\r") +
           documents.join(u'\r');
}

// Each reference is listed once, even when keys of different cost centres share it.
QStringList DocumentLifeCycle::postedReferences(DocumentJournalRows& journal,
                                                const QList<DocumentKey>& keys) {
    QStringList posted;
    for (const DocumentKey& key : keys) {
        const QString reference = DocumentReference(key.kind, key.number);
        if (journal.booked(key.stred, reference) && !posted.contains(reference))
            posted << reference;
    }
    return posted;
}

// Runs before the delete, in a report transaction. Journal bookings outrank proposals, and
// proposals outrank payments: the first non-empty group alone gives the text. An empty string
// means no key is refused.
QString DocumentLifeCycle::deleteRefusal(const QList<DocumentKey>& keys) {
    db::Transaction tx(*env_.firm, db::TxKind::Report);
    tx.start();
    DocumentJournalRows journal(*env_.firm, tx);
    const QStringList posted = postedReferences(journal, keys);
    if (!posted.isEmpty()) return DocumentJournalRows::deleteRefusal(posted);
    QStringList proposed;
    for (const DocumentKey& key : keys)
        if (const QString waiting = proposedBy(tx, key); !waiting.isEmpty()) proposed << waiting;
    if (!proposed.isEmpty()) return DocumentJournalRows::proposedDeleteRefusal(proposed);
    QStringList paid;
    for (const DocumentKey& key : keys)
        if (const QString payers = paidBy(tx, key); !payers.isEmpty()) paid << payers;
    return paid.isEmpty() ? QString() : paidRefusal(paid);
}

int DocumentLifeCycle::remove(const QList<DocumentKey>& keys, const QDateTime& now) {
    ListDocumentLocks held(env_.locks, env_.userId);
    // Only the keys whose list lock could be taken go on; the rest are left out.
    const QList<DocumentKey> free = held.take(keys, *env_.dialogs);
    QStringList notCopied, copies, gone, posted, proposed, paid;
    int removed = 0, closed = 0;
    try {
        db::UnitOfWork work(*env_.firm);
        db::Transaction& tx = work.tx();
        DocumentJournalRows journal(*env_.firm, tx);  // one look for all the documents
        for (const DocumentKey& key : free) {
            Outcome outcome = Outcome::Removed;
            QString copy, payers;
            // A stock card or the document held by another workstation (a save in progress)
            // is waited for and the document tried again, as saves do.
            db::Savepoint::retryOnConflict(*env_.firm, tx, QStringLiteral("DOCUMENT_DELETE"), [&] {
                copy.clear();
                try {
                    outcome = removeOne(tx, journal, key, now, copy, payers);
                } catch (...) {
                    if (!copy.isEmpty()) QFile::remove(copy);
                    throw;
                }
            });
            const QString reference = DocumentReference(key.kind, key.number);
            switch (outcome) {
                case Outcome::Removed:
                    copies << copy;
                    ++removed;
                    break;
                case Outcome::Gone:
                    gone << reference;
                    break;
                case Outcome::Closed:
                    ++closed;
                    break;
                case Outcome::Posted:
                    posted << reference;
                    break;
                case Outcome::Proposed:
                    proposed << payers;
                    break;
                case Outcome::Paid:
                    paid << payers;
                    break;
                case Outcome::NotCopied:
                    notCopied << reference;
                    break;
            }
        }
        // A document posted, proposed or paid while the question was open: nothing is
        // deleted, as such a one is refused before it.
        if (posted.isEmpty() && proposed.isEmpty() && paid.isEmpty()) work.commit();
    } catch (const db::Error& e) {
        // Backups of documents whose delete was not committed are removed. An update conflict that
        // outlasted the retries becomes the busy warning and a count of 0. Any other database
        // error is rethrown.
        for (const QString& copy : copies) QFile::remove(copy);
        if (!e.isUpdateConflict()) throw;
        env_.dialogs->warning(busyMessage());
        return 0;
    } catch (...) {
        // Nothing was deleted: no copy of a deleted document stays.
        for (const QString& copy : copies) QFile::remove(copy);
        throw;
    }
    // Every backup of this run goes, and only the highest-ranked refusal is shown: journal, then
    // proposal, then payment.
    if (!posted.isEmpty() || !proposed.isEmpty() || !paid.isEmpty()) {
        for (const QString& copy : copies) QFile::remove(copy);
        env_.dialogs->showMessage(!posted.isEmpty()     ? DocumentJournalRows::deleteRefusal(posted)
                                  : !proposed.isEmpty() ? DocumentJournalRows::proposedDeleteRefusal(proposed)
                                                        : paidRefusal(paid));
        return 0;
    }
    // One closed-document message is shown per closed document, followed by the vanished and the
    // uncopied documents. The return value counts only documents actually deleted.
    for (int i = 0; i < closed; ++i) env_.dialogs->showMessage(closedMessage());
    for (const QString& reference : gone) env_.dialogs->showMessage(goneMessage(reference));
    for (const QString& reference : notCopied)
        env_.dialogs->error(QStringLiteral("Zálohu dokladu ") + reference +
                            QStringLiteral(" nelze zapsat do složky ") + env_.copiesFolder +
                            QStringLiteral(" - doklad nebyl smazán."));
    return removed;
}

// Reopening a MAL document is refused to a non-supervisor when its DOKLAD column starts with
// "UZA-". Refused documents are skipped, and their messages come only after the commit. The count
// is the rows the updates changed.
int DocumentLifeCycle::setClosed(const QList<DocumentKey>& keys, bool closed) {
    ListDocumentLocks held(env_.locks, env_.userId);
    const QList<DocumentKey> free = held.take(keys, *env_.dialogs);
    QStringList refused;
    int changed = 0;
    db::UnitOfWork work(*env_.firm);
    for (const DocumentKey& key : free) {
        if (!closed && !env_.supervisor && KindCode(key.kind) == u"MAL") {
            const QString closing =
                headerValue(*env_.firm, work.tx(), key, QStringLiteral("DOKLAD"));
            if (closing.startsWith(QStringLiteral("UZA-"))) {
                refused << QStringLiteral("Prodej ") + DocumentReference(key.kind, key.number) +
                               QStringLiteral(" je zahrnut v uzávěrce ") + closing +
                               QStringLiteral(" - odemknout ho může jen supervisor.");
                continue;
            }
        }
        db::Query q(*env_.firm, work.tx());
        q.setSql(QStringLiteral("update DOKLADY set UZAVRENO = :FLAG") + kWhereHeader);
        bindKey(q, key);
        // closed writes "T", and reopening writes "F".
        q.setParam(QStringLiteral("FLAG"), closed ? "T" : "F");
        q.execute();
        changed += int(q.rowsAffected());
    }
    work.commit();
    for (const QString& text : refused) env_.dialogs->showMessage(text);
    return changed;
}

// All settlements go into one unit of work that is committed once. Each key counts 1 when settle
// reports success.
int DocumentLifeCycle::markPaid(const QList<DocumentKey>& keys, const QDate& day) {
    ListDocumentLocks held(env_.locks, env_.userId);
    const QList<DocumentKey> free = held.take(keys, *env_.dialogs);
    db::UnitOfWork work(*env_.firm);
    ManualSettlement settlement(*env_.firm, work.tx());
    int changed = 0;
    for (const DocumentKey& key : free) changed += settlement.settle(key, day) ? 1 : 0;
    work.commit();
    return changed;
}
