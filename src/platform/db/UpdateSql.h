#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Database;

// The insert, modify, delete and refresh statements of one table, addressing a row by its
// key fields. New values are bound as :COLUMN, the row's values before the edit as :OLD_COLUMN.
struct UpdateSql {
    QString table;
    QStringList keyFields;
    QString insertSql;
    QString modifySql;
    QString deleteSql;
    QString refreshSql;

    // Builds the statements over every stored column of the table. Columns in `notInserted`
    // are left to the database on insert; columns in `notWritten` are never inserted or
    // changed. Table, key and column names are checked against the database.
    static UpdateSql forTable(Database& db, const QString& table, const QStringList& keyFields,
                              const QStringList& notInserted = {},
                              const QStringList& notWritten = {});
    // The same statements with another key (a second update object of the same table).
    UpdateSql withKey(Database& db, const QStringList& otherKey) const;
    bool isEmpty() const { return insertSql.isEmpty() && modifySql.isEmpty(); }

private:
    QStringList notInserted_;
    QStringList notWritten_;
};

}  // namespace db
