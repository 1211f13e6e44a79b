#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Transaction;
}  // namespace db

// How many documents name each partner, as the buyer (FIRMA_ID) or as the invoiced partner
// (FAKT_FIRMA_ID), in every cost centre. A document naming one partner in both counts once.
// All partners are counted in one pass over the documents, so marking many rows costs no
// more than marking one.
class PartnerUsage {
public:
    PartnerUsage(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

    // The partners of the list that documents name, with their counts (trimmed IDs).
    QHash<QString, int> documentCounts(const QStringList& ids);
    int documentCount(const QString& id) { return documentCounts({id}).value(id.trimmed()); }
    // The refusal of deleting the partners, empty when none is used.
    QString deleteRefusal(const QStringList& ids);

private:
    db::Database& firm_;
    db::Transaction& tx_;
};
