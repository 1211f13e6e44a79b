#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/Value.h"

namespace db {

class Query;

// An in-memory table of named columns for recounts, imports and reports.
class MemTable {
public:
    MemTable() = default;
    explicit MemTable(const QStringList& columns) { setColumns(columns); }

    void setColumns(const QStringList& columns);  // clears the rows
    void addColumn(const QString& name);
    QStringList columns() const { return columns_; }
    int columnCount() const { return int(columns_.size()); }
    int columnIndex(const QString& name) const;  // case-insensitive; -1 when absent

    int rowCount() const { return int(rows_.size()); }
    int appendRow();  // a row of NULLs; returns its index
    void removeRow(int row);
    void clear() { rows_.clear(); }

    Value value(int row, int column) const { return rows_.at(row).value(column); }
    Value value(int row, const QString& column) const;
    void setValue(int row, int column, const Value& v);
    void setValue(int row, const QString& column, const Value& v);

    // Stable sort by the named columns, ascending unless marked descending.
    void sortBy(const QStringList& columns, const QVector<bool>& descending = {});
    // First row from `startRow` whose columns equal the values; -1 when none.
    int find(const QStringList& columns, const QVector<Value>& values, int startRow = 0) const;
    // Sum of a column as an exact decimal.
    Decimal sum(const QString& column) const;

    // Reads the remaining rows of an executed query, with its column names.
    static MemTable fromQuery(Query& query);

private:
    int requireColumn(const QString& name) const;

    QStringList columns_;
    QHash<QString, int> index_;
    QVector<QVector<Value>> rows_;
};

}  // namespace db
