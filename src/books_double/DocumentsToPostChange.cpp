/*
 * Sets one posting template on a batch of documents as a single unit of work: BulkDocumentChanges
 * writes it into the documents, then an update stamps the upper-cased template into the user's
 * DOKLADY_K_UCTOVANI rows for the same keys. An update conflict rolls everything back and starts
 * the whole unit again, up to three attempts. Any other error, or a third conflict, shows the
 * database message and returns false.
 */
#include "books_double/DocumentsToPostChange.h"

#include "documents/listfunctions/BulkDocumentChanges.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

bool DocumentsToPostChange::setTemplate(const QString& user, const QList<DocumentKey>& keys,
                                        const QString& predkontace,
                                        const std::function<void(const QString&)>& status) {
    BulkDocumentChanges::Inputs inputs;
    // Only these inputs are filled; changesOf turns them into the one change set applied to every
    // key below.
    inputs.z1 = true;
    inputs.predkontace = predkontace;
    const BulkDocumentChanges::Changes changes = BulkDocumentChanges::changesOf(inputs);
    for (int attempt = 1;; ++attempt) {
        db::Transaction tx(db_);
        try {
            tx.start();
            BulkDocumentChanges(db_, tx, dialogs_, rates_, QString()).apply(keys, changes);
            db::Query q(db_, tx);
            q.setSql(QStringLiteral(
                "update DOKLADY_K_UCTOVANI set UCTO_PREDKONTACE = :P where ID_UZIVATEL = :U and "
                "STRED = :S and DOKLAD_TYP = :T and CISLO_DOKLADU = :C"));
            for (const DocumentKey& k : keys) {
                q.setParams({{QStringLiteral("P"), predkontace.toUpper()},
                             {QStringLiteral("U"), user},
                             {QStringLiteral("S"), k.stred},
                             {QStringLiteral("T"), k.kind},
                             {QStringLiteral("C"), k.number}});
                q.execute();
            }
            tx.commit();
            // Status lines go out only after the commit, so no document is reported that a
            // rollback could still undo.
            if (status)
                for (const DocumentKey& k : keys)
                    status(QStringLiteral("Provedeny hromadné změny u dokladu -") + k.number);
            return true;
        } catch (const db::Error& e) {
            if (tx.isActive()) tx.rollback();
            // Attempts 1 and 2 retry a conflict with a fresh transaction; the third conflict falls
            // through to the error.
            if (e.isUpdateConflict() && attempt < 3) continue;
            dialogs_.error(e.message());
            return false;
        }
    }
}
