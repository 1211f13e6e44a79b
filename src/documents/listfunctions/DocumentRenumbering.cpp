#include "documents/listfunctions/DocumentRenumbering.h"

#include "documents/DocumentKinds.h"
#include "documents/payments/DocumentJournalRows.h"
#include "documents/payments/DocumentPaymentState.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace {

// Statements that carry the document's number, each with :S centre, :T kind, :O old and
// :N new number, :OREF and :NREF the references "kind-number".
const char* const kReferenceHolders[] = {
    "update DOKLADY set CISLO_DOKLADU = :N where STRED = :S and DOKLAD_TYP = :T and "
    "CISLO_DOKLADU = :O",
    "update POHYB set CISLO_DOKLADU = :N where STRED = :S and DOKLAD_TYP = :T and "
    "CISLO_DOKLADU = :O",
    "update DOKLADY_K_UCTOVANI set CISLO_DOKLADU = :N where STRED = :S and DOKLAD_TYP = :T and "
    "CISLO_DOKLADU = :O",
    // The document's own posting: the journal document of the document's centre, and the
    // posting proposals not yet in the journal, so it is never offered for posting again.
    "update DENIK set CISLO_DOKLADU = :NREF where DSTRED = :S and CISLO_DOKLADU = :OREF",
    "update POM_DENIK set CISLO_DOKLADU = :NREF where DSTRED = :S and CISLO_DOKLADU = :OREF",
    "update POM_DENIK set SYMBOL = :NREF where STRED = :S and SYMBOL = :OREF",
    // The single-entry journal and the archive of earlier years' payments also in every other
    // centre that has no document of the old number of its own (the payments the payment
    // state counts follow below).
    "update JDENIK j set SYMBOL = :NREF where SYMBOL = :OREF and (j.STRED = :S or "
    "coalesce(j.STRED, '') = '' or not exists (select 1 from DOKLADY d where d.STRED = j.STRED "
    "and d.DOKLAD_TYP = :T and d.CISLO_DOKLADU = :O))",
    "update ARCHIV_UHRAD a set SYMBOL = :NREF where SYMBOL = :OREF and (a.STRED = :S or "
    "coalesce(a.STRED, '') = '' or not exists (select 1 from DOKLADY d where d.STRED = a.STRED "
    "and d.DOKLAD_TYP = :T and d.CISLO_DOKLADU = :O))",
    "update DOKLADY set DOKLAD = :NREF where STRED = :S and DOKLAD = :OREF",
    "update DOKLADY set DOBROPIS_DOKLAD = :NREF where STRED = :S and DOBROPIS_DOKLAD = :OREF",
    "update POHYB set DOBROPIS_DOKLAD = :NREF where STRED = :S and DOBROPIS_DOKLAD = :OREF",
};

}  // namespace

DocumentRenumbering::DocumentRenumbering(db::Database& firm, db::Transaction& tx)
    : db_(firm), tx_(tx), journal_(std::make_unique<DocumentJournalRows>(firm, tx)) {}

DocumentRenumbering::~DocumentRenumbering() = default;

QString DocumentRenumbering::takenMessage(const QString& reference) {
    return QStringLiteral("Doklad ") + reference +
           QStringLiteral(" již existuje - přečíslování nebylo provedeno.");
}

bool DocumentRenumbering::exists(const DocumentKey& key, const QString& number) {
    if (!exists_) {
        exists_ = std::make_unique<db::Query>(db_, tx_);
        exists_->setSql(
            QStringLiteral("select 1 from DOKLADY where STRED = :S and DOKLAD_TYP = "
                           ":T and CISLO_DOKLADU = :N"));
    }
    exists_->setParams({{QStringLiteral("S"), key.stred},
                        {QStringLiteral("T"), KindCode(key.kind)},
                        {QStringLiteral("N"), number}});
    exists_->execute();
    const bool found = exists_->next();
    exists_->close();
    return found;
}

void DocumentRenumbering::renumber(const DocumentKey& key, const QString& newNumber) {
    const QString kind = KindCode(key.kind);
    if (!exists(key, key.number))
        throw db::Error(QStringLiteral("Doklad ") + DocumentReference(kind, key.number) +
                        QStringLiteral(" střediska ") + key.stred +
                        QStringLiteral(" neexistuje - přečíslování nebylo provedeno."));
    if (exists(key, newNumber)) throw db::Error(takenMessage(DocumentReference(kind, newNumber)));
    // A reference the journal still books (a deleted document's rows, payments naming it)
    // would merge its rows with this document's.
    if (journal_->booked(key.stred, DocumentReference(kind, newNumber)))
        throw db::Error(DocumentJournalRows::renumberRefusal(DocumentReference(kind, newNumber)));
    if (statements_.empty()) {
        for (const char* sql : kReferenceHolders) {
            statements_.push_back(std::make_unique<db::Query>(db_, tx_));
            statements_.back()->setSql(QString::fromLatin1(sql));
        }
    }
    for (const auto& statement : statements_) {
        db::Query& q = *statement;
        for (const auto& [name, value] :
             {std::pair{QStringLiteral("S"), key.stred}, std::pair{QStringLiteral("T"), kind},
              std::pair{QStringLiteral("O"), key.number}, std::pair{QStringLiteral("N"), newNumber},
              std::pair{QStringLiteral("OREF"), DocumentReference(kind, key.number)},
              std::pair{QStringLiteral("NREF"), DocumentReference(kind, newNumber)}})
            if (q.hasParam(name)) q.setParam(name, value);
        q.execute();
    }
    // Every payment the payment state counts for the document follows it.
    DocumentPaymentState::moveSymbols(db_, tx_, {key.stred, kind, key.number}, newNumber);
    // Payments that already named the new number count for the document now.
    DocumentPaymentState::updateSaved(db_, tx_, {key.stred, kind, newNumber});
}

QString DocumentRenumbering::widened(const QString& number, int width) {
    return number.size() < width ? QString(width - number.size(), u'0') + number : number;
}

QString DocumentRenumbering::narrowed(const QString& number, int width) {
    QString n = number;
    while (n.size() > width && n.startsWith(u'0')) n.remove(0, 1);
    return n;
}

int DocumentRenumbering::widen(const QList<DocumentKey>& keys, int width) {
    int changed = 0;
    for (const DocumentKey& key : keys) {
        const QString n = widened(key.number, width);
        if (n == key.number) continue;
        renumber(key, n);
        ++changed;
    }
    return changed;
}

int DocumentRenumbering::narrow(const QList<DocumentKey>& keys, int width) {
    int changed = 0;
    for (const DocumentKey& key : keys) {
        const QString n = narrowed(key.number, width);
        if (n == key.number) continue;
        renumber(key, n);
        ++changed;
    }
    return changed;
}
