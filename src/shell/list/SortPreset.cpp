#include "shell/list/SortPreset.h"

#include <QRegularExpression>

#include "platform/db/Database.h"

SortPreset SortPreset::parse(const QString& stored) {
    const qsizetype at = stored.indexOf(QLatin1Char(';'));
    if (at < 0) return {stored.trimmed(), stored.trimmed()};
    return {stored.left(at).trimmed(), stored.mid(at + 1).trimmed()};
}

std::optional<QString> SortPreset::orderBy(const QString& fields, const QStringList& tableColumns) {
    static const QRegularExpression item(
        QStringLiteral(
            "^\\s*([A-Za-z_][A-Za-z0-9_$]*)\\s*(?:\\s(ASC|DESC|ASCENDING|DESCENDING))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const QString& part : fields.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch()) return std::nullopt;
        const QString wanted = m.captured(1).toUpper();
        QString column;
        for (const QString& c : tableColumns)
            if (c.toUpper() == wanted) column = c;
        if (column.isEmpty()) return std::nullopt;
        QString text = db::Database::quote(column);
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
