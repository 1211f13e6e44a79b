#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <deque>
#include <memory>
#include <optional>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/list/ListCursor.h"
#include "shell/list/ListOrder.h"

namespace db {
class Database;
}

// The rows of a list window, read in batches as the grid scrolls over an open cursor in a
// read-only read-committed transaction (it sees other users' commits when reopened and
// never blocks them). The model holds a window of consecutive rows of the list's order:
// it grows at the bottom through fetchMore and at the top through fetchEarlier, so going
// to a row near the end of a large table reads only the rows around it.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBatch = 200;
    // Rows read at most when a row is looked for in a list whose order has no keyset form.
    static constexpr int kScanLimit = 5000;
    // Rows of a screen: what opening reads, at the first rows, at the last ones or on each
    // side of a located row; the view reads on in batches (kBatch) as it shows more.
    static constexpr int kScreen = 50;

    explicit ListModel(db::Database& database, QObject* parent = nullptr);
    ~ListModel() override;

    // The select and the fields that identify a row (appended to the order as tie-breakers).
    void setQuery(const QString& select, const QStringList& keyFields);
    const QString& select() const { return select_; }
    // Values of named parameters the select uses (the view's cost centre, warehouse ...).
    void setParams(const QHash<QString, db::Value>& params) { params_ = params; }
    // The fields shown as columns, in order; fields the query lacks are left out.
    // Empty: every field of the query.
    void setColumns(const QStringList& fields);
    // Alignment of a shown field's cells and title (0 left, 1 right, 2 centre); fields
    // without one align by their values.
    void setAlignments(const QHash<QString, int>& byField) { alignments_ = byField; }
    // Column titles by field (upper case); a field without one is titled by its name.
    void setTitles(const QHash<QString, QString>& byField) { titles_ = byField; }

    // Opens the list at its first row, holding its first screen. Database errors are thrown.
    void open();
    // Opens the list at its last rows and stands on the last one (an order without a keyset
    // form is read on, up to kScanLimit rows).
    void openAtEnd();
    // Opens the list around the row whose fields have the values; the row's index is then
    // currentRow(). False (and the list at its first row) when there is no such row.
    bool locate(const QStringList& fields, const QVector<db::Value>& values);
    // Go-to by one statement: the first row, at or after `fromRow` (from the first row when
    // it is -1), whose field begins with the text (numbers compared as their text with a
    // decimal point); the list is reopened around it and its index returned. -1 when there
    // is none; nothing when the list's order has no keyset form (the caller walks the rows).
    std::optional<int> findStarting(const QString& field, const QString& text, bool number,
                                    int fromRow);
    // A cursor over the rows after the last row held, in list order, for a search that must
    // not hold every row it passes; nothing when the order has no keyset form.
    std::unique_ptr<ListCursor> rowsAfterHeld();
    // The fields that identify a row, as the query names them.
    QStringList rowKeyFields() const;
    void close();
    // Reads one row again by its key fields, leaving the rest of the list as it is: after
    // a record was edited the list need not be read anew. A row that is gone (or no longer
    // in the list) is removed. False when it is gone. Database errors are thrown.
    bool refreshRow(int row, const QStringList& keyFields);
    bool isOpen() const { return open_; }
    // The row that open, openAtEnd or locate chose (0, the last row or the located row).
    int currentRow() const { return current_; }

    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    bool canFetchEarlier() const;
    void fetchEarlier();
    bool atStart() const { return !open_ || backwardDone_; }
    bool atEnd() const { return !open_ || forwardDone_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    QStringList fieldNames() const { return fieldNames_; }  // of the query, upper case
    // The field's type as the query gives it (also for a list without rows); nothing for a
    // field the query lacks.
    std::optional<db::FieldInfo> fieldInfo(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    int fieldIndex(const QString& name) const;
    QString columnField(int column) const;
    int columnOfField(const QString& name) const;  // -1 when not shown
    db::Value value(int row, const QString& field) const;
    db::Value value(int row, int fieldIndex) const;
    // The values of several fields of a row; fields the query lacks give NULL.
    QVector<db::Value> values(int row, const QStringList& fields) const;

    db::Transaction& transaction() { return tx_; }
    QString lastError() const { return lastError_; }

Q_SIGNALS:
    // A batch could not be read; the list stops growing in that direction.
    void fetchFailed(const QString& message);

private:
    using Row = QVector<db::Value>;
    void reset();
    void startReset();
    void finishReset();
    std::unique_ptr<ListCursor> cursor(const QStringList& parts, const QVector<db::Value>& params);
    std::unique_ptr<db::Query> prepared(const QString& sql);
    std::unique_ptr<db::Query> prepareList();
    void startForward(const QStringList& parts, const QVector<db::Value>& params = {});
    void startBackward(const QStringList& parts, const QVector<db::Value>& params = {});
    void readFields(const db::Query& q);
    std::vector<Row> readBatch(ListCursor& c, int limit, int enough = 1);
    // The first row whose fields (checked, quoted) equal the values.
    std::optional<Row> readRow(const QStringList& checkedFields, const QVector<db::Value>& values);
    QVector<db::Value> sortValues(const Row& row) const;
    bool keysetReady() const;
    bool orderHoldsKey() const;
    bool scanFor(const QStringList& fields, const QVector<db::Value>& values);
    QStringList checkedFields(const QStringList& fields) const;
    QStringList notNullFields() const;
    void bind(db::Query& q, const QVector<db::Value>& params) const;

    db::Database& db_;
    db::Transaction tx_;
    std::unique_ptr<ListCursor> forward_;
    std::unique_ptr<ListCursor> backward_;
    QString select_;
    QStringList keyFields_;
    QHash<QString, db::Value> params_;
    QStringList shownFields_;
    QHash<QString, int> alignments_;
    QHash<QString, QString> titles_;
    ListOrder order_;
    QStringList fieldNames_;
    std::vector<db::FieldInfo> fieldInfos_;
    QVector<int> columns_;  // field index per shown column
    std::deque<Row> rows_;
    bool open_ = false;
    bool inChange_ = false;  // between the begin and end of a reset or an insert
    bool forwardDone_ = true;
    bool backwardDone_ = true;
    int current_ = 0;
    QString lastError_;
};
