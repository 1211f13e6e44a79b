/*
 * Copies the rows of one source select into a target table, row by row, inside one unit of work on
 * the target, with optional detail rows for each row. Prenos2 first checks the mode, the keys and
 * the identifiers against the target and counts the source rows for progress. It may run the
 * "before" statement, then builds a TableInsert whose columns come from the target table and whose
 * values come from the source fields of the same name. Each row is filtered, then tested or
 * deleted by key according to the mode, and inserted with its detail rows under a savepoint, so
 * one refused row is undone alone. The memo, the failure mark and the abort flag persist across
 * calls between begin() and saveReport().
 */
#include "core/transfer/BatchMove.h"

#include <QDateTime>
#include <QSaveFile>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"

namespace {

// The table's primary key column that the database fills itself (an identity column, or one
// a before-insert trigger sets from a generator), upper case; empty when none.
QString generatedKey(db::Database& database, const QString& table) {
    // Reads the RDB$ system tables in a transaction of its own on the target, apart from the
    // caller's unit of work.
    db::Transaction tx(database, db::TxKind::ReadList);
    db::Query q(database, tx);
    // Only a primary key of exactly one column qualifies (the segment-count subquery), so a
    // compound key always gives an empty result.
    q.setSql(QStringLiteral(
        "select trim(s.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS c "
        "join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
        "join RDB$RELATION_FIELDS f on f.RDB$RELATION_NAME = c.RDB$RELATION_NAME "
        "and f.RDB$FIELD_NAME = s.RDB$FIELD_NAME "
        "where c.RDB$RELATION_NAME = :N and c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "and (select count(*) from RDB$INDEX_SEGMENTS a where a.RDB$INDEX_NAME = c.RDB$INDEX_NAME) = 1 "
        "and (f.RDB$IDENTITY_TYPE is not null or exists (select 1 from RDB$TRIGGERS t "
        "join RDB$DEPENDENCIES g on g.RDB$DEPENDENT_NAME = t.RDB$TRIGGER_NAME "
        "and g.RDB$DEPENDED_ON_TYPE = 14 "
        "join RDB$DEPENDENCIES d on d.RDB$DEPENDENT_NAME = t.RDB$TRIGGER_NAME "
        "and d.RDB$DEPENDED_ON_NAME = c.RDB$RELATION_NAME and d.RDB$FIELD_NAME = s.RDB$FIELD_NAME "
        "where t.RDB$RELATION_NAME = c.RDB$RELATION_NAME and t.RDB$TRIGGER_TYPE = 1))"));
    // The name is trimmed and upper-cased before binding, so " orders " and "ORDERS" look up the
    // same metadata rows.
    q.setParam(QStringLiteral("N"), table.trimmed().toUpper());
    q.execute();
    // Only the first row is read; the empty result means no generated key, and no column name
    // equals it in prepare.
    return q.next() ? q.value(0).toString().toUpper() : QString();
}

// The insert of one target table fed from the source fields of the same name; a column the
// source lacks keeps its default, a key the target generates is left to it.
class TableInsert {
public:
    // The insert query runs in the caller's transaction, so every row it writes belongs to the
    // same unit of work and savepoints as the deletes.
    TableInsert(db::Database& target, db::Transaction& tx) : target_(target), insert_(target, tx), tx_(tx) {}

    // Why the table cannot take the rows of `rows` (prepared), or empty.
    QString prepare(const QString& table, const db::Query& rows, const QStringList& keys,
                    QStringList& memo) {
        // A generated key is skipped unless the caller uses it as a key field; then its source
        // value must be copied so that the key lookup finds the row again.
        const QString generated = generatedKey(target_, table);
        QStringList columns, params;
        for (const QString& name : target_.columns(table)) {
            if (name.toUpper() == generated && !keys.contains(generated)) continue;
            // Columns are matched to source fields by name; a missing one is only noted in the
            // memo and is left out of the insert.
            const int at = rows.fieldIndex(name);
            if (at < 0) {
                memo << QStringLiteral("%1: pole %2 ve zdroji chybí, zůstává výchozí hodnota")
                            .arg(table, name);
                continue;
            }
            // Parameter :Ci pairs with from_[i]. For example, target columns ID, NAME, NOTE with a
            // source that lacks NOTE give :C0 and :C1 over from_ = {index of ID, index of NAME}.
            params << QStringLiteral(":C%1").arg(from_.size());
            from_.push_back(at);
            columns << db::Database::quote(name);
        }
        const QString quoted = target_.quotedTable(table);
        if (!columns.isEmpty()) {
            // A value is never cut or rounded: a narrower target column refuses the table.
            db::Query shape(target_, tx_);
            shape.setSql(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), quoted));
            // Preparing without executing yields the target column types in the order of
            // `columns`, so shape.field(i) lines up with from_[i].
            shape.prepare();
            for (size_t i = 0; i < from_.size(); ++i) {
                const db::FieldInfo& source = rows.field(from_[i]);
                const db::FieldInfo& to = shape.field(int(i));
                // Example: a source VARCHAR(40) feeding a target VARCHAR(30) refuses the whole
                // table before any row is read. Pairs of different kinds are not compared here.
                const bool narrower =
                    (source.isText() && to.isText() && to.charLength < source.charLength) ||
                    (source.isExactNumeric() && to.isExactNumeric() &&
                     (to.scale > source.scale || to.length < source.length));
                if (narrower)
                    return QStringLiteral("%1: pole %2 je v cílové databázi užší než ve zdroji, "
                                          "nic se nekopíruje")
                        .arg(table, to.name);
            }
        }
        insert_.setSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(quoted, columns.join(u','), params.join(u',')));
        return {};
    }

    // prepare must run first, because it fills from_ and sets the statement. `row` must have the
    // field layout that prepare saw; the same query re-executed has it.
    void copy(const db::Query& row) {
        for (size_t i = 0; i < from_.size(); ++i)
            insert_.setParam(QStringLiteral("C%1").arg(i), row.value(from_[i]));
        insert_.execute();
    }

private:
    db::Database& target_;
    db::Query insert_;
    db::Transaction& tx_;
    // Source field index for each insert parameter, in parameter order.
    std::vector<int> from_;
};

}  // namespace

BatchMove::BatchMove(db::Database& target) : target_(target) {}

void BatchMove::setStateListener(std::function<void(const QString&, int)> listener) {
    listener_ = std::move(listener);
}

void BatchMove::begin() {
    prerusit_ = false;
    complete_ = true;
    memo_.clear();
    filter_ = {};
}

void BatchMove::abortAll() {
    // The incomplete line is added only on the first call, so a second abort does not write it to
    // the memo again.
    if (!prerusit_) memo_ << incompleteText();
    prerusit_ = true;
    complete_ = false;
}

QString BatchMove::finalMessage() const { return complete_ ? doneText() : incompleteText(); }

bool BatchMove::saveReport(const QString& path, const QString& title) const {
    // QSaveFile writes to a temporary file and commit() replaces `path` only when everything was
    // written, so a failed write leaves any earlier report in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    QStringList lines{title, QDateTime::currentDateTime().toString(QStringLiteral("d.M.yyyy HH:mm:ss"))};
    lines << memo_ << finalMessage();
    // Lines are joined with CRLF, and the last line gets one too.
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return file.commit();
}

void BatchMove::state(const QString& text, int percent) {
    if (listener_) listener_(text, percent);
}

// Takes the result by value so that each early return in Prenos2 can pass its partly filled
// result; every failure also marks the run incomplete and is added to the memo.
BatchMove::Result BatchMove::fail(Result result, const QString& message) {
    result.ok = false;
    result.error = message;
    complete_ = false;
    memo_ << message;
    return result;
}

BatchMove::Result BatchMove::Prenos2(const db::ConnectParams& sourceDatabase,
                                     const QString& sourceSql, const QString& detailDelete,
                                     const QString& keyFields, const QString& beforeSql,
                                     int mode, const QString& targetTable,
                                     const Params& sourceParams, const Detail& detail) {
    Result result;
    QStringList keys;
    // Blank pieces are dropped and names are upper-cased: "stred; cislo_dokladu;" gives STRED and
    // CISLO_DOKLADU.
    for (const QString& k : keyFields.split(u';', Qt::SkipEmptyParts))
        if (!k.trimmed().isEmpty()) keys << k.trimmed().toUpper();
    // The checks run in this order, so an unknown mode without key fields is reported as missing
    // keys. Only mode 4 needs no keys, since it never looks rows up.
    if (mode != 4 && keys.isEmpty())
        return fail(result, QStringLiteral("Nebyl zadán parametr KEYFIELDS a nejsou ani "
                                           "definovány primární indexy Query1 - konec"));
    if (mode == 3 && beforeSql.trimmed().isEmpty())
        return fail(result, QStringLiteral("TTestBatchMove.Prenos2: Nelze vymazat zdrojovou "
                                           "tabulku, jelikož nejsou známy parametry "
                                           "(SQL_BEFORE)"));
    if (mode < 0 || mode > 4)
        return fail(result, QStringLiteral("TTestBatchMove.Prenos2: neznámý režim %1").arg(mode));
    // After an abortAll in this run, every call returns here before connecting, adding no memo
    // line and no failure.
    if (prerusit_) {
        result.aborted = true;
        return result;
    }

    // Identifiers come from the caller; check them against the target's metadata.
    const QString table = target_.quotedTable(targetTable);
    // quotedTable and quotedColumn return an empty text for names the target lacks; only their
    // quoted forms enter the SQL text.
    if (table.isEmpty())
        return fail(result, QStringLiteral("Tabulka %1 v cílové databázi neexistuje").arg(targetTable));
    QStringList keyConditions;
    for (int i = 0; i < keys.size(); ++i) {
        const QString column = target_.quotedColumn(targetTable, keys[i]);
        if (column.isEmpty())
            return fail(result, QStringLiteral("Tabulka %1 nemá klíčové pole %2")
                                    .arg(targetTable, keys[i]));
        // Key i becomes parameter :Ki, so keys STRED and CISLO give (STRED = :K0) AND (CISLO =
        // :K1) with the columns quoted; keyValues later binds in the same order.
        keyConditions << QStringLiteral("(%1 = :K%2)").arg(column).arg(i);
    }
    const QString where = QStringLiteral(" WHERE ") + keyConditions.join(QStringLiteral(" AND "));

    db::Database source;
    try {
        // A connection failure reports the source path; nothing has been written on the target
        // yet.
        source.connect(sourceDatabase);
    } catch (const db::Error&) {
        return fail(result, QStringLiteral("Nepodařilo se připojit databázi... IBDATABASE1 ") +
                                sourceDatabase.path);
    }

    db::Transaction read(source, db::TxKind::Report);
    db::UnitOfWork work(target_);
    try {
        int rowCount = 0;
        {
            db::Query count(source, read);
            // The count wraps the source select as a derived table and serves only the progress
            // percentage; when it returns no row, the percentage stays 0.
            count.setSql(QStringLiteral("SELECT COUNT(*) FROM (") + sourceSql + u')');
            for (const auto& [name, value] : sourceParams) count.setParam(name, value);
            count.execute();
            if (count.next()) rowCount = int(count.value(0).toInt());
            count.close();
        }

        if (mode == 3) {
            try {
                // The statement may name the source's parameters (a centre, a period): they are
                // bound, never pasted in.
                db::Query before(target_, work.tx());
                // Parameter checking is turned on only when there are parameters to bind, and only
                // the names the statement uses are bound.
                before.setParamCheck(!sourceParams.empty());
                before.setSql(beforeSql);
                for (const auto& [name, value] : sourceParams)
                    if (before.hasParam(name)) before.setParam(name, value);
                // It runs inside the unit of work, so it is taken back together with the copy when
                // the call fails or is aborted.
                before.execute();
            } catch (const db::Error& e) {
                return fail(result, QStringLiteral("CHYBA při vykonávání příkazu SQL ") +
                                        beforeSql + u' ' + e.message());
            }
        }

        db::Query rows(source, read);
        rows.setSql(sourceSql);
        for (const auto& [name, value] : sourceParams) rows.setParam(name, value);
        rows.execute();

        // prepare writes its notes on missing target columns to the memo even when the call later
        // fails.
        TableInsert insert(target_, work.tx());
        if (const QString why = insert.prepare(targetTable, rows, keys, memo_); !why.isEmpty())
            return fail(result, why);
        // One row's detail rows, selected by fields of the row.
        std::unique_ptr<db::Query> details;
        std::unique_ptr<TableInsert> detailInsert;
        std::vector<std::pair<QString, int>> detailParams;
        if (!detail.table.isEmpty()) {
            if (target_.quotedTable(detail.table).isEmpty())
                return fail(result, QStringLiteral("Tabulka %1 v cílové databázi neexistuje")
                                        .arg(detail.table));
            // The detail select is prepared, not executed, to learn its parameter names and field
            // types before the first row.
            details = std::make_unique<db::Query>(source, read);
            details->setSql(detail.sql);
            details->prepare();
            for (const QString& p : details->paramNames()) {
                const int at = rows.fieldIndex(p);
                if (at < 0)
                    return fail(result, QStringLiteral("%1: parametr :%2 řádků %3 není pole zdroje")
                                            .arg(targetTable, p, detail.table));
                // Each detail parameter is bound for every row from the row field of the same
                // name: :CISLO_DOKLADU takes the current row's CISLO_DOKLADU.
                detailParams.push_back({p, at});
            }
            // No keys are passed, so a generated key of the detail table is always left to the
            // target.
            detailInsert = std::make_unique<TableInsert>(target_, work.tx());
            if (const QString why = detailInsert->prepare(detail.table, *details, {}, memo_);
                !why.isEmpty())
                return fail(result, why);
        }
        std::vector<int> keyIndex;
        for (const QString& k : keys) {
            const int at = rows.fieldIndex(k);
            if (at < 0)
                return fail(result, QStringLiteral("%1: klíčové pole %2 ve zdroji chybí")
                                        .arg(targetTable, k));
            keyIndex.push_back(at);
        }

        db::Query exists(target_, work.tx());
        exists.setSql(QStringLiteral("SELECT 1 FROM ") + table + where);
        db::Query removeRow(target_, work.tx());
        removeRow.setSql(QStringLiteral("DELETE FROM ") + table + where);
        db::Query removeDetail(target_, work.tx());
        // A blank detail delete turns detail deletion off. When it is set, each of its parameters
        // must be a key name so that it can be bound from keyValues.
        const bool hasDetail = !detailDelete.trimmed().isEmpty();
        if (hasDetail) {
            removeDetail.setSql(detailDelete);
            for (const QString& p : removeDetail.paramNames())
                if (!keys.contains(p))
                    return fail(result, QStringLiteral("%1: parametr :%2 mazání podřízených "
                                                       "řádků není klíčové pole")
                                            .arg(targetTable, p));
        }

        int rowNumber = 0;
        while (rows.next()) {
            // Checked before each row because the listener, called after the previous row, may
            // have run abortAll.
            if (prerusit_) {
                result.aborted = true;
                break;  // the unit of work rolls back
            }
            // Rows held back by the filter still advance rowNumber, so the percentage follows the
            // rows read.
            ++rowNumber;
            QString display;
            std::vector<db::Value> keyValues;
            for (size_t i = 0; i < keyIndex.size(); ++i) {
                keyValues.push_back(rows.value(keyIndex[i]));
                display += keys[int(i)] + u'=' + keyValues.back().trimmed() + u' ';
            }
            auto bindKeys = [&](db::Query& q) {
                for (size_t i = 0; i < keyValues.size(); ++i)
                    q.setParam(QStringLiteral("K%1").arg(i), keyValues[i]);
            };

            // A filtered row triggers no state call and touches neither a savepoint nor the
            // target.
            if (filter_) {
                const QString reason = filter_(rows);
                if (!reason.isEmpty()) {
                    ++result.kept;
                    memo_ << QStringLiteral("%1: %2ponechán - %3").arg(targetTable, display, reason);
                    continue;
                }
            }
            // Mode 0 asks whether the key exists; modes 1-3 learn it from the delete.
            bool found = false;
            if (mode == 0) {
                bindKeys(exists);
                exists.execute();
                // Only whether a row comes back matters; closing the query lets it run again for
                // the next row.
                found = exists.next();
                exists.close();
            }
            // Rounded to the nearest percent: row 1 of 3 gives lround(33.33) = 33, and row 2 gives
            // 67.
            const int percent = rowCount > 0 ? int(std::lround(rowNumber * 100.0 / rowCount)) : 0;
            if (found && mode == 0) {
                ++result.skipped;
                state(QStringLiteral("NE  ") + display, percent);
                continue;
            }
            const QString stateText = QStringLiteral("ANO ") + display;
            db::Savepoint row(target_, work.tx(), QStringLiteral("BATCHMOVE_ROW"));
            try {
                if (mode >= 1 && mode <= 3) {
                    bindKeys(removeRow);
                    removeRow.execute();
                    // In modes 1-3, found means a target row was deleted. Its detail rows are
                    // deleted only then, each parameter bound from the key of the same name. Mode
                    // 4 never deletes, so its rows always count as added.
                    found = removeRow.rowsAffected() > 0;
                    if (found && hasDetail) {
                        for (const QString& p : removeDetail.paramNames())
                            removeDetail.setParam(p, keyValues[size_t(keys.indexOf(p))]);
                        removeDetail.execute();
                    }
                }
                // The insert follows the deletes, so a replaced row takes the place of the one
                // just removed.
                insert.copy(rows);
                int lines = 0;
                if (details) {
                    for (const auto& [name, at] : detailParams) details->setParam(name, rows.value(at));
                    details->execute();
                    while (details->next()) {
                        detailInsert->copy(*details);
                        ++lines;
                    }
                }
                // Counters are raised only after release, so a refused row adds nothing to
                // detailRows, added or replaced.
                row.release();
                result.detailRows += lines;
                found ? ++result.replaced : ++result.added;
            } catch (const db::Error& e) {
                // Closing the detail query drops any half-read result, so the next row can execute
                // it again.
                if (details) details->close();
                row.rollback();  // the target keeps its old row and detail rows
                ++result.refused;
                // A refused row does not stop the loop; the unit of work still commits the other
                // rows.
                complete_ = false;
                memo_ << QStringLiteral("Tento záznam se nepodařilo zazálohovat díky indexovým "
                                        "nesrovnalostem");
                memo_ << stateText + u' ' + e.message();
            }
            // Written and refused rows both report ANO with the progress; the listener may let the
            // user abort here.
            state(stateText, percent);
        }
        // prerusit_ is tested again because abortAll may come from the last row's state call,
        // after which the loop ends without checking.
        if (result.aborted || prerusit_) {
            result.aborted = true;
            complete_ = false;
            return result;  // the unit of work rolls back
        }
        rows.close();
        work.commit();
    } catch (const db::Error& e) {
        // Errors outside a row's savepoint, such as those from the count, the source select or the
        // commit, end the whole call as a failure.
        return fail(result, targetTable + QStringLiteral(": ") + e.message());
    }
    result.ok = true;
    // The summary line is written only for committed tables; a detail count is added when a detail
    // table was given.
    memo_ << QStringLiteral("%1 OK: přidáno %2, nahrazeno %3, přeskočeno %4, odmítnuto %5, "
                            "ponecháno %6")
                 .arg(targetTable)
                 .arg(result.added)
                 .arg(result.replaced)
                 .arg(result.skipped)
                 .arg(result.refused)
                 .arg(result.kept) +
             (detail.table.isEmpty() ? QString()
                                     : QStringLiteral(", řádků %1: %2").arg(detail.table).arg(result.detailRows));
    // An empty state at 100 marks the end of this table.
    state(QString(), 100);
    return result;
}
