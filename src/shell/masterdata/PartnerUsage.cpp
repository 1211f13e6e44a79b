/*
 * Counts documents per partner from one grouped scan of DOKLADY, matching each group's buyer and
 * invoiced partner against the trimmed IDs asked for. deleteRefusal turns those counts into the
 * refusal text.
 */
#include "shell/masterdata/PartnerUsage.h"

#include <QSet>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

QHash<QString, int> PartnerUsage::documentCounts(const QStringList& ids) {
    QSet<QString> wanted;
    for (const QString& id : ids) wanted.insert(id.trimmed());
    QHash<QString, int> counts;
    // With no IDs there is no query, and the hash comes back empty.
    if (wanted.isEmpty()) return counts;
    tx_.ensureStarted();
    db::Query q(firm_, tx_);
    q.setSql(
        QStringLiteral("select FIRMA_ID, FAKT_FIRMA_ID, count(*) from DOKLADY "
                       "group by FIRMA_ID, FAKT_FIRMA_ID"));
    q.execute();
    while (q.next()) {
        const QString buyer = q.value(0).trimmed();
        const QString invoiced = q.value(1).trimmed();
        const int n = int(q.value(2).toInt());
        if (wanted.contains(buyer)) counts[buyer] += n;
        // Groups (A, A, 3) and (A, B, 2) give A 5 and B 2, so a document naming A in both columns
        // adds to A only once.
        if (invoiced != buyer && wanted.contains(invoiced)) counts[invoiced] += n;
    }
    return counts;
}

QString PartnerUsage::deleteRefusal(const QStringList& ids) {
    const QHash<QString, int> counts = documentCounts(ids);
    if (counts.isEmpty()) return {};
    int total = 0;
    QStringList used;
    for (const QString& id : ids) {
        const int n = counts.value(id.trimmed());
        if (n == 0) continue;
        total += n;
        used << id.trimmed();
    }
    QString text =
        QStringLiteral("Nelze smazat používaný kontakt. počet=") + QString::number(total);
    // When one ID is asked and used, only the count shows. Asking for A and B with only A used
    // gives "…počet=5" and then "A". At most 20 IDs are listed.
    if (used.size() > 1 || ids.size() > 1)
        text += QStringLiteral("\n") + used.mid(0, 20).join(QStringLiteral(", "));
    return text;
}
