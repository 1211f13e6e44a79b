/*
 * Widens a view's select. A light column list gets the always-shown, key, sort and layout fields
 * appended where they are missing, and the result replaces the select's "*". columnList does the
 * merging through mergeFieldList, which compares items with inCommaList; the layout names are
 * first filtered by checkedFields against the table's columns.
 */
#include "shell/list/ListQueryBuilder.h"

#include <QRegularExpression>

#include "shell/list/ListOrder.h"

namespace {

// Both sides are trimmed and compared ignoring case, so " id" matches "ID"; the list is split at
// commas only.
bool inCommaList(const QString& item, const QString& list) {
    const QStringList items = list.split(QLatin1Char(','));
    for (const QString& i : items)
        if (i.trimmed().compare(item.trimmed(), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

void ListQueryBuilder::mergeFieldList(QString& list, const QString& items,
                                      const QString& separators) {
    // An empty items string adds nothing, and a "*" list already holds every column.
    if (items.isEmpty() || list.trimmed() == QLatin1String("*")) return;
    QString pattern =
        QStringLiteral("[") + QRegularExpression::escape(separators) + QStringLiteral("]");
    const QStringList parts = items.split(QRegularExpression(pattern));
    for (const QString& p : parts) {
        const QString item = p.trimmed();
        // Stops at the first empty item, so for "A;;B" only A is merged; splitFields instead skips
        // empty items.
        if (item.isEmpty()) break;
        if (!inCommaList(item, list)) list += QLatin1Char(',') + item;
    }
    // A list that started empty gets a leading comma from the first append: "" with items "A"
    // gives ",A", cut here to "A".
    if (list.startsWith(QLatin1Char(','))) list.remove(0, 1);
}

QStringList ListQueryBuilder::splitFields(const QString& list) {
    QStringList out;
    for (const QString& p : list.split(QRegularExpression(QStringLiteral("[;,]")))) {
        const QString f = p.trimmed();
        if (!f.isEmpty()) out << f;
    }
    return out;
}

QStringList ListQueryBuilder::checkedFields(const QStringList& names,
                                            const QStringList& tableColumns) {
    QStringList out;
    for (const QString& n : names) {
        for (const QString& c : tableColumns) {
            // The table's spelling is kept and each column is taken once, so names "id" and "ID"
            // against column "ID" give a single "ID". Names the table lacks are dropped, and an
            // empty column list drops them all.
            if (c.compare(n.trimmed(), Qt::CaseInsensitive) == 0) {
                if (!out.contains(c)) out << c;
                break;
            }
        }
    }
    return out;
}

QString ListQueryBuilder::columnList(const Input& in) {
    QString list = in.columns.trimmed();
    if (list.isEmpty() || list == QLatin1String("*")) return QStringLiteral("*");
    const QString seps = QStringLiteral(";,");
    // The merge order fixes the column order: columns "A,B", always "C" and key "ID" give
    // "A,B,C,ID", followed by the sort and layout fields.
    mergeFieldList(list, in.alwaysFields, seps);
    mergeFieldList(list, in.keyFields, seps);
    // The sort fields too: the list is read onward from a row by their values.
    mergeFieldList(list, ListOrder::parse(in.select).columns().join(QLatin1Char(',')), seps);
    // Names from the user's profile file reach the select only when the table has them.
    mergeFieldList(list, checkedFields(in.layoutFields, in.tableColumns).join(QLatin1Char(',')),
                   seps);
    return list;
}

QString ListQueryBuilder::build(const Input& in) {
    const QString list = columnList(in);
    if (list == QLatin1String("*")) return in.select;
    QString sql = in.select;
    // Every "*" of the select is replaced; for example "select * from T" becomes "select A,B,C,ID
    // from T".
    sql.replace(QLatin1Char('*'), list);
    return sql;
}
