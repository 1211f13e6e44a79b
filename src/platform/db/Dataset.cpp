/*
 * Drives a forward-only select and an edit cycle over its current row. open and openOnce execute
 * the select, and next loads each row into row_. edit copies row_ to oldRow_, while append keeps
 * the current row in savedRow_ and starts an empty one. post writes through the insert or modify
 * statement and reads the row back through refresh. Each update query is created on first use and
 * dropped when the update SQL changes or the dataset is released; moving on while editing posts
 * first.
 */
#include "platform/db/Dataset.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

namespace db {

// select_ exists from the start, so setSelectSql, close and fieldInfos can use it before any open.
Dataset::Dataset(Database& db, Transaction& tx)
    : db_(db), tx_(tx), select_(std::make_unique<Query>(db, tx)) {}

Dataset::~Dataset() = default;

// Closing first puts back the dataset's own select if openOnce had swapped it out, so the new SQL
// lands on the own select rather than the one-off query.
void Dataset::setSelectSql(const QString& sql) {
    close();
    selectSql_ = sql;
    select_->setSql(sql);
}

void Dataset::setParamCheck(bool on) { ownSelect().setParamCheck(on); }

void Dataset::setParam(const QString& name, const Value& value) {
    ownSelect().setParam(name, value);
}

// While openOnce's query is read, the own select is parked in own_; parameters go there so they
// apply at the next open() and not to the one-off statement.
Query& Dataset::ownSelect() { return own_ ? *own_ : *select_; }

// Dropping the cached statements makes the next post, remove or refresh prepare them from the new
// SQL.
void Dataset::setUpdateSql(const UpdateSql& update) {
    update_ = update;
    insert_.reset();
    modify_.reset();
    delete_.reset();
    refresh_.reset();
}

// The field name is stored trimmed and upper-case, the same form names_ holds, so fillGenerator
// finds it through fieldIndex.
void Dataset::setGenerator(const QString& field, const QString& generator, KeyFill when) {
    genField_ = field.trimmed().toUpper();
    genName_ = generator;
    genWhen_ = when;
}

void Dataset::open() {
    close();
    start();
}

void Dataset::openOnce(const QString& sql, const QHash<QString, Value>& params) {
    // close() empties own_ before the swap below, so two openOnce calls in a row never overwrite
    // the parked own select.
    close();
    auto once = std::make_unique<Query>(db_, tx_);
    once->setSql(sql);
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        once->setParam(it.key(), it.value());
    own_ = std::move(select_);
    select_ = std::move(once);
    start();
}

// names_ is rebuilt upper-case from the executed statement, which makes fieldIndex
// case-insensitive; next() then makes the first row current or sets eof.
void Dataset::start() {
    select_->execute();
    names_.clear();
    for (const FieldInfo& f : select_->fields()) names_ << f.name.toUpper();
    state_ = DatasetState::Browse;
    eof_ = false;
    next();
}

void Dataset::close() {
    select_->close();
    // Restores the own select after an openOnce, so the one-off query is destroyed here.
    if (own_) select_ = std::move(own_);
    state_ = DatasetState::Inactive;
    eof_ = true;
    row_.clear();
}

void Dataset::release() {
    close();
    // Besides closing, the select is unprepared and the update queries destroyed; each is prepared
    // again when next used.
    select_->unprepare();
    insert_.reset();
    modify_.reset();
    delete_.reset();
    refresh_.reset();
}

bool Dataset::next() {
    // A pending edit or insert is written before moving, so changes are posted rather than lost.
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) post();
    if (!select_->isOpen() || !select_->next()) {
        eof_ = true;
        // At the end row_ keeps its width with every value null, so field(index) still answers for
        // each column.
        row_ = QVector<Value>(row_.size());
        return false;
    }
    loadCurrent();
    return true;
}

void Dataset::loadCurrent() {
    // Each newly read row starts with no changed columns.
    if (!changed_.isEmpty()) changed_.clear();
    const int count = select_->fieldCount();
    row_.resize(count);
    Value* at = row_.data();
    for (int i = 0; i < count; ++i) select_->readInto(i, at[i]);
}

std::vector<FieldInfo> Dataset::fieldInfos() const {
    return select_ ? select_->fields() : std::vector<FieldInfo>();
}

// Name is trimmed and upper-cased before lookup, e.g. " name " finds NAME; -1 when unknown.
int Dataset::fieldIndex(const QString& name) const { return int(names_.indexOf(name.trimmed().toUpper())); }

Value Dataset::field(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("Pole %1 nebylo nalezeno.").arg(name));
    // row_.value returns a default Value when row_ is shorter, e.g. before the first open.
    return row_.value(i);
}

Value Dataset::oldField(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("Pole %1 nebylo nalezeno.").arg(name));
    return oldRow_.value(i);
}

void Dataset::requireEditing() const {
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
        throw Error(QStringLiteral("Záznam není v režimu editace."));
}

void Dataset::setField(const QString& name, const Value& value) {
    requireEditing();
    const int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("Pole %1 nebylo nalezeno.").arg(name));
    // A column is marked only when its value really differs; setting the same value again marks
    // nothing.
    if (!(row_[i] == value)) changed_.insert(names_.value(i));
    row_[i] = value;
}

void Dataset::edit() {
    // A second edit() keeps the first snapshot, so oldField keeps returning the values from when
    // editing began.
    if (state_ == DatasetState::Edit) return;
    if (state_ != DatasetState::Browse || eof_)
        throw Error(QStringLiteral("Není vybrán žádný záznam."));
    oldRow_ = row_;
    state_ = DatasetState::Edit;
}

void Dataset::append() {
    if (state_ == DatasetState::Inactive) throw Error(QStringLiteral("Dataset není otevřen."));
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) post();
    savedRow_ = row_;
    // oldRow_ is all nulls for a new row, so any OLD_ parameter of the insert statement binds
    // null.
    oldRow_ = QVector<Value>(names_.size());
    row_ = QVector<Value>(names_.size());
    state_ = DatasetState::Insert;
    fillGenerator(KeyFill::OnAppend);
}

void Dataset::fillGenerator(KeyFill when) {
    // Fills only when a generator is set for this moment and the field exists and is still null; a
    // value the caller set is kept.
    if (genName_.isEmpty() || genWhen_ != when) return;
    const int i = fieldIndex(genField_);
    if (i < 0 || !row_[i].isNull()) return;
    row_[i] = db_.nextGeneratorValue(genName_);
}

// Each parameter is bound by name: one that is a field takes the row's current value, OLD_X takes
// X from oldRow_, and any other binds null. With fields ID and NAME, :OLD_ID gets the ID read at
// edit() and :NAME the new name.
void Dataset::runUpdate(Query& q, const QString& sql) {
    if (sql.isEmpty()) throw Error(QStringLiteral("Dataset nemá příkaz pro zápis."));
    q.setSql(sql);
    q.prepare();
    for (const QString& p : q.paramNames()) {
        // A column whose own name begins with OLD_ (FIRMY.OLD_DIR) is its new value.
        const int own = fieldIndex(p);
        const bool old = own < 0 && p.startsWith(QStringLiteral("OLD_"));
        const int i = old ? fieldIndex(p.mid(4)) : own;
        q.setParam(p, i < 0 ? Value() : (old ? oldRow_.value(i) : row_.value(i)));
    }
    q.execute();
}

void Dataset::post() {
    requireEditing();
    if (state_ == DatasetState::Insert) {
        fillGenerator(KeyFill::OnPost);
        if (!insert_) insert_ = std::make_unique<Query>(db_, tx_);
        runUpdate(*insert_, update_.insertSql);
        // Keys returned by the insert (filled by the database when left empty).
        for (int i = 0; insert_->hasRow() && i < insert_->fieldCount(); ++i) {
            const int at = fieldIndex(insert_->field(i).name);
            if (at >= 0) row_[at] = insert_->value(i);
        }
    } else {
        // Only the columns set since the row was read are written, so the other columns keep
        // what another workstation saved while the row was open here. They stay marked after
        // the post: when the caller's unit of work is taken back and posted again, they are
        // written again.
        const bool built = !update_.modifyOnly(names_).isEmpty();
        const QString sql = built ? update_.modifyOnly(changed_.values()) : update_.modifySql;
        if (!sql.isEmpty()) {  // empty: nothing the statement writes was changed
            if (!modify_) modify_ = std::make_unique<Query>(db_, tx_);
            runUpdate(*modify_, sql);
            // An update that meets no row saved nothing (a procedure call counts no rows).
            const bool update =
                sql.trimmed().startsWith(QStringLiteral("update"), Qt::CaseInsensitive);
            if (update && modify_->rowsAffected() == 0)
                throw Error(QStringLiteral(
                    "Záznam nebyl uložen: mezitím jej jiný uživatel smazal nebo změnil jeho klíč."));
        }
    }
    // After a successful write the row is read back, so row_ holds what the refresh statement
    // returns for it.
    state_ = DatasetState::Browse;
    eof_ = false;
    refresh();
}

void Dataset::cancel() {
    // Edit restores the values read at edit(); Insert brings back the row that was current before
    // append().
    if (state_ == DatasetState::Edit) {
        row_ = oldRow_;
        changed_.clear();
    }
    if (state_ == DatasetState::Insert) row_ = savedRow_;
    if (state_ != DatasetState::Inactive) state_ = DatasetState::Browse;
}

void Dataset::remove() {
    // A row not yet inserted is only discarded; nothing is sent to the database.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DatasetState::Inactive || eof_) throw Error(QStringLiteral("Není vybrán žádný záznam."));
    // The current values become oldRow_ so the delete statement's OLD_ parameters bind this row.
    oldRow_ = row_;
    if (!delete_) delete_ = std::make_unique<Query>(db_, tx_);
    runUpdate(*delete_, update_.deleteSql);
    state_ = DatasetState::Browse;
    next();
}

void Dataset::refresh() {
    // Skipped without a refresh statement or at eof; only result columns whose names match a field
    // are copied, the others are ignored.
    if (update_.refreshSql.isEmpty() || eof_) return;
    if (!refresh_) refresh_ = std::make_unique<Query>(db_, tx_);
    runUpdate(*refresh_, update_.refreshSql);
    if (!refresh_->next()) return;  // the row is gone or its key was changed by a trigger
    for (int i = 0; i < refresh_->fieldCount(); ++i) {
        const int at = fieldIndex(refresh_->field(i).name);
        if (at >= 0) row_[at] = refresh_->value(i);
    }
    refresh_->close();
}

}  // namespace db
