/*
 * Turns a stored sort preset into its label and field list, checks that field list against a
 * table's columns to build an ORDER BY list, and writes a group's default preset. parse splits the
 * stored "label;fields" text. orderBy validates each comma-separated item and rebuilds it from the
 * table's own spelling of the column. seed parses its default and stores it with a merge
 * statement, retried when another workstation writes the same row at the same time.
 */
#include "shell/list/SortPreset.h"

#include <QRegularExpression>
#include <QThread>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

SortPreset SortPreset::parse(const QString& stored) {
    const qsizetype at = stored.indexOf(QLatin1Char(';'));
    // Without a ';' the whole trimmed text serves as both label and field list, so "NAZEV" gives
    // label "NAZEV" and fields "NAZEV".
    if (at < 0) return {stored.trimmed(), stored.trimmed()};
    // Only the first ';' splits the text: "By name;NAZEV;X" gives label "By name" and fields
    // "NAZEV;X", which orderBy then refuses.
    return {stored.left(at).trimmed(), stored.mid(at + 1).trimmed()};
}

std::optional<QString> SortPreset::orderBy(const QString& fields, const QStringList& tableColumns) {
    // An item is one identifier, optionally followed by a direction word, matched without regard
    // to case. Anything else in any item, such as an expression, a quote or a function call,
    // rejects the whole list.
    static const QRegularExpression item(
        QStringLiteral(
            "^\\s*([A-Za-z_][A-Za-z0-9_$]*)\\s*(?:\\s(ASC|DESC|ASCENDING|DESCENDING))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& part : fields.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch()) return std::nullopt;
        // Names are compared upper-cased, so "datum" finds a column the table spells "DATUM", and
        // the quoted output uses the table's spelling.
        const QString wanted = m.captured(1).toUpper();
        QString column;
        for (const QString& c : tableColumns)
            if (c.toUpper() == wanted) column = c;
        if (column.isEmpty()) return std::nullopt;
        QString text = db::Database::quote(column);
        // ASC and ASCENDING add nothing, since ascending is the default. DESC and DESCENDING both
        // become " DESC".
        if (m.captured(2).startsWith(QLatin1String("DESC"), Qt::CaseInsensitive))
            text += QStringLiteral(" DESC");
        out << text;
    }
    if (out.isEmpty()) return std::nullopt;
    return out.join(QStringLiteral(", "));
}

std::optional<QString> SortPreset::orderBy(db::Database& database, const QString& table,
                                           const QString& fields) {
    return orderBy(fields, database.columns(table));
}

void SortPreset::seed(db::Database& system, const QString& group, const QString& stored) {
    const SortPreset preset = parse(stored);
    for (int attempt = 1;; ++attempt) {
        try {
            // Each attempt opens its own unit of work, so a retry never runs in the transaction of
            // a failed attempt.
            db::UnitOfWork work(system);
            db::Query q(system, work.tx());
            // The merge fills row PORADI 0 of the group only when that row is missing or its
            // HODNOTA is empty or null. A label that is already set is never overwritten.
            q.setSql(QStringLiteral(
                "merge into CISELNIK C using RDB$DATABASE on C.ID = :ID and C.PORADI = 0 "
                "when matched and coalesce(C.HODNOTA, '') = '' then "
                "update set HODNOTA = :HODNOTA, HODNOTA2 = :HODNOTA2 "
                "when not matched then insert (ID, PORADI, HODNOTA, HODNOTA2) "
                "values (:ID, 0, :HODNOTA, :HODNOTA2)"));
            q.setParams({{QStringLiteral("ID"), group},
                         {QStringLiteral("HODNOTA"), preset.label},
                         {QStringLiteral("HODNOTA2"), preset.fields}});
            q.execute();
            work.commit();
            return;
        } catch (const db::Error& e) {
            // Only an update conflict or a unique violation, which is what a concurrent seed of
            // the same group produces, is retried. Any other database error propagates to the
            // caller.
            if (!e.isUpdateConflict() && !e.isUniqueViolation()) throw;
            if (attempt == 3) return;  // the other workstation's row stands
            // Waits 50 ms between attempts. There are at most three attempts in all.
            QThread::msleep(50);
        }
    }
}
