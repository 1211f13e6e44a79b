/*
 * Table model for the query window that keeps an open query and its Report transaction and appends
 * rows in batches of kBatch as the view asks for more. open swaps in a new query only after it has
 * executed. close drops the cursor and the rows but keeps the database, the statement and the
 * parameters, so reread can run the statement again. Before each batch, fetchMore compares the
 * database's connection number with the one saved at open.
 */
#include "shell/sqlconsole/LookDbModel.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

LookDbModel::LookDbModel(QObject* parent) : QAbstractTableModel(parent) {}

LookDbModel::~LookDbModel() = default;

void LookDbModel::open(db::Database& database, const QString& select,
                       const QHash<QString, db::Value>& params) {
    // The old query is released before its transaction, because the query runs in that
    // transaction.
    beginResetModel();
    query_.reset();
    tx_.reset();
    names_.clear();
    memo_.clear();
    rows_.clear();
    atEnd_ = true;
    endResetModel();

    // The new transaction and query become the model's only after execute succeeds. If execute
    // throws, the locals are destroyed (query first), and the model stays empty from the reset
    // above.
    auto tx = std::make_unique<db::Transaction>(database, db::TxKind::Report);
    auto q = std::make_unique<db::Query>(database, *tx);
    q->setSql(select);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) q->setParam(it.key(), it.value());
    q->execute();
    beginResetModel();
    for (const db::FieldInfo& f : q->fields()) {
        names_ << f.name;
        memo_ << f.isBlob();
    }
    tx_ = std::move(tx);
    query_ = std::move(q);
    database_ = &database;
    openedOn_ = database.connectionNumber();
    select_ = select;
    params_ = params;
    atEnd_ = false;
    endResetModel();
    // Loads the first batch at once, so the grid shows rows without scrolling.
    fetchMore({});
}

void LookDbModel::close() {
    beginResetModel();
    query_.reset();
    tx_.reset();
    rows_.clear();
    atEnd_ = true;
    endResetModel();
}

// A disconnected or unset database empties the grid. A database error while reopening does the
// same, so fetchMore never passes that error on.
void LookDbModel::reread() {
    db::Database* database = database_;
    if (database == nullptr || !database->isConnected()) {
        close();
        return;
    }
    try {
        open(*database, select_, params_);
    } catch (const db::Error&) {
        close();
    }
}

bool LookDbModel::isOpen() const { return query_ != nullptr; }

int LookDbModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int LookDbModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(names_.size()); }

QVariant LookDbModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= names_.size()) return {};
    const db::Value& v = rows_[index.row()][index.column()];
    if (role == Qt::DisplayRole) {
        const QString text = v.toString();
        // The grid shows only the first 200 characters of a memo value; showMemo in the window
        // shows the whole value.
        return memo_[index.column()] ? text.left(200) : text;
    }
    if (role == Qt::TextAlignmentRole) {
        const bool number = v.holds<Decimal>() || v.holds<std::int64_t>() || v.holds<double>();
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant LookDbModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return names_.value(section);
    // Row headers are 1-based row numbers.
    return section + 1;
}

bool LookDbModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && query_ && !atEnd_;
}

void LookDbModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    if (!database_->isConnected() || database_->connectionNumber() != openedOn_) {
        // The attachment was replaced (another year or firm, a restore): the select is read
        // again from the database as it is now, or the rows go when it is not connected.
        reread();
        return;
    }
    QVector<QVector<db::Value>> batch;
    try {
        while (batch.size() < kBatch) {
            if (!query_->next()) {
                atEnd_ = true;
                break;
            }
            QVector<db::Value> row(query_->fieldCount());
            for (int i = 0; i < row.size(); ++i) row[i] = query_->value(i);
            batch.push_back(std::move(row));
        }
    } catch (const db::Error&) {
        // Scrolling never ends the program: the rows read so far stay, no more are read.
        atEnd_ = true;
    }
    if (batch.isEmpty()) return;
    // The new rows are appended after the rows already held. Example: with 200 rows held and a
    // batch of 200, rows 200..399 are inserted. A batch cut short by an error is still added.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + batch.size() - 1));
    rows_ += batch;
    endInsertRows();
}
