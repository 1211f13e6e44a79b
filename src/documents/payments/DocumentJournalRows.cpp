/*
 * Answers whether a document reference has rows in the double-entry journal DENIK or the
 * single-entry journal JDENIK, and words the refusals shown when such rows block deleting or
 * renumbering. booked() and ownRowsBooked() each prepare their statement on first call and reuse
 * it, rebinding :R and :S and closing the cursor after every call, so one object serves many
 * checks within its transaction.
 */
#include "documents/payments/DocumentJournalRows.h"

#include "platform/db/Query.h"

DocumentJournalRows::DocumentJournalRows(db::Database& firm, db::Transaction& tx)
    : firm_(firm), tx_(tx) {}

DocumentJournalRows::~DocumentJournalRows() = default;

bool DocumentJournalRows::booked(const QString& stred, const QString& reference) {
    if (!look_) {
        look_ = std::make_unique<db::Query>(firm_, tx_);
        // Each subselect yields 1 or null, and RDB$DATABASE has one row, so exactly one row comes
        // back. DENIK's number test takes DSTRED, or STRED when DSTRED is null or empty.
        look_->setSql(
            QStringLiteral("select (select first 1 1 from DENIK where CISLO_DOKLADU = :R and "
                           "coalesce(nullif(DSTRED, ''), STRED) = :S), "
                           "(select first 1 1 from DENIK where SYMBOL = :R and STRED = :S), "
                           "(select first 1 1 from JDENIK where CISLO_DOKLADU = :R and (STRED = :S "
                           "or coalesce(STRED, '') = '')), "
                           "(select first 1 1 from JDENIK where SYMBOL = :R and (STRED = :S or "
                           "coalesce(STRED, '') = '')) "
                           "from RDB$DATABASE"));
    }
    look_->setParams({{QStringLiteral("R"), reference}, {QStringLiteral("S"), stred}});
    look_->execute();
    bool found = false;
    if (look_->next())
        for (int i = 0; i < 4 && !found; ++i) found = !look_->isNull(i);
    look_->close();
    return found;
}

QString DocumentJournalRows::proposedDeleteRefusal(const QStringList& documents) {
    // The heading is followed by each document on its own line, separated by carriage returns.
    return QStringLiteral(
               "Doklad, jehož řádky čekají v návrhu zaúčtování, nemůže být smazán - zaúčtovaly "
               "by se pod dalším dokladem stejného čísla. Nic nebylo smazáno; návrh nejdříve "
               "zaúčtujte nebo zrušte:\r") +
           documents.join(u'\r');
}

bool DocumentJournalRows::ownRowsBooked(const QString& stred, const QString& reference) {
    if (!own_) {
        own_ = std::make_unique<db::Query>(firm_, tx_);
        own_->setSql(
            QStringLiteral("select (select first 1 1 from DENIK where CISLO_DOKLADU = :R and "
                           "coalesce(nullif(DSTRED, ''), STRED) = :S), "
                           "(select first 1 1 from JDENIK where CISLO_DOKLADU = :R and (STRED = :S "
                           "or coalesce(STRED, '') = '')) "
                           "from RDB$DATABASE"));
    }
    own_->setParams({{QStringLiteral("R"), reference}, {QStringLiteral("S"), stred}});
    own_->execute();
    const bool found = own_->next() && (!own_->isNull(0) || !own_->isNull(1));
    own_->close();
    return found;
}

QString DocumentJournalRows::deleteRefusal(const QStringList& numbers) {
    return QStringLiteral("Zaúčtovaný doklad nemůže být smazán - má řádky v deníku: ") +
           numbers.join(QStringLiteral(", "));
}

QString DocumentJournalRows::renumberRefusal(const QString& reference) {
    return QStringLiteral("Číslo ") + reference +
           QStringLiteral(
               " už má řádky v deníku (jako číslo dokladu nebo symbol) - přečíslování nebylo "
               "provedeno.");
}
