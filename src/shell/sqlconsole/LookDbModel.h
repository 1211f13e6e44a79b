#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>

#include "platform/db/Value.h"

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// The rows of the query window: a select read lazily through its own read-only snapshot
// transaction, in batches of 200 as the grid scrolls down. When the database's attachment is
// replaced meanwhile (another year or firm, a restore) the next batch reads the select anew.
class LookDbModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBatch = 200;

    explicit LookDbModel(QObject* parent = nullptr);
    ~LookDbModel() override;

    // Opens the select (database errors are thrown, the model then stays empty).
    void open(db::Database& database, const QString& select, const QHash<QString, db::Value>& params);
    void close();
    bool isOpen() const;
    QStringList fieldNames() const { return names_; }
    bool isMemo(int column) const { return memo_.value(column); }
    db::Value value(int row, int column) const { return rows_.value(row).value(column); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void reread();

    db::Database* database_ = nullptr;
    std::uint64_t openedOn_ = 0;  // the database's connection number when the select opened
    QString select_;
    QHash<QString, db::Value> params_;
    std::unique_ptr<db::Transaction> tx_;
    std::unique_ptr<db::Query> query_;
    QStringList names_;
    QVector<bool> memo_;
    QVector<QVector<db::Value>> rows_;
    bool atEnd_ = true;
};
