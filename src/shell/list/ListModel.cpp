#include "shell/list/ListModel.h"

#include <algorithm>

#include "core/text/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"

ListModel::ListModel(db::Database& database, QObject* parent)
    : QAbstractTableModel(parent), db_(database), tx_(database, db::TxKind::ReadList) {}

ListModel::~ListModel() {
    try {
        forward_.reset();
        backward_.reset();
        if (tx_.isActive()) tx_.commit();
    } catch (...) {
    }
}

void ListModel::setQuery(const QString& select, const QStringList& keyFields) {
    select_ = select;
    keyFields_ = keyFields;
}

void ListModel::setColumns(const QStringList& fields) { shownFields_ = fields; }

void ListModel::reset() {
    forward_.reset();
    backward_.reset();
    // A fresh transaction context: the reopened list sees every commit made so far.
    if (tx_.isActive()) tx_.commit();
    rows_.clear();
    forwardDone_ = backwardDone_ = true;
    current_ = 0;
    lastError_.clear();
}

void ListModel::close() {
    startReset();
    reset();
    open_ = false;
    fieldNames_.clear();
    fieldInfos_.clear();
    columns_.clear();
    finishReset();
}

void ListModel::readFields(const db::Query& q) {
    fieldNames_.clear();
    fieldInfos_.clear();
    for (const db::FieldInfo& f : q.fields()) {
        fieldNames_ << f.name.toUpper();
        fieldInfos_.push_back(f);
    }
    columns_.clear();
    if (shownFields_.isEmpty()) {
        for (int i = 0; i < fieldNames_.size(); ++i) columns_ << i;
    } else {
        for (const QString& f : shownFields_) {
            const int i = fieldIndex(f);
            if (i >= 0 && !columns_.contains(i)) columns_ << i;
        }
    }
}

// The fields (upper case) that never hold NULL. A name is never NULL only when no field of
// that name may be (two tables' columns of one name, one of them outer-joined).
QStringList ListModel::notNullFields() const {
    QStringList notNull, nullable;
    for (const db::FieldInfo& f : fieldInfos_) (f.nullable ? nullable : notNull) << f.name.toUpper();
    for (const QString& name : nullable) notNull.removeAll(name);
    return notNull;
}

QStringList ListModel::checkedFields(const QStringList& fields) const {
    QStringList out;
    for (const QString& f : fields)
        if (fieldIndex(f) >= 0) out << db::Database::quote(f.trimmed().toUpper());
    return out;
}

void ListModel::bind(db::Query& q, const QVector<db::Value>& params) const {
    for (auto it = params_.constBegin(); it != params_.constEnd(); ++it)
        if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
    for (int i = 0; i < params.size(); ++i) {
        const QString name = QStringLiteral("K%1").arg(i);
        if (q.hasParam(name)) q.setParam(name, params[i]);
    }
}

std::unique_ptr<ListCursor> ListModel::cursor(const QStringList& parts,
                                              const QVector<db::Value>& params) {
    return std::make_unique<ListCursor>(db_, tx_, parts,
                                        [this, params](db::Query& q) { bind(q, params); });
}

void ListModel::startForward(const QStringList& parts, const QVector<db::Value>& params) {
    forward_ = cursor(parts, params);
    forwardDone_ = false;
}

void ListModel::startBackward(const QStringList& parts, const QVector<db::Value>& params) {
    backward_ = cursor(parts, params);
    backwardDone_ = false;
}

// Up to `limit` rows; the next part of the cursor is started only while fewer than `enough`
// rows were read.
std::vector<ListModel::Row> ListModel::readBatch(ListCursor& c, int limit, int enough) {
    std::vector<Row> batch;
    batch.reserve(size_t(limit));
    while (int(batch.size()) < limit) {
        if (!c.next()) {
            if (int(batch.size()) >= enough || !c.startNextPart()) break;
            continue;
        }
        const int n = c.fieldCount();
        Row r(n);
        for (int i = 0; i < n; ++i) r[i] = c.value(i);
        batch.push_back(std::move(r));
    }
    return batch;
}

// A statement of the list prepared and bound, not yet run: a stored statement that is
// anything but a select is never run.
std::unique_ptr<db::Query> ListModel::prepared(const QString& sql) {
    auto q = std::make_unique<db::Query>(db_, tx_);
    q->setSql(sql);
    bind(*q, {});
    q->prepare();
    if (!q->isSelect())
        throw db::Error(QStringLiteral("Dotaz seznamu smí být pouze příkaz SELECT."));
    return q;
}

// The list's statement in its order, the key fields the select shows appended as
// tie-breakers, with its fields read. A list's select shows its key fields, so the statement
// with all of them is prepared first; only when it lacks one is the select prepared alone
// for its fields and the order built from those.
std::unique_ptr<db::Query> ListModel::prepareList() {
    order_ = ListOrder::parse(select_);
    const ListOrder plain = order_;
    QStringList keys;
    for (const QString& k : keyFields_)
        if (!k.trimmed().isEmpty()) keys << k.trimmed().toUpper();
    order_.addTieBreakers(keys);
    const auto allKeysShown = [&] {
        return std::all_of(keys.cbegin(), keys.cend(),
                           [&](const QString& k) { return fieldIndex(k) >= 0; });
    };
    if (!order_.keyset()) {
        std::unique_ptr<db::Query> q = prepared(select_);
        readFields(*q);
        return q;
    }
    bool haveFields = false;
    try {
        std::unique_ptr<db::Query> q = prepared(order_.sql());
        readFields(*q);
        if (allKeysShown()) return q;
        haveFields = true;
    } catch (const db::Error&) {
        // A key field that is no column of the select's tables: the select's own faults
        // show when it is prepared alone.
    }
    order_ = plain;
    if (!haveFields) readFields(*prepared(order_.head()));
    QStringList ties;
    for (const QString& k : keys)
        if (fieldIndex(k) >= 0) ties << k;
    order_.addTieBreakers(ties);
    return prepared(order_.sql());
}

void ListModel::open() {
    startReset();
    try {
        reset();
        forward_ = std::make_unique<ListCursor>(prepareList(), QStringList(), ListCursor::Bind());
        order_.setNotNull(notNullFields());
        forwardDone_ = false;
        // One screen: the view reads on (fetchMore) as it shows more rows.
        for (Row& r : readBatch(*forward_, kScreen)) rows_.push_back(std::move(r));
        forwardDone_ = !forward_->isOpen();
        open_ = true;
    } catch (...) {
        reset();
        open_ = false;
        finishReset();
        throw;
    }
    finishReset();
}

void ListModel::openAtEnd() {
    open();
    // Without a keyset form the end is reached by reading on, as far as a search would go.
    if (!order_.keyset())
        while (canFetchMore() && int(rows_.size()) < kScanLimit) fetchMore();
    if (forwardDone_ || !order_.keyset()) {
        current_ = std::max(0, int(rows_.size()) - 1);  // the list was read to its end
        return;
    }
    startReset();
    try {
        reset();
        startBackward({order_.reversedSql()});
        for (Row& r : readBatch(*backward_, kScreen)) rows_.push_front(std::move(r));
        backwardDone_ = !backward_->isOpen();
        current_ = int(rows_.size()) - 1;
    } catch (...) {
        finishReset();
        throw;
    }
    finishReset();
}

QVector<db::Value> ListModel::sortValues(const Row& row) const {
    QVector<db::Value> out;
    for (const QString& c : order_.columns()) out << row.value(fieldIndex(c));
    return out;
}

bool ListModel::locate(const QStringList& fields, const QVector<db::Value>& values) {
    if (!open_) open();
    const QStringList checked = checkedFields(fields);
    if (checked.isEmpty() || checked.size() != fields.size()) return false;
    if (!keysetReady()) return scanFor(fields, values);

    // The row's own sort values, then the list read from it forward and backward. Where the
    // order holds the key, no other row has the row's sort values: the row read stands for
    // them and the forward read starts after it.
    std::optional<Row> target = readRow(checked, values);
    if (!target) return false;
    const QVector<db::Value> sort = sortValues(*target);
    const bool alone = orderHoldsKey();
    startReset();
    try {
        reset();
        if (alone) rows_.push_back(std::move(*target));
        startForward(order_.fromParts(sort, !alone), sort);
        const int after = kScreen - int(rows_.size());
        for (Row& r : readBatch(*forward_, after, after)) rows_.push_back(std::move(r));
        forwardDone_ = !forward_->isOpen();
        startBackward(order_.beforeParts(sort), sort);
        std::vector<Row> before = readBatch(*backward_, kScreen, kScreen);
        backwardDone_ = !backward_->isOpen();
        current_ = int(before.size());
        for (Row& r : before) rows_.push_front(std::move(r));
    } catch (...) {
        finishReset();
        throw;
    }
    finishReset();
    return true;
}

std::optional<ListModel::Row> ListModel::readRow(const QStringList& checkedFields,
                                                 const QVector<db::Value>& values) {
    std::unique_ptr<ListCursor> c = cursor({order_.whereEqualSql(checkedFields, values)}, values);
    std::vector<Row> found = readBatch(*c, 1);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

bool ListModel::refreshRow(int row, const QStringList& keyFields) {
    if (!open_ || row < 0 || row >= rowCount()) return false;
    const QStringList checked = checkedFields(keyFields);
    if (checked.isEmpty() || checked.size() != keyFields.size()) return false;
    std::optional<Row> found = readRow(checked, values(row, keyFields));
    if (!found) {
        beginRemoveRows({}, row, row);
        rows_.erase(rows_.begin() + row);
        if (current_ >= rowCount() && current_ > 0) --current_;
        endRemoveRows();
        return false;
    }
    rows_[size_t(row)] = std::move(*found);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

std::optional<int> ListModel::findStarting(const QString& field, const QString& text, bool number,
                                           int fromRow) {
    if (!open_) open();
    const QStringList column = checkedFields({field});
    if (column.isEmpty()) return -1;
    if (!keysetReady()) return std::nullopt;
    const QString condition =
        (number ? QStringLiteral("cast(") + column.front() + QStringLiteral(" as varchar(40))")
                : column.front()) +
        QStringLiteral(" starting with :GOTO_TEXT");
    QVector<db::Value> from;
    if (fromRow >= 0 && fromRow < int(rows_.size())) from = sortValues(rows_[size_t(fromRow)]);
    QStringList keys;
    for (const QString& k : keyFields_)
        if (fieldIndex(k) >= 0) keys << k.trimmed().toUpper();
    const QString text2 = number ? QString(text).replace(QLatin1Char(','), QLatin1Char('.')) : text;
    // From a row: each keyset part on its own (the first part with a row has the first
    // row in list order), so each walks an index instead of one "or" of all of them.
    auto first = [&](bool ordered) {
        const QStringList parts = from.isEmpty()
                                      ? QStringList{order_.whereSql(condition, ordered)}
                                      : order_.fromPartsWhere(from, condition, ordered);
        for (const QString& part : parts) {
            ListCursor c(db_, tx_, {part + QStringLiteral(" rows 1")}, [&](db::Query& q) {
                bind(q, from);
                q.setParam(QStringLiteral("GOTO_TEXT"), text2);
            });
            std::vector<Row> found = readBatch(c, 1);
            if (!found.empty()) return found;
        }
        return std::vector<Row>{};
    };
    // Whether there is any such row at all is asked first without the order: a miss then
    // costs one plain scan instead of a walk along the order's index.
    if (first(false).empty()) return -1;
    const std::vector<Row> found = first(true);
    if (found.empty()) return -1;
    QVector<db::Value> key;
    for (const QString& k : keys.isEmpty() ? order_.columns() : keys)
        key << found.front().value(fieldIndex(k));
    if (keys.isEmpty()) keys = order_.columns();
    return locate(keys, key) ? current_ : -1;
}

// Whether every key field is a column of the order, so that the order's values name one row.
bool ListModel::orderHoldsKey() const {
    const QStringList columns = order_.columns();
    bool any = false;
    for (const QString& k : keyFields_) {
        const QString key = k.trimmed().toUpper();
        if (key.isEmpty()) continue;
        if (!columns.contains(key)) return false;
        any = true;
    }
    return any;
}

// The order can be read from any row on: plain columns, each one a field of the list.
bool ListModel::keysetReady() const {
    bool keyset = order_.keyset();
    for (const QString& c : order_.columns()) keyset = keyset && fieldIndex(c) >= 0;
    return keyset;
}

// The keyset parts read one after the other, as the list's own reads are, so each part walks
// the order's index from the last row held.
std::unique_ptr<ListCursor> ListModel::rowsAfterHeld() {
    if (!open_ || rows_.empty() || !keysetReady()) return nullptr;
    const QVector<db::Value> last = sortValues(rows_.back());
    return cursor(order_.fromParts(last, false), last);
}

QStringList ListModel::rowKeyFields() const {
    QStringList keys;
    for (const QString& k : keyFields_)
        if (fieldIndex(k) >= 0) keys << k.trimmed().toUpper();
    return keys.isEmpty() ? order_.columns() : keys;
}

// Without a keyset order the row is looked for by reading forward, up to kScanLimit rows.
bool ListModel::scanFor(const QStringList& fields, const QVector<db::Value>& values) {
    QVector<int> idx;
    for (const QString& f : fields) idx << fieldIndex(f);
    for (int row = 0; row < kScanLimit; ++row) {
        if (row >= int(rows_.size())) {
            if (!canFetchMore()) break;
            fetchMore();
            if (row >= int(rows_.size())) break;
        }
        bool match = true;
        for (int i = 0; i < idx.size() && match; ++i)
            match = db::compare(rows_[size_t(row)][idx[i]], values.value(i)) == 0;
        if (match) {
            current_ = row;
            return true;
        }
    }
    return false;
}

// Views and testers that ask for rows from inside a change signal get them after it.
void ListModel::startReset() {
    inChange_ = true;
    beginResetModel();
}

void ListModel::finishReset() {
    endResetModel();
    inChange_ = false;
}

bool ListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && open_ && !forwardDone_ && !inChange_;
}

void ListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    try {
        std::vector<Row> batch = readBatch(*forward_, kBatch);
        forwardDone_ = !forward_->isOpen();
        if (batch.empty()) return;
        const int first = int(rows_.size());
        inChange_ = true;
        beginInsertRows({}, first, first + int(batch.size()) - 1);
        for (Row& r : batch) rows_.push_back(std::move(r));
        endInsertRows();
        inChange_ = false;
    } catch (const db::Error& e) {
        forwardDone_ = true;
        lastError_ = e.message();
        Q_EMIT fetchFailed(lastError_);
    }
}

bool ListModel::canFetchEarlier() const { return open_ && !backwardDone_ && !inChange_; }

void ListModel::fetchEarlier() {
    if (!canFetchEarlier()) return;
    try {
        std::vector<Row> batch = readBatch(*backward_, kBatch);
        backwardDone_ = !backward_->isOpen();
        if (batch.empty()) return;
        beginInsertRows({}, 0, int(batch.size()) - 1);
        for (Row& r : batch) rows_.push_front(std::move(r));
        current_ += int(batch.size());
        inChange_ = true;
        endInsertRows();
        inChange_ = false;
    } catch (const db::Error& e) {
        backwardDone_ = true;
        lastError_ = e.message();
        Q_EMIT fetchFailed(lastError_);
    }
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

namespace {
int alignmentFlags(int alignment) {
    const Qt::Alignment h = alignment == 1   ? Qt::AlignRight
                            : alignment == 2 ? Qt::AlignHCenter
                                             : Qt::AlignLeft;
    return int(h | Qt::AlignVCenter);
}
}  // namespace

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columns_.size())
        return {};
    const db::Value& v = rows_[size_t(index.row())].at(columns_[index.column()]);
    switch (role) {
        case Qt::DisplayRole:
            // Amounts as the record windows and prints show them: "8 409,50".
            if (v.holds<Decimal>()) return FormatAmount(v.toDecimal());
            return v.trimmed();
        case Qt::TextAlignmentRole:
            if (const auto a = alignments_.constFind(columnField(index.column()).toUpper());
                a != alignments_.constEnd())
                return alignmentFlags(*a);
            if (v.holds<std::int64_t>() || v.holds<Decimal>() || v.holds<double>() ||
                v.holds<QDate>())
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal) {
        const auto a = alignments_.constFind(columnField(section).toUpper());
        return a != alignments_.constEnd() ? QVariant(alignmentFlags(*a)) : QVariant();
    }
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columns_.size()) return {};
    const QString& field = fieldNames_.at(columns_[section]);
    return titles_.value(field, field);
}

int ListModel::fieldIndex(const QString& name) const {
    return int(fieldNames_.indexOf(name.trimmed().toUpper()));
}

QString ListModel::columnField(int column) const {
    return column >= 0 && column < columns_.size() ? fieldNames_.at(columns_[column]) : QString();
}

std::optional<db::FieldInfo> ListModel::fieldInfo(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0 || i >= int(fieldInfos_.size())) return std::nullopt;
    return fieldInfos_[size_t(i)];
}

int ListModel::columnOfField(const QString& name) const {
    return int(columns_.indexOf(fieldIndex(name)));
}

db::Value ListModel::value(int row, int field) const {
    if (row < 0 || row >= int(rows_.size())) return {};
    return rows_[size_t(row)].value(field);
}

db::Value ListModel::value(int row, const QString& field) const {
    return value(row, fieldIndex(field));
}

QVector<db::Value> ListModel::values(int row, const QStringList& fields) const {
    QVector<db::Value> out;
    for (const QString& f : fields) out << value(row, f);
    return out;
}
