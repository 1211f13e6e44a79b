/*
 * Reads the named primary keys and the indexes that a metadata script gives the requested tables,
 * by splitting the script into statements and matching each against a few patterns. Table
 * statements yield primary keys; CREATE INDEX statements yield plain or unique indexes with a
 * direction and either columns or a computed expression. Any key or index statement on a wanted
 * table that the patterns cannot read raises std::runtime_error, so no definition is dropped
 * silently.
 */
#include "core/structure/FirmScriptIndexes.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

#include "platform/db/ScriptSplitter.h"

namespace {

using Kind = TableIndexDefinition::Kind;

constexpr auto kOptions = QRegularExpression::CaseInsensitiveOption |
                          QRegularExpression::DotMatchesEverythingOption;

// A name as the database stores it: quoted names keep their case, others go upper case.
QString storedName(QString name) {
    name = name.trimmed();
    // Only a name quoted at both ends keeps its case and has doubled quotes undone: "Ab""c" gives
    // Ab"c, while kod gives KOD.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name.toUpper();
}

// Each comma-separated name is stored on its own, so a, "B c" becomes A,B c with no spaces.
QString columnList(const QString& text) {
    QStringList columns;
    for (const QString& column : text.split(u','))
        columns << storedName(column);
    return columns.join(u',');
}

[[noreturn]] void notUnderstood(const QString& statement) {
    throw std::runtime_error(
        QStringLiteral("Příkaz skriptu pro klíč nebo index nelze přečíst:\n%1")
            .arg(statement)
            .toStdString());
}

// A quoted identifier with doubled quotes inside, or an unquoted one starting with a letter; it is
// one capture group, so each use adds a group.
const QString kName = QStringLiteral(R"(("(?:[^"]|"")+"|[A-Za-z][A-Za-z0-9_$]*))");

// The key constraints of a table's statement (CREATE TABLE or ALTER TABLE … ADD).
void constraints(const QString& statement, const QString& table,
                 QVector<TableIndexDefinition>& out) {
    static const QRegularExpression key(
        QStringLiteral(R"(CONSTRAINT\s+%1\s+PRIMARY\s+KEY\s*\(([^()]*)\))").arg(kName), kOptions);
    static const QRegularExpression anyKey(QStringLiteral(R"(\b(PRIMARY\s+KEY|UNIQUE|FOREIGN\s+KEY|REFERENCES)\b)"),
                                           kOptions);
    // Named primary keys are counted against every key keyword, and a named key adds one to each
    // count. Any other key makes the counts differ and is refused: CONSTRAINT PK_X PRIMARY KEY
    // (ID) gives 1 and 1, and adding UNIQUE (KOD) gives 1 and 2.
    int found = 0;
    for (auto it = key.globalMatch(statement); it.hasNext();) {
        const auto m = it.next();
        out.push_back({table, storedName(m.captured(1)), Kind::PrimaryKey, false,
                       columnList(m.captured(2)), {}});
        ++found;
    }
    int keys = 0;
    for (auto it = anyKey.globalMatch(statement); it.hasNext(); it.next()) ++keys;
    if (keys != found) notUnderstood(statement);
}

}  // namespace

QVector<TableIndexDefinition> FirmScriptIndexes::read(const QString& scriptFile,
                                                      const QStringList& tables) {
    QFile file(scriptFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Soubor %1 nelze číst.").arg(scriptFile).toStdString());
    return parse(QString::fromUtf8(file.readAll()), tables);
}

QVector<TableIndexDefinition> FirmScriptIndexes::parse(const QString& script,
                                                       const QStringList& tables) {
    static const QRegularExpression tableStatement(
        QStringLiteral(R"(^\s*(?:CREATE\s+TABLE|ALTER\s+TABLE)\s+%1\s*(.*)$)").arg(kName), kOptions);
    static const QRegularExpression indexStatement(
        QStringLiteral(R"(^\s*CREATE\s+(UNIQUE\s+)?(?:(ASC|ASCENDING|DESC|DESCENDING)\s+)?INDEX\s+%1\s+ON\s+%1\s*(.*)$)")
            .arg(kName),
        kOptions);
    static const QRegularExpression columns(QStringLiteral(R"(^\(([^()]+)\)\s*$)"), kOptions);
    static const QRegularExpression computed(QStringLiteral(R"(^COMPUTED\s+(?:BY\s+)?\((.+)\)\s*$)"),
                                             kOptions);
    QStringList wanted;
    // Requested names are normalized like the script's names, so firma matches FIRMA.
    for (const QString& table : tables) wanted << storedName(table);
    QVector<TableIndexDefinition> out;
    for (const auto& statement : db::ScriptSplitter::split(script)) {
        const QString text = statement.text.trimmed();
        if (const auto m = tableStatement.match(text); m.hasMatch()) {
            const QString table = storedName(m.captured(1));
            // A statement on a table not requested is skipped whole, keys included.
            if (wanted.contains(table)) constraints(m.captured(2), table, out);
            continue;
        }
        // A statement without INDEX anywhere cannot be an index statement.
        if (!text.contains(QStringLiteral("INDEX"), Qt::CaseInsensitive)) continue;
        const auto m = indexStatement.match(text);
        // An INDEX statement that does not fit the pattern is refused only when it names a
        // requested table as a whole word.
        if (!m.hasMatch()) {
            for (const QString& table : wanted)
                if (text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(table), kOptions)))
                    notUnderstood(text);
            continue;
        }
        // The groups are 1 UNIQUE, 2 direction, 3 index name, 4 table and 5 the rest, because
        // kName is used twice.
        const QString table = storedName(m.captured(4));
        if (!wanted.contains(table)) continue;
        TableIndexDefinition index{table, storedName(m.captured(3)),
                                   m.captured(1).isEmpty() ? Kind::Plain : Kind::Unique,
                                   m.captured(2).startsWith(u'D', Qt::CaseInsensitive), {}, {}};
        const QString rest = m.captured(5).trimmed();
        // The rest must be one column list without nested parentheses, or a COMPUTED [BY]
        // expression running to the last closing parenthesis.
        if (const auto c = columns.match(rest); c.hasMatch())
            index.columns = columnList(c.captured(1));
        else if (const auto e = computed.match(rest); e.hasMatch())
            index.expression = e.captured(1).trimmed();
        else
            notUnderstood(text);
        out.push_back(index);
    }
    return out;
}
