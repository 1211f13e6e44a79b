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
    // The modify statement built by forTable for only the given columns (of those it may
    // change), or an empty text when modifySql was replaced by a statement of the caller's.
    // A row saved this way leaves the other columns as they are in the database, so a change
    // another workstation made meanwhile to a column this edit did not touch is kept.
    QString modifyOnly(const QStringList& columns) const;

private:
    QStringList notInserted_;
    QStringList notWritten_;
    QStringList written_;   // the columns forTable's modify statement sets
    QString builtModify_;   // modifySql as forTable built it
};

}  // namespace db
