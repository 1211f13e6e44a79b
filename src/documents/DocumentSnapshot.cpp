/*
 * Reads one document's DOKLADY header and POHYB lines into memory under a single report
 * transaction, then writes that copy back under another key. Column lists come from the database
 * at read time, and values are stored by position in the same order, so header_ and each line
 * match headerColumns_ and lineColumns_ index by index. The write methods put in the target's
 * STRED, DOKLAD_TYP and CISLO_DOKLADU through targetKeyValue. Every other value comes from the
 * snapshot unless the caller overrides it or clears it.
 */
#include "documents/DocumentSnapshot.h"

#include <optional>

#include "documents/DocumentKinds.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

const QString kKeyCentre = QStringLiteral("STRED");
const QString kKeyKind = QStringLiteral("DOKLAD_TYP");
const QString kKeyNumber = QStringLiteral("CISLO_DOKLADU");

// Joins the column names, each passed through Database::quote, into the comma list used by the
// select, insert and update statements below.
QString snapshotColumns(const QStringList& columns) {
    QStringList quoted;
    for (const QString& column : columns) quoted << db::Database::quote(column);
    return quoted.join(u',');
}

// Binds KIND, CISLO and STRED, the names that every statement here pairs with kWhereDocument; KIND
// takes the kind's code from KindCode, not the kind as stored in the key.
void bindSnapshotKey(db::Query& q, const DocumentKey& key) {
    q.setParams({{QStringLiteral("KIND"), KindCode(key.kind)},
                 {QStringLiteral("CISLO"), key.number},
                 {QStringLiteral("STRED"), key.stred}});
}

// The target's own key in place of the source's.
std::optional<db::Value> targetKeyValue(const QString& column, const DocumentKey& target) {
    // Only these three column names are replaced; any other column gives nullopt and keeps its own
    // value.
    if (column == kKeyCentre) return db::Value(target.stred);
    if (column == kKeyKind) return db::Value(KindCode(target.kind));
    if (column == kKeyNumber) return db::Value(target.number);
    return std::nullopt;
}

}  // namespace

QString DocumentSnapshot::goneMessage(const DocumentKey& key) {
    return QStringLiteral("Doklad ") + DocumentReference(KindCode(key.kind), key.number) +
           QStringLiteral(" mezitím jiný uživatel smazal, nový doklad nebyl vytvořen.");
}

DocumentSnapshot DocumentSnapshot::read(db::Database& firm, const DocumentKey& key) {
    DocumentSnapshot s;
    s.key_ = key;
    // The column lists are read before the transaction starts; header_ and lines_ are later
    // matched to them by index alone.
    s.headerColumns_ = firm.columns(QStringLiteral("DOKLADY"));
    s.lineColumns_ = firm.columns(QStringLiteral("POHYB"));
    db::Transaction snapshot(firm, db::TxKind::Report);
    snapshot.start();
    db::Query header(firm, snapshot);
    header.setSql(QStringLiteral("select ") + snapshotColumns(s.headerColumns_) +
                  QStringLiteral(" from DOKLADY") + kWhereDocument);
    bindSnapshotKey(header, key);
    header.execute();
    // A missing header row means the document was deleted, and goneMessage reports it before any
    // line is read.
    if (!header.next()) throw db::Error(goneMessage(key));
    // Values are appended in select order, so header_.at(i) belongs to headerColumns_.at(i).
    for (int i = 0; i < header.fieldCount(); ++i) s.header_ << header.value(i);
    header.close();

    db::Query lines(firm, snapshot);
    lines.setSql(QStringLiteral("select ") + snapshotColumns(s.lineColumns_) +
                 QStringLiteral(" from POHYB") + kWhereDocument +
                 QStringLiteral(" order by PORADI + 0"));
    bindSnapshotKey(lines, key);
    lines.execute();
    while (lines.next()) {
        QVector<db::Value> line;
        line.reserve(lines.fieldCount());
        for (int i = 0; i < lines.fieldCount(); ++i) line << lines.value(i);
        s.lines_ << std::move(line);
    }
    lines.close();
    snapshot.commit();
    return s;
}

void DocumentSnapshot::writeHeader(db::Database& firm, db::Transaction& tx,
                                   const DocumentKey& target,
                                   const QHash<QString, db::Value>& values, bool overwrite) const {
    QStringList columns, params, sets;
    for (int i = 0; i < headerColumns_.size(); ++i) {
        const QString& column = headerColumns_.at(i);
        const bool isKey = targetKeyValue(column, target).has_value();
        // On update the key columns are left out of the SET list, so the existing row keeps its
        // key and only its other columns change; on insert they stay in and take the target's key.
        if (overwrite && isKey) continue;
        // Parameters are named after the column's index, so on update the numbering has gaps where
        // keys were skipped; for example, P0 is absent if column 0 is STRED.
        const QString param = QStringLiteral(":P%1").arg(i);
        columns << db::Database::quote(column);
        params << param;
        sets << db::Database::quote(column) + QStringLiteral(" = ") + param;
    }
    db::Query q(firm, tx);
    q.setSql(overwrite ? QStringLiteral("update DOKLADY set ") + sets.join(u',') + kWhereDocument
                       : QStringLiteral("insert into DOKLADY (") + columns.join(u',') +
                             QStringLiteral(") values (") + params.join(u',') + u')');
    for (int i = 0; i < headerColumns_.size(); ++i) {
        const QString& column = headerColumns_.at(i);
        const QString param = QStringLiteral("P%1").arg(i);
        // hasParam skips exactly the indexes left out above, which keeps this loop aligned with
        // the first one without a second list.
        if (!q.hasParam(param)) continue;
        const std::optional<db::Value> key = targetKeyValue(column, target);
        // Precedence: the target's key first, then the caller's value for the column, then the
        // source's own value.
        q.setParam(param, key ? *key : values.contains(column) ? values.value(column) : header_.at(i));
    }
    // The update's WHERE is bound to the target's key, so it changes the row that the insert would
    // otherwise have created.
    if (overwrite) bindSnapshotKey(q, target);
    q.execute();
}

int DocumentSnapshot::insertLines(db::Database& firm, db::Transaction& tx,
                                  const DocumentKey& target, int start,
                                  const QStringList& cleared) const {
    // With no lines, no statement is prepared and 0 is returned.
    if (lines_.isEmpty()) return 0;
    QStringList columns, params;
    for (int i = 0; i < lineColumns_.size(); ++i) {
        columns << db::Database::quote(lineColumns_.at(i));
        params << QStringLiteral(":P%1").arg(i);
    }
    db::Query q(firm, tx);
    q.setSql(QStringLiteral("insert into POHYB (") + columns.join(u',') +
             QStringLiteral(") values (") + params.join(u',') + u')');
    // Positions continue after start: with start 3 and two lines, they become 4 and 5.
    int poradi = start;
    for (const QVector<db::Value>& line : lines_) {
        ++poradi;
        for (int i = 0; i < lineColumns_.size(); ++i) {
            const QString& column = lineColumns_.at(i);
            db::Value value = line.at(i);
            // Key replacement and renumbering are checked before `cleared`, so listing a key
            // column or PORADI there has no effect.
            if (const auto key = targetKeyValue(column, target))
                value = *key;
            else if (column == QLatin1String("PORADI"))
                value = poradi;
            else if (cleared.contains(column))
                value = db::Value::null();
            q.setParam(QStringLiteral("P%1").arg(i), value);
        }
        q.execute();
    }
    return int(lines_.size());
}
