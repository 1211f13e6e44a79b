/*
 * Checks and applies the address book's many-row changes to the ADRESAR and DOKLADY tables of the
 * firm database. bulkChange first runs check on the ticked values, then builds one update from the
 * ticked boxes and runs it per cost centre in batches of IDs. UpdateDokladyAccount fills the
 * account on a partner's documents. Both run inside a SharedWork on the shared firm connection and
 * transaction and end it with finish, so a thrown error never reaches finish.
 */
#include "shell/masterdata/AdresarChanges.h"

#include <QMap>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/decimal/Decimal.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/KeyList.h"
#include "shell/masterdata/SharedWork.h"

namespace {

// Trims the text and refuses anything longer than 8 characters before parsing, so "12345.678" (9
// characters) gives no value and counts as not a number.
std::optional<Decimal> coefficient(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() > 8) return std::nullopt;
    return Decimal::parse(t);
}

}  // namespace

// Returns the first refusal in the order level, due days, message, clerk, or an empty text when
// every ticked value passes. Unticked boxes are never checked.
QString AdresarChanges::check(const Bulk& bulk) const {
    if (bulk.level && !coefficient(bulk.level->second))
        return QStringLiteral("Koeficient cenové hladiny není číslo: ") + bulk.level->second;
    if (bulk.level && bulk.level->first.trimmed().size() > 10)
        return QStringLiteral("Cenová hladina má nejvýše 10 znaků.");
    // The due days must parse as an integer in at most 3 trimmed characters: "14" passes, while
    // "1000" and an empty text are refused.
    if (bulk.splatnost) {
        bool ok = false;
        bulk.splatnost->trimmed().toInt(&ok);
        if (!ok || bulk.splatnost->trimmed().size() > 3)
            return QStringLiteral("Splatnost faktur musí být počet dní: ") + *bulk.splatnost;
    }
    if (bulk.zprava && bulk.zprava->size() > 60)
        return QStringLiteral("Zpráva má nejvýše 60 znaků.");
    if (bulk.referent && bulk.referent->size() > 60)
        return QStringLiteral("Referent má nejvýše 60 znaků.");
    return {};
}

int AdresarChanges::bulkChange(const QList<Key>& partners, const Bulk& bulk) {
    // With nothing ticked, returns zero changes before any check, dialog or statement.
    if (bulk.boxes() == 0) return 0;
    if (const QString refusal = check(bulk); !refusal.isEmpty()) {
        dialogs_.warning(refusal);
        return -1;
    }
    QStringList sets;
    if (bulk.level)
        sets << QStringLiteral("CENOVA_HLADINA = :HLADINA")
             << QStringLiteral("KOEFICIENT_CENOVE_HLADINY = :KOEF");
    if (bulk.splatnost) sets << QStringLiteral("SPLATNOST_FAKTUR = :SPLATNOST");
    if (bulk.zprava) sets << QStringLiteral("ZPRAVA = :ZPRAVA");
    if (bulk.referent) sets << QStringLiteral("REFERENT = :REFERENT");
    // An empty text clears the column.
    const auto text = [](const QString& t) {
        return t.isEmpty() ? db::Value::null() : db::Value(t);
    };
    // One statement for every batch of IDs of a cost centre, every row by its own centre and
    // ID, prepared once (KeyList::kBatch).
    QMap<QString, QStringList> byCentre;
    // Groups the IDs by trimmed cost centre in key order. For A/1, A/2 and B/7 the map holds A→[1,
    // 2] and B→[7], which gives one execution for A and one for B while kBatch is at least 2.
    for (const Key& k : partners) byCentre[k.stred.trimmed()] << k.id.trimmed();
    SharedWork work(firm_, tx_);
    int rows = 0;
    db::Query q(firm_, tx_);
    q.setSql(QStringLiteral("update ADRESAR set ") + sets.join(QStringLiteral(", ")) +
             QStringLiteral(" where STRED = :STRED and ") + KeyList::batchList("ID"));
    // The ticked values are bound once; only STRED and the batch IDs are rebound between
    // executions.
    if (bulk.level) {
        q.setParam(QStringLiteral("HLADINA"), bulk.level->first.trimmed());
        q.setParam(QStringLiteral("KOEF"), *coefficient(bulk.level->second));
    }
    if (bulk.splatnost) q.setParam(QStringLiteral("SPLATNOST"), bulk.splatnost->trimmed().toInt());
    if (bulk.zprava) q.setParam(QStringLiteral("ZPRAVA"), text(*bulk.zprava));
    if (bulk.referent) q.setParam(QStringLiteral("REFERENT"), text(*bulk.referent));
    for (auto it = byCentre.cbegin(); it != byCentre.cend(); ++it) {
        q.setParam(QStringLiteral("STRED"), it.key());
        for (qsizetype start = 0; start < it->size(); start += KeyList::kBatch) {
            KeyList::bindBatch(q, *it, start);
            q.execute();
            rows += int(q.rowsAffected());
        }
    }
    work.finish();
    // Each changed row counts once per ticked box: 5 rows with the level and the clerk ticked give
    // 10.
    return rows * bulk.boxes();
}

int AdresarChanges::UpdateDokladyAccount(const QString& centre, const QString& id,
                                         const QString& account, const QString& bankCode) {
    // If any of the three is blank after trimming, returns 0 without a dialog or a statement.
    if (id.trimmed().isEmpty() || account.trimmed().isEmpty() || bankCode.trimmed().isEmpty())
        return 0;
    QString sql =
        QStringLiteral("update DOKLADY set UCET = :UCET, BANKA = :BANKA where FIRMA_ID = :ID");
    if (!centre.isEmpty()) sql += QStringLiteral(" and STRED = :STRED");
    // Fills only documents with neither an account nor a bank code, so a document already carrying
    // either keeps its values.
    sql += QStringLiteral(" and UCET is null and BANKA is null");
    SharedWork work(firm_, tx_);
    db::Query q(firm_, tx_);
    q.setSql(sql);
    q.setParams({{QStringLiteral("UCET"), account.trimmed()},
                 {QStringLiteral("BANKA"), bankCode.trimmed()},
                 {QStringLiteral("ID"), id.trimmed()}});
    if (!centre.isEmpty()) q.setParam(QStringLiteral("STRED"), centre);
    q.execute();
    const int rows = int(q.rowsAffected());
    work.finish();
    // This message is shown after the commit, even when no document changed.
    dialogs_.information(QStringLiteral("Nastaveno OK"));
    return rows;
}
