/*
 * Fills a stock transfer header with the name, address and contact of another cost centre, read by
 * its trimmed ID from STRED.
 */
#include "documents/lifecycle/TransferPartner.h"

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"

TransferPartner::Result TransferPartner::fill(db::Dataset& header, const QString& id,
                                              const QString& ownCentre) {
    // The comparison is on trimmed text, so padding does not hide the own centre. It is refused
    // before any query runs.
    if (id.trimmed() == ownCentre.trimmed()) return Result::OwnCentre;
    db::Query q(header.database(), header.transaction());
    q.setSql(QStringLiteral("select NAZEV, ULICE, PSC, MESTO, KONTAKT from STRED where ID = :ID"));
    q.setParam(QStringLiteral("ID"), id.trimmed());
    q.execute();
    // When no row matches, the header is left unchanged.
    if (!q.next()) return Result::NotFound;
    header.setField(QStringLiteral("FIRMA_ID"), id.trimmed());
    header.setField(QStringLiteral("NAZEV"), q.value(0));
    header.setField(QStringLiteral("ULICE"), q.value(1));
    header.setField(QStringLiteral("PSC"), q.value(2));
    header.setField(QStringLiteral("MESTO"), q.value(3));
    // The centre's KONTAKT is stored in the header's PRIJEM field.
    header.setField(QStringLiteral("PRIJEM"), q.value(4));
    q.close();
    return Result::Filled;
}
