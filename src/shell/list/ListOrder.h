#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/Value.h"

// The ORDER BY of a list's select, taken apart so that the list can be read from any row
// onward (or backward) with a keyset condition instead of reading every row before it.
class ListOrder {
public:
    struct Item {
        QString column;  // as written (quoted identifiers keep their quotes)
        bool desc = false;
        bool nullsFirst = true;  // Firebird puts NULL first in ascending order
        bool nullable = true;    // false: no row holds NULL, so no part reads NULLs
    };

    // Splits a select into its text before the top-level ORDER BY and the sort items.
    // keyset() is false when an item is not a plain column (an expression or a position):
    // such a list can only be read forward from its first row.
    static ListOrder parse(const QString& select);

    const QString& head() const { return head_; }
    const QVector<Item>& items() const { return items_; }
    bool keyset() const { return keyset_; }
    QStringList columns() const;  // bare upper-case names of the sort items

    // Appends the fields not yet sorted by (a unique key), so every row has its own place.
    void addTieBreakers(const QStringList& fields);
    // Marks the sort columns (bare upper-case names) that never hold NULL: the keyset reads
    // leave out their parts of NULLs, each of which would be one more statement.
    void setNotNull(const QStringList& columns);

    // The select in its order, or in reverse order.
    QString sql() const;
    QString reversedSql() const;
    // The rows at or after (before) a row whose sort values are given, one value per item,
    // as selects to be read one after the other. Each part fixes the first columns to the
    // row's values and bounds the next one ("c1 = :K0 and c2 > :K1"), so the database walks
    // the index from the row instead of testing every row of a long "or" condition.
    // The values are bound as :K0, :K1, ...
    QStringList fromParts(const QVector<db::Value>& values, bool inclusive) const;
    QStringList beforeParts(const QVector<db::Value>& values) const;
    // The same rows after a row as one select with the parts joined by "or" (for a cursor
    // that is read on row by row).
    QString fromSql(const QVector<db::Value>& values, bool inclusive) const;
    // The rows meeting an extra condition, from the first row or from (at) a row whose sort
    // values are given, in list order (or in no order, for a mere test whether there is any).
    QString whereSql(const QString& condition, bool ordered = true) const;
    QString fromSqlWhere(const QVector<db::Value>& values, const QString& condition,
                         bool ordered = true) const;
    // The same as selects, one per keyset part (see fromParts), read one after the other.
    QStringList fromPartsWhere(const QVector<db::Value>& values, const QString& condition,
                               bool ordered = true) const;
    // The rows whose fields equal the values (bound as :K0.., NULL as IS NULL), in list order.
    QString whereEqualSql(const QStringList& fields, const QVector<db::Value>& values) const;

private:
    QString orderBy(bool reversed) const;
    QStringList afterConditions(const QVector<db::Value>& values, bool reversed,
                                bool inclusive) const;
    QString afterCondition(const QVector<db::Value>& values, bool reversed, bool inclusive) const;
    QString withCondition(const QString& condition) const;
    QString partSql(const QString& condition, bool reversed) const;

    QString head_;
    QVector<Item> items_;
    bool keyset_ = true;
    bool headHasWhere_ = false;
    bool wrap_ = false;  // GROUP BY, UNION, ...: conditions go around a derived table
};
