/*
 * Turns a database's structure and contents into comparable text and a short hash for tests.
 * describeMetadata runs one select per kind of schema object, all in one shared transaction, and
 * addRows turns each result row into a line tagged with its kind. Values that begin with
 * engine-generated name prefixes become "*". The lines are then sorted so the output does not
 * depend on the order the engine returns rows. structureFingerprint hashes those lines together
 * with the table dump, with the current and next year replaced by placeholders.
 */
#include "support/DatabaseMetadata.h"

#include <QCryptographicHash>
#include <QDate>
#include <QHash>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TableDump.h"

namespace {

// Each row of the select as "<prefix> v1|v2|...", the engine's own names blanked.
void addRows(db::Database& database, db::Transaction& tx, const QString& prefix, const QString& sql,
             QStringList& lines) {
    // A null value gives an empty string, so a missing default shows as an empty field between
    // bars.
    db::Query q(database, tx);
    q.setSql(sql);
    q.execute();
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.fieldCount(); ++i) {
            QString v = q.value(i).toString().trimmed();
            // The check applies to every value, so a generated domain name in RDB$FIELD_SOURCE or
            // a generated constraint or index name becomes "*" wherever it appears.
            if (v.startsWith(QLatin1String("RDB$")) || v.startsWith(QLatin1String("INTEG_")))
                v = QStringLiteral("*");
            values << v;
        }
        // For example, a generator G_ID gives the line "GENERATOR G_ID".
        lines << prefix + u' ' + values.join(u'|');
    }
}

// userObject("r.RDB$SYSTEM_FLAG") gives "coalesce(r.RDB$SYSTEM_FLAG, 0) = 0", so a null flag
// counts as a user object.
QString userObject(const char* flagColumn = "RDB$SYSTEM_FLAG") {
    return QStringLiteral("coalesce(%1, 0) = 0").arg(QLatin1String(flagColumn));
}

}  // namespace

QStringList describeMetadata(db::Database& database) {
    db::Transaction tx(database, db::TxKind::Report);
    QStringList lines;
    addRows(database, tx, QStringLiteral("RELATION"),
            QStringLiteral("select RDB$RELATION_NAME, iif(RDB$VIEW_BLR is null, 'TABLE', 'VIEW'), "
                           "RDB$VIEW_SOURCE from RDB$RELATIONS where ") +
                userObject(),
            lines);
    // A collation or NOT NULL flag set on the column wins over the one on its domain, and the
    // domain's own value is the fallback.
    addRows(database, tx, QStringLiteral("COLUMN"),
            QStringLiteral(
                "select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, rf.RDB$FIELD_POSITION, "
                "f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0), f.RDB$FIELD_LENGTH, "
                "coalesce(f.RDB$FIELD_PRECISION, 0), coalesce(f.RDB$FIELD_SCALE, 0), "
                "coalesce(f.RDB$CHARACTER_LENGTH, 0), coalesce(f.RDB$CHARACTER_SET_ID, 0), "
                "coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID, 0), "
                "coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), "
                "coalesce(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE), f.RDB$COMPUTED_SOURCE, "
                "rf.RDB$FIELD_SOURCE "
                "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME where ") +
                userObject("r.RDB$SYSTEM_FLAG"),
            lines);
    // NOT NULL constraints already appear in the column lines. The left join leaves the rule
    // fields empty for primary and unique keys.
    addRows(database, tx, QStringLiteral("KEY"),
            QStringLiteral(
                "select c.RDB$RELATION_NAME, c.RDB$CONSTRAINT_TYPE, c.RDB$CONSTRAINT_NAME, "
                "c.RDB$INDEX_NAME, rc.RDB$CONST_NAME_UQ, rc.RDB$UPDATE_RULE, rc.RDB$DELETE_RULE "
                "from RDB$RELATION_CONSTRAINTS c "
                "left join RDB$REF_CONSTRAINTS rc on rc.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME "
                "where c.RDB$CONSTRAINT_TYPE <> 'NOT NULL'"),
            lines);
    // Filtering on trigger type 1 keeps one of the engine's triggers for each check, rather than
    // one line per trigger.
    addRows(database, tx, QStringLiteral("CHECK"),
            QStringLiteral("select c.RDB$RELATION_NAME, t.RDB$TRIGGER_SOURCE "
                           "from RDB$RELATION_CONSTRAINTS c "
                           "join RDB$CHECK_CONSTRAINTS cc on cc.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME "
                           "join RDB$TRIGGERS t on t.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME "
                           "where c.RDB$CONSTRAINT_TYPE = 'CHECK' and t.RDB$TRIGGER_TYPE = 1"),
            lines);
    // The inner subselect orders the segments by position before list() joins them, for example
    // "A,B". An expression index has no segments, so its list is empty.
    addRows(database, tx, QStringLiteral("INDEX"),
            QStringLiteral(
                "select i.RDB$RELATION_NAME, i.RDB$INDEX_NAME, coalesce(i.RDB$UNIQUE_FLAG, 0), "
                "coalesce(i.RDB$INDEX_TYPE, 0), coalesce(i.RDB$INDEX_INACTIVE, 0), "
                "i.RDB$EXPRESSION_SOURCE, i.RDB$FOREIGN_KEY, "
                "(select list(trim(s.RDB$FIELD_NAME), ',') from (select s2.RDB$FIELD_NAME from "
                "RDB$INDEX_SEGMENTS s2 where s2.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                "order by s2.RDB$FIELD_POSITION) s) "
                "from RDB$INDICES i where ") +
                userObject("i.RDB$SYSTEM_FLAG"),
            lines);
    addRows(database, tx, QStringLiteral("GENERATOR"),
            QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS where ") + userObject(),
            lines);
    addRows(database, tx, QStringLiteral("TRIGGER"),
            QStringLiteral("select RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, "
                           "RDB$TRIGGER_SEQUENCE, coalesce(RDB$TRIGGER_INACTIVE, 0), "
                           "RDB$TRIGGER_SOURCE from RDB$TRIGGERS where ") +
                userObject(),
            lines);
    addRows(database, tx, QStringLiteral("PROCEDURE"),
            QStringLiteral("select RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                           "where ") +
                userObject(),
            lines);
    addRows(database, tx, QStringLiteral("PARAMETER"),
            QStringLiteral(
                "select p.RDB$PROCEDURE_NAME, p.RDB$PARAMETER_NAME, p.RDB$PARAMETER_TYPE, "
                "p.RDB$PARAMETER_NUMBER, f.RDB$FIELD_TYPE, f.RDB$FIELD_LENGTH, "
                "coalesce(f.RDB$FIELD_SCALE, 0), coalesce(f.RDB$CHARACTER_SET_ID, 0) "
                "from RDB$PROCEDURE_PARAMETERS p join RDB$FIELDS f on f.RDB$FIELD_NAME = "
                "p.RDB$FIELD_SOURCE where ") +
                userObject("p.RDB$SYSTEM_FLAG"),
            lines);
    addRows(database, tx, QStringLiteral("FUNCTION"),
            QStringLiteral("select RDB$FUNCTION_NAME, RDB$FUNCTION_SOURCE from RDB$FUNCTIONS where ") +
                userObject(),
            lines);
    addRows(database, tx, QStringLiteral("EXCEPTION"),
            QStringLiteral("select RDB$EXCEPTION_NAME, RDB$MESSAGE from RDB$EXCEPTIONS where ") +
                userObject(),
            lines);
    // Domains whose names start with RDB$ are the engine's own implicit ones.
    addRows(database, tx, QStringLiteral("DOMAIN"),
            QStringLiteral("select RDB$FIELD_NAME, RDB$FIELD_TYPE, RDB$FIELD_LENGTH, "
                           "coalesce(RDB$FIELD_SCALE, 0), coalesce(RDB$NULL_FLAG, 0), "
                           "RDB$DEFAULT_SOURCE, RDB$VALIDATION_SOURCE from RDB$FIELDS where ") +
                userObject() + QStringLiteral(" and RDB$FIELD_NAME not starting with 'RDB$'"),
            lines);
    // Sorting makes two databases with equal structure give equal lists, whatever order their
    // objects were created in.
    lines.sort();
    return lines;
}

QString structureFingerprint(db::Database& database) {
    const int year = QDate::currentDate().year();
    // With the current year Y, a field exactly "Y" becomes "<rok>" and a field exactly "Y+1"
    // becomes "<rok+1>".
    const QHash<QString, QString> years{{QString::number(year), QStringLiteral("<rok>")},
                                        {QString::number(year + 1), QStringLiteral("<rok+1>")}};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& line : describeMetadata(database)) hash.addData((line + u'\n').toUtf8());
    for (const QString& line : dumpTables(database)) {
        QStringList fields = line.split(u'|');
        for (QString& f : fields) {
            const QString head = f.section(QStringLiteral(": "), 0, 0);
            // For a field of the form "NAME: value", only the part after the first ": " is
            // compared, so "ROK: Y" becomes "ROK: <rok>" while "Y-01" stays unchanged.
            const QString value = f.contains(QStringLiteral(": ")) ? f.section(QStringLiteral(": "), 1) : f;
            if (years.contains(value))
                f = (f.contains(QStringLiteral(": ")) ? head + QStringLiteral(": ") : QString()) + years.value(value);
        }
        // Each line ends with a newline before hashing, so moving text between lines changes the
        // hash.
        hash.addData((fields.join(u'|') + u'\n').toUtf8());
    }
    // The first 16 hex digits keep 64 bits of the SHA-1 digest.
    return QString::fromLatin1(hash.result().toHex().left(16));
}
