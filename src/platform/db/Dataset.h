#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace db {

enum class DatasetState { Inactive, Browse, Edit, Insert };

// When a generator fills a key field of a new row.
enum class KeyFill { OnAppend, OnPost };

// A select read forward one row at a time, with the update statements of its table:
// the current row can be edited, a new row appended, and each post is written through
// the insert or modify statement and read back through the refresh statement.
class Dataset {
public:
    Dataset(Database& db, Transaction& tx);
    ~Dataset();

    void setSelectSql(const QString& sql);
    const QString& selectSql() const { return selectSql_; }
    void setParamCheck(bool on);
    void setParam(const QString& name, const Value& value);
    void setUpdateSql(const UpdateSql& update);
    const UpdateSql& updateSql() const { return update_; }
    void setGenerator(const QString& field, const QString& generator, KeyFill when);
    QString generatorField() const { return genField_; }
    QString generatorName() const { return genName_; }
    KeyFill generatorWhen() const { return genWhen_; }

    // Opens the select and makes its first row current; eof() when there is none.
    void open();
    // Opens another select instead, once: its rows are read until the dataset is closed,
    // and the dataset's own select (with its parameters) runs again at the next open().
    void openOnce(const QString& sql, const QHash<QString, Value>& params);
    void close();
    // Closes the dataset and frees its prepared statements (a prepared statement keeps its
    // table's indexes in use); the next open or update prepares them again.
    void release();
    bool isOpen() const { return state_ != DatasetState::Inactive; }
    bool eof() const { return eof_; }
    // Moves to the next row; false (and eof) at the end.
    bool next();
    DatasetState state() const { return state_; }

    void edit();
    void append();
    void post();
    void cancel();
    // Deletes the current row through the delete statement and moves to the next row.
    void remove();
    // Reads the current row again through the refresh statement.
    void refresh();

    QStringList fieldNames() const { return names_; }
    // The columns set to another value since the row was read.
    QStringList changedFields() const { return changed_.values(); }
    // The open select's fields with their types; empty before the first open.
    std::vector<FieldInfo> fieldInfos() const;
    int fieldIndex(const QString& name) const;
    Value field(const QString& name) const;
    Value field(int index) const { return row_.value(index); }
    // The value the row had when its edit began (edit state): its stored key.
    Value oldField(const QString& name) const;
    void setField(const QString& name, const Value& value);

    Database& database() const { return db_; }
    Transaction& transaction() const { return tx_; }

private:
    void start();
    Query& ownSelect();
    void loadCurrent();
    void runUpdate(Query& q, const QString& sql);
    void fillGenerator(KeyFill when);
    void requireEditing() const;

    Database& db_;
    Transaction& tx_;
    QString selectSql_;
    UpdateSql update_;
    std::unique_ptr<Query> select_;
    std::unique_ptr<Query> own_;  // the dataset's own select while openOnce's is read
    std::unique_ptr<Query> insert_, modify_, delete_, refresh_;
    QString genField_, genName_;
    KeyFill genWhen_ = KeyFill::OnAppend;
    QStringList names_;
    QVector<Value> row_, oldRow_, savedRow_;
    QSet<QString> changed_;  // columns set to another value since the row was read
    DatasetState state_ = DatasetState::Inactive;
    bool eof_ = true;
};

}  // namespace db
