/*
 * Holds rows of Values in memory under named columns, found case-insensitively through index_,
 * which maps the trimmed upper-case name to its position. Columns may be added at any time,
 * widening existing rows with nulls. Rows can be sorted, searched and summed by column, and
 * fromQuery copies a query's remaining rows in one pass.
 */
#include "platform/db/MemTable.h"

#include <algorithm>

#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace db {

// Rows are cleared too, since they would no longer match the new column layout.
void MemTable::setColumns(const QStringList& columns) {
    columns_.clear();
    index_.clear();
    rows_.clear();
    for (const QString& c : columns) addColumn(c);
}

void MemTable::addColumn(const QString& name) {
    const QString key = name.trimmed().toUpper();
    // The check uses the upper-case key, so "Cena" and "CENA" collide; the stored name keeps its
    // case.
    if (index_.contains(key)) throw Error(QStringLiteral("Sloupec %1 už existuje.").arg(name));
    index_.insert(key, int(columns_.size()));
    columns_ << name.trimmed();
    for (auto& r : rows_) r.append(Value());
}

int MemTable::columnIndex(const QString& name) const { return index_.value(name.trimmed().toUpper(), -1); }

int MemTable::requireColumn(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0) throw Error(QStringLiteral("Pole %1 nebylo nalezeno.").arg(name));
    return i;
}

// Returns the new row's index; all its values start null.
int MemTable::appendRow() {
    rows_.append(QVector<Value>(columns_.size()));
    return int(rows_.size()) - 1;
}

void MemTable::removeRow(int row) { rows_.remove(row); }

Value MemTable::value(int row, const QString& column) const { return value(row, requireColumn(column)); }

void MemTable::setValue(int row, int column, const Value& v) { rows_[row][column] = v; }

void MemTable::setValue(int row, const QString& column, const Value& v) {
    setValue(row, requireColumn(column), v);
}

void MemTable::sortBy(const QStringList& columns, const QVector<bool>& descending) {
    QVector<int> cols;
    for (const QString& c : columns) cols << requireColumn(c);
    // Stable, so rows equal on every key keep their order; keys beyond descending's length sort
    // ascending. E.g. columns {A, B} with descending {true}: A descending, then B ascending.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const QVector<Value>& a, const QVector<Value>& b) {
        for (int k = 0; k < cols.size(); ++k) {
            int c = compare(a[cols[k]], b[cols[k]]);
            if (c == 0) continue;
            return k < descending.size() && descending[k] ? c > 0 : c < 0;
        }
        return false;
    });
}

int MemTable::find(const QStringList& columns, const QVector<Value>& values, int startRow) const {
    QVector<int> cols;
    for (const QString& c : columns) cols << requireColumn(c);
    // Searches from startRow (a negative one counts as 0) and returns the first match, or -1.
    for (int r = std::max(0, startRow); r < rows_.size(); ++r) {
        bool match = true;
        // values.value gives a null Value where values is shorter than columns, so such keys match
        // only a null.
        for (int k = 0; k < cols.size() && match; ++k) match = compare(rows_[r][cols[k]], values.value(k)) == 0;
        if (match) return r;
    }
    return -1;
}

Decimal MemTable::sum(const QString& column) const {
    const int c = requireColumn(column);
    Decimal total;
    for (const auto& r : rows_) total += r[c].toDecimal();
    return total;
}

MemTable MemTable::fromQuery(Query& query) {
    MemTable t;
    for (const FieldInfo& f : query.fields()) {
        // A name repeated in the query becomes one column.
        if (t.columnIndex(f.name) < 0) t.addColumn(f.name);
    }
    const int n = t.columnCount();
    // Begins with a row the query already has current, otherwise advances; rows read before the
    // call are not copied.
    while (query.hasRow() || query.next()) {
        QVector<Value> row(n);
        for (int i = 0; i < query.fieldCount(); ++i) {
            const int at = t.columnIndex(query.field(i).name);
            // For a repeated name, a later field fills the column only while it is still null.
            if (at >= 0 && row[at].isNull()) row[at] = query.value(i);
        }
        t.rows_.append(row);
        if (!query.next()) break;
    }
    return t;
}

}  // namespace db
