/*
 * Drives a list window over a ListModel bound to the firm or system database, whichever the view
 * names. The select is either the filter's or one built from the view by ListQueryBuilder, with
 * the user's ORDER BY put in through ListRules. open() loads it and restorePosition() then finds
 * the row stored per user, cost centre and view; storePosition() writes that row back. Changes are
 * noticed through the catalogue's generation and through a counter per view code, which edits,
 * deletes and wipes raise and refreshIfChanged() compares with the value readCounter() recorded.
 * Copying and deleting run in savepoints of the shared transaction and call hooks_ for the steps a
 * descendant may replace.
 */
#include "shell/list/ListWindowLogic.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include "core/catalogue/DataViewCatalogue.h"
#include "core/dbhelpers/DB_Support.h"
#include "core/dbhelpers/SystemInfo.h"
#include "core/dbhelpers/TSyI.h"
#include "core/files/IniFile.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListOrder.h"
#include "shell/list/ListQueryBuilder.h"
#include "shell/list/ListRules.h"
#include "shell/list/RecordWindowLogic.h"

ListWindowLogic::ListWindowLogic(ListWindowEnv env, DialogService& dialogs, const Tdatapohled& view)
    : env_(std::move(env)), dialogs_(dialogs), view_(view) {
    model_ = std::make_unique<ListModel>(database());
}

ListWindowLogic::~ListWindowLogic() = default;

db::Database& ListWindowLogic::database() const {
    // Firm views read the firm database; all others read the system database.
    return *(view_.jeFirma() ? env_.firm : env_.system);
}

QString ListWindowLogic::code() const {
    return ListRules::viewCode(view_.Kod, view_.Kod_nahradni, view_.Titulek);
}

QString ListWindowLogic::caption() const {
    const QString base = ListRules::caption(view_.Titulek);
    return filterName_.isEmpty() ? base : base + QStringLiteral(" FILTR (") + filterName_ + u')';
}

// The section is the caption without the filter name, so every filter of a view shares one saved
// grid layout.
QString ListWindowLogic::layoutSection() const { return ListRules::caption(view_.Titulek); }

GridLayout ListWindowLogic::layout() const {
    // Without a stored layout the grid shows the fields of the list's query; the view's preset
    // is only what the column chooser offers to load.
    return env_.profile ? GridLayout::LoadGridLayout(*env_.profile, layoutSection()) : GridLayout();
}

QStringList ListWindowLogic::keyFields() const {
    return ListQueryBuilder::splitFields(view_.Klicova_pole);
}

QHash<QString, db::Value> ListWindowLogic::params() const {
    QHash<QString, db::Value> out;
    for (auto it = view_.Parametry.constBegin(); it != view_.Parametry.constEnd(); ++it)
        out.insert(it.key(), it.value());
    // Filter parameters are inserted after the view's, so a name held by both takes the filter's
    // value.
    for (auto it = filterParams_.constBegin(); it != filterParams_.constEnd(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

void ListWindowLogic::setFilter(const QString& select, const QHash<QString, db::Value>& params,
                                const QString& name) {
    filterSql_ = select;
    filterParams_ = params;
    // Clearing the select also clears the name, and sql() then goes back to the built select.
    filterName_ = select.isEmpty() ? QString() : name;
}

QString ListWindowLogic::sql() const {
    // A filter's select replaces the built one entirely, including its column list. The user's
    // sort then replaces the outer ORDER BY of whichever select is used.
    const QString base = filterSql_.isEmpty() ? builtSql() : filterSql_;
    // Without a sort of the user's the select keeps its own order.
    return view_.OrderBy.isEmpty() ? base : ListRules::withOrderBy(base, view_.OrderBy);
}

QString ListWindowLogic::builtSql() const {
    ListQueryBuilder::Input in;
    in.select = view_.SQL_select;
    in.columns = view_.Sloupce;
    in.alwaysFields = view_.Pole_vzdy;
    in.keyFields = view_.Klicova_pole;
    // The layout in use, saved or the view's default, reaches the select: its columns
    // are fetched. A password column never is.
    in.layoutFields = layout().fields();
    in.layoutFields.removeIf(
        [](const QString& f) { return f.trimmed().compare(u"HESLO", Qt::CaseInsensitive) == 0; });
    // Only a light column list is widened; a list of all columns needs no look-up.
    const QString light = view_.Sloupce.trimmed();
    const bool widened = !light.isEmpty() && light != QLatin1String("*");
    // The columns are looked up only when they can matter. When tableColumns is left empty,
    // checkedFields keeps none of the layout fields, so without a connection the select is built
    // without them.
    if (widened && !in.layoutFields.isEmpty() && database().isConnected())
        in.tableColumns = database().columns(view_.Tabulka);
    return ListQueryBuilder::build(in);
}

QString ListWindowLogic::viewSelect() const {
    if (!view_.Tabulka.isEmpty() && database().isConnected()) {
        try {
            // contains is case-sensitive, so only a column spelled HESLO switches to the built
            // select, whose layout fields leave that column out. A failed look-up also takes the
            // built select.
            if (database().columns(view_.Tabulka).contains(QStringLiteral("HESLO"))) return builtSql();
        } catch (const db::Error&) {
            return builtSql();
        }
    }
    return view_.SQL_select;
}

void ListWindowLogic::commitRetaining() {
    if (env_.tx && env_.tx->isActive()) env_.tx->commitRetaining();
}

bool ListWindowLogic::followCatalogue() {
    if (!env_.catalogue) return false;
    const int now = env_.catalogue->generation();
    // When the generation is unchanged there is nothing to follow, and the cost centre stays as it
    // was.
    if (now == seenGeneration_) return false;
    // A negative seenGeneration_ means nothing has been seen yet. That first pass takes the cost
    // centre but reports no change, because open() goes on to load the list anyway.
    const bool first = seenGeneration_ < 0;
    seenGeneration_ = now;
    if (!env_.catalogue->FollowCostCentre(view_)) {
        // A view the window built itself is not in the catalogue; bound to a cost centre, it
        // takes the new one all the same, or it would go on listing and writing the old one.
        const QString stred = QStringLiteral("STRED");
        // The generation is already recorded here, so a view without a STRED parameter is not
        // looked at again until the next generation, and env_.costCentre keeps its old value.
        if (!view_.Parametry.contains(stred)) return false;
        view_.Parametry.insert(stred, env_.catalogue->costCentre());
    }
    env_.costCentre = env_.catalogue->costCentre();
    return !first;
}

bool ListWindowLogic::open() {
    // Runs first so that the parameters and cost centre are current before the select is set; the
    // earlier pick is then cleared whether or not the open succeeds.
    followCatalogue();
    view_.Vybrano.clear();
    try {
        model_->setQuery(sql(), keyFields());
        model_->setParams(params());
        const GridLayout shown = layout();
        model_->setColumns(shown.fields());
        QHash<QString, int> alignments;
        for (const GridLayout::Column& c : shown.columns)
            if (c.alignment != 0) alignments.insert(c.field.toUpper(), c.alignment);
        model_->setAlignments(alignments);
        model_->open();
        return true;
    } catch (const db::Error& e) {
        dialogs_.error(QStringLiteral("Přehled databáze %1 nelze otevřít:\n%2")
                           .arg(view_.Titulek, e.message()));
        return false;
    }
}

int ListWindowLogic::restorePosition() {
    try {
        view_.Posledni_pozice.clear();
        // Without a firm database or a transaction nothing is read, and the list stands on its
        // first row.
        if (env_.firm && env_.tx)
            view_.Posledni_pozice = GetSystemInfo(
                *env_.firm, *env_.tx, ListRules::positionKey(env_.userId, env_.costCentre, code()));
        const QStringList values = ListRules::splitPosition(view_.Posledni_pozice);
        if (!values.isEmpty()) {
            QVector<db::Value> key;
            for (const QString& v : values) key << db::Value(v);
            // The stored values and the position fields are both cut to the shorter count. Three
            // values with two fields locate by two; one value with two fields locates by the first
            // field only.
            const QStringList fields = positionFields().mid(0, int(key.size()));
            if (model_->locate(fields, key.mid(0, fields.size()))) return model_->currentRow();
        } else if (view_.Na_konec) {
            model_->openAtEnd();
            return model_->currentRow();
        }
    } catch (const db::Error&) {
    }
    // Database errors are swallowed and this fallback is returned: the first row, or -1 for an
    // empty list.
    return model_->rowCount() > 0 ? 0 : -1;
}

int ListWindowLogic::reopenAt(const QVector<db::Value>& key) {
    try {
        // An empty key (no current row) or a key no longer found reopens the list from its first
        // row. Errors are shown and lead to the same fallback.
        if (!key.isEmpty() && model_->locate(keyFields(), key)) return model_->currentRow();
        model_->open();
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
    }
    return model_->rowCount() > 0 ? 0 : -1;
}

int ListWindowLogic::findRow(const QStringList& fields, const QVector<db::Value>& values) {
    try {
        if (!values.isEmpty() && model_->locate(fields, values)) return model_->currentRow();
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
    }
    // Unlike reopenAt, a miss or an error does not reopen the list; it just returns -1.
    return -1;
}

bool ListWindowLogic::refreshRow(int row) {
    try {
        return model_->refreshRow(row, keyFields());
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
        return false;
    }
}

int ListWindowLogic::afterRecordEdit(int row, const QVector<db::Value>& key, bool saved) {
    // An edit that was not saved changes nothing, so the row stays.
    if (!saved) return row;
    // When the row still holds the edited key, only that row is re-read. If the re-read fails, the
    // row is clamped to the last row: row 9 of a list now 5 rows long gives 4, and an empty list
    // gives -1.
    if (row >= 0 && !key.isEmpty() && keyOf(row) == key) {
        if (refreshRow(row)) return row;
        return std::min(row, model_->rowCount() - 1);
    }
    // A new row or a changed key is found by reopening the list at the key.
    return reopenAt(key);
}

QVector<db::Value> ListWindowLogic::keyOf(int row) const {
    // An out-of-range row gives an empty key, which the callers here treat as no row.
    if (row < 0 || row >= model_->rowCount()) return {};
    return model_->values(row, keyFields());
}

namespace {

// The list's select in the grid's order: its sort with the key fields the grid appends as
// tie-breakers, so "from the current row on" is what the user sees below it.
QString gridOrderedSql(const QString& sql, const QStringList& keyFields, const ListModel& model) {
    ListOrder order = ListOrder::parse(sql);
    // A sort with expressions or positions is used as it stands, without tie-breakers.
    if (!order.keyset()) return sql;
    QStringList ties;
    for (const QString& k : keyFields)
        if (model.hasField(k)) ties << k.trimmed().toUpper();
    order.addTieBreakers(ties);
    return order.sql();
}

}  // namespace

QList<QVector<db::Value>> ListWindowLogic::listValues(const QStringList& fields, int from) {
    // The key of the from row is where reading starts, and -1 reads the whole list. A from row out
    // of range has no key and yields nothing.
    const QVector<db::Value> start = from >= 0 ? keyOf(from) : QVector<db::Value>();
    if (from >= 0 && start.isEmpty()) return {};
    db::Query q(database(), model_->transaction());
    // The whole select is read from its first row in grid order, and rows before the start row are
    // skipped here on the client.
    q.setSql(gridOrderedSql(sql(), keyFields(), *model_));
    const QHash<QString, db::Value> p = params();
    for (auto it = p.constBegin(); it != p.constEnd(); ++it)
        if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
    q.execute();
    const auto columnOf = [&q](const QString& field) {
        for (int i = 0; i < q.fieldCount(); ++i)
            if (q.field(i).name.compare(field.trimmed(), Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    QVector<int> keyColumns, columns;
    for (const QString& k : keyFields()) keyColumns << columnOf(k);
    for (const QString& f : fields) columns << columnOf(f);
    bool started = from < 0;
    QList<QVector<db::Value>> out;
    while (q.next()) {
        if (!started) {
            // The start row is the first whose trimmed key values all equal the start key. A key
            // field the select lacks (column -1) or a key of a different length never matches. For
            // example, start key "12 " matches a row whose ID is "12".
            started = keyColumns.size() == start.size();
            for (int i = 0; started && i < keyColumns.size(); ++i)
                started =
                    keyColumns[i] >= 0 && q.value(keyColumns[i]).trimmed() == start[i].trimmed();
            if (!started) continue;
        }
        QVector<db::Value> row;
        // A requested field the select lacks gives an empty value, so every row keeps one value
        // per requested field, in the requested order.
        for (int c : columns) row << (c >= 0 ? q.value(c) : db::Value());
        out << row;
    }
    q.close();
    // If the start row never turned up, it was changed or deleted since it was shown; the warning
    // comes with an empty result.
    if (!started)
        dialogs_.warning(QStringLiteral("Aktuální záznam už v seznamu není (byl mezitím změněn "
                                        "nebo smazán) - obnovte seznam a akci opakujte."));
    return out;
}

void ListWindowLogic::readCounter() {
    if (!env_.counters) return;
    try {
        bool ok = false;
        const int seen = env_.counters->GetValue(code(), QStringLiteral("-1")).toInt(&ok);
        // A missing counter reads as -1 and a non-number fails ok; either way the counter is set
        // to 0, both in the store and in seenCounter_.
        if (!ok || seen == -1) {
            env_.counters->SetValue(code(), QStringLiteral("0"));
            seenCounter_ = 0;
        } else {
            seenCounter_ = seen;
        }
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
    }
}

void ListWindowLogic::incrementCounter() {
    // Raising the view's counter makes every list of the view re-read on its next
    // refreshIfChanged.
    if (env_.counters) env_.counters->IncKey(code());
}

int ListWindowLogic::refreshIfChanged(int row) {
    // A catalogue change (a new cost centre) reopens the list at its stored position and takes
    // precedence over the counter; a failed open gives -1.
    if (followCatalogue()) return open() ? restorePosition() : -1;
    if (!env_.counters) return -1;
    try {
        const int now = env_.counters->GetValue(code(), QStringLiteral("0")).toInt();
        if (now == seenCounter_) return -1;
        // The list is reopened at the current row's key. The counter is then read again rather
        // than taken from now, so a rise during the reopen counts as already seen.
        const int newRow = reopenAt(keyOf(row));
        seenCounter_ = env_.counters->GetValue(code(), QStringLiteral("0")).toInt();
        return newRow;
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
        return -1;
    }
}

QStringList ListWindowLogic::positionFields() const {
    QStringList fields = ListQueryBuilder::splitFields(view_.Pole_pozice);
    // Without position fields, the list's first field stands for the position.
    if (fields.isEmpty() && !model_->fieldNames().isEmpty()) fields << model_->fieldNames().front();
    return fields;
}

void ListWindowLogic::pick(const QList<int>& markedRows, int currentRow) {
    const QStringList fields = positionFields();
    auto rowText = [&](int row) {
        QStringList values;
        // Values are trimmed before they are encoded, as storePosition also does.
        for (const QString& f : fields) values << model_->value(row, f).trimmed();
        return ListRules::encodePick(values);
    };
    // In Rezim 2 the marked rows fill Vybrane_seznam, or the current row does when none is marked,
    // and rows out of range are skipped. In any other mode only Vybrano is set, from the current
    // row.
    if (view_.Rezim == 2) {
        view_.Vybrane_seznam.clear();
        const QList<int> rows = markedRows.isEmpty() ? QList<int>{currentRow} : markedRows;
        for (int r : rows)
            if (r >= 0 && r < model_->rowCount()) view_.Vybrane_seznam << rowText(r);
    } else if (currentRow >= 0 && currentRow < model_->rowCount()) {
        view_.Vybrano = rowText(currentRow);
    }
    // Committed in every case, even when nothing was picked.
    commitRetaining();
}

void ListWindowLogic::storePosition(int row) {
    try {
        // Committed first, even when the checks below then store nothing.
        commitRetaining();
        if (!env_.firm || !env_.tx || row < 0 || row >= model_->rowCount()) return;
        QStringList values;
        for (const QString& f : positionFields()) {
            if (!model_->hasField(f)) return;  // a field the list lacks: nothing is stored
            values << model_->value(row, f).trimmed();
        }
        SetSystemInfo(*env_.firm, *env_.tx,
                      ListRules::positionKey(env_.userId, env_.costCentre, code()),
                      ListRules::joinPosition(values));
    } catch (const db::Error&) {
    }
}

void ListWindowLogic::storeSort(const QString& sort) {
    try {
        // An empty sort is not written, so the last stored one stays.
        if (env_.counters && !sort.isEmpty())
            env_.counters->SetValue(ListRules::sortKey(env_.userId, code()), sort);
    } catch (const db::Error&) {
    }
}

QString ListWindowLogic::storedSort() const {
    try {
        // Without a counter store, or on a database error, the sort reads as empty.
        return env_.counters ? env_.counters->GetValue(ListRules::sortKey(env_.userId, code()))
                             : QString();
    } catch (const db::Error&) {
        return {};
    }
}

void ListWindowLogic::beginNew() {
    view_.Novy = 1;
    // The counter is raised when the record window starts, before anything is saved.
    incrementCounter();
}

void ListWindowLogic::beginEdit() {
    view_.Novy = 0;
    incrementCounter();
}

QString ListWindowLogic::Zvolit_ID_pro_kopii(const QString& oldId) {
    // With no way to ask, the ID is empty and the copy is given up; a cancelled dialog does the
    // same.
    if (!env_.askText) return {};
    const std::optional<QString> typed =
        env_.askText(QStringLiteral("Zvolte nové ID pro zkopírovanou položku "),
                     QStringLiteral("Nové ID"), ListRules::proposeCopyId(oldId));
    return typed ? typed->trimmed() : QString();
}

// The record file's name: the user's name reduced to letters and digits, "KOP", a number.
QString ListWindowLogic::copySuffix() const {
    QString name = env_.userName;
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    // bounded(9999) gives 0 to 9998. For example, the user name "a.b c" becomes "abc" and the
    // suffix something like "abcKOP42".
    return name + QStringLiteral("KOP") +
           QString::number(QRandomGenerator::global()->bounded(9999));
}

std::optional<QVector<db::Value>> ListWindowLogic::copyRecord(int row) {
    // A row out of range or a declined question gives no copy.
    if (row < 0 || row >= model_->rowCount()) return std::nullopt;
    if (!dialogs_.ask(QStringLiteral("Opravdu ZKOPÍROVAT tento záznam ?"))) return std::nullopt;
    db::Database& d = database();
    db::Dataset ds(d, *env_.tx);
    const QStringList keys = keyFields();
    ds.setUpdateSql(db::UpdateSql::forTable(d, view_.Tabulka, keys));
    QStringList where;
    // Each key field becomes "column = :Kn". A key field the table lacks stops the copy with an
    // error before anything is read.
    for (int i = 0; i < keys.size(); ++i) {
        const QString column = d.quotedColumn(view_.Tabulka, keys[i]);
        if (column.isEmpty()) throw db::Error(QStringLiteral("Neznámé pole %1").arg(keys[i]));
        where << column + QStringLiteral(" = :K%1").arg(i);
    }
    ds.setSelectSql(QStringLiteral("select * from ") + d.quotedTable(view_.Tabulka) +
                    QStringLiteral(" where ") + where.join(QStringLiteral(" and ")));
    const QVector<db::Value> key = keyOf(row);
    for (int i = 0; i < key.size(); ++i) ds.setParam(QStringLiteral("K%1").arg(i), key[i]);
    ds.open();
    // The row has been deleted since it was shown, so there is nothing to copy.
    if (ds.eof()) return std::nullopt;

    std::optional<QVector<db::Value>> result;
    const QString suffix = copySuffix();
    // The fields are written out while the dataset still stands on the old row. After append() the
    // new row reads them back from the same name, so every field is copied and only the ID is set
    // afresh.
    CopyRecordToFile(ds, suffix);
    const QString oldId = ds.field(view_.Pole_ID).trimmed();
    // The automatic ID is asked for before the new row exists; an empty one means the user is
    // asked after the paste.
    const QString autoId = hooks_->Zvolit_ID_pro_kopii_automat();
    ds.append();
    PasteRecordFromFile(ds, suffix);
    // An empty ID skips the loop, so there is no result and the pending insert is cancelled below.
    QString newId = autoId.isEmpty() ? hooks_->Zvolit_ID_pro_kopii(oldId) : autoId;
    while (!newId.isEmpty()) {
        ds.setField(view_.Pole_ID, newId);
        // One unit of work: the row, its detail rows and its changes after the copy are
        // committed together, or nothing of the copy is left behind.
        db::Savepoint copy(d, *env_.tx, QStringLiteral("LIST_COPY"));
        try {
            const auto post = [&](const QString& id) {
                ds.setField(view_.Pole_ID, id);
                ds.post();
            };
            // With an asked ID the row is posted under it. With an automatic ID, insertCopy posts
            // the row and returns the ID it used, which the detail copy and later changes then
            // take.
            if (autoId.isEmpty())
                post(newId);
            else
                newId = hooks_->insertCopy(newId, post);
            hooks_->Kopie_detailu(oldId, newId);
            // A row held by another workstation (a stock card) is tried again first.
            db::Savepoint::retryOnConflict(d, *env_.tx, QStringLiteral("LIST_COPY_CHANGES"),
                                           [&] { hooks_->After_kopie_zmeny(newId); });
            copy.release();
        } catch (const db::Error& e) {
            // A taken key is a unique violation while the dataset is still inserting, which means
            // the post itself failed. Errors from the detail copy or later changes are never
            // treated as key clashes.
            const bool keyTaken = ds.state() == db::DatasetState::Insert && e.isUniqueViolation();
            copy.rollback();
            // When copyKeyTaken gives no message, the error ends the copy. When it gives one, the
            // message is shown and a new ID is asked for; an empty answer then ends the loop with
            // no result.
            const QString again = keyTaken ? hooks_->copyKeyTaken() : QString();
            if (again.isEmpty()) {
                if (ds.state() == db::DatasetState::Insert) ds.cancel();
                view_.Novy = 1;
                throw;
            }
            dialogs_.showMessage(again);
            newId = hooks_->Zvolit_ID_pro_kopii(oldId);
            continue;
        } catch (...) {
            if (ds.state() == db::DatasetState::Insert) ds.cancel();
            copy.rollback();
            view_.Novy = 1;
            throw;
        }
        QVector<db::Value> newKey;
        // The key is read from the posted row, so an ID changed by insertCopy comes back as
        // posted.
        for (const QString& k : keys) newKey << ds.field(k);
        result = newKey;
        break;
    }
    if (!result && ds.state() == db::DatasetState::Insert) ds.cancel();
    // Novy is left at 1 on every exit that reaches here, whether a copy was made or not.
    view_.Novy = 1;
    commitRetaining();
    return result;
}

std::unique_ptr<db::Query> ListWindowLogic::detailDelete(const QStringList& keys) {
    if (!view_.maDetail()) return nullptr;
    db::Database& d = database();
    const QString table =
        view_.Tabulka_detail.isEmpty() ? QString() : d.quotedTable(view_.Tabulka_detail);
    QStringList where;
    for (int i = 0; i < keys.size() && !table.isEmpty(); ++i) {
        const QString column = d.quotedColumn(view_.Tabulka_detail, keys[i]);
        if (column.isEmpty()) return nullptr;
        where << column + QStringLiteral(" = :K%1").arg(i);
    }
    // No detail table or no key fields also gives no query, which deleteRows turns into a refusal.
    if (table.isEmpty() || where.isEmpty()) return nullptr;
    auto del = std::make_unique<db::Query>(d, *env_.tx);
    del->setSql(QStringLiteral("delete from ") + table + QStringLiteral(" where ") +
                where.join(QStringLiteral(" and ")));
    return del;
}

std::unique_ptr<db::Query> ListWindowLogic::rowLock(const QStringList& keys) {
    db::Database& d = database();
    const QString table = view_.Tabulka.isEmpty() ? QString() : d.quotedTable(view_.Tabulka);
    QStringList where;
    for (int i = 0; i < keys.size() && !table.isEmpty(); ++i) {
        const QString column = d.quotedColumn(view_.Tabulka, keys[i]);
        // A key column the table lacks gives no lock query, and deleteRows then deletes without
        // taking the rows first.
        if (column.isEmpty()) return nullptr;
        where << column + QStringLiteral(" = :K%1").arg(i);
    }
    if (table.isEmpty() || where.isEmpty()) return nullptr;
    auto take = std::make_unique<db::Query>(d, *env_.tx);
    // FOR UPDATE WITH LOCK takes a write lock on the row as it is fetched, so the row stays held
    // until this unit ends.
    take->setSql(QStringLiteral("select 1 from ") + table + QStringLiteral(" where ") +
                 where.join(QStringLiteral(" and ")) + QStringLiteral(" for update with lock"));
    return take;
}

bool ListWindowLogic::deleteRows(const QList<int>& rows) {
    if (rows.isEmpty()) return false;
    const QStringList keys = keyFields();
    // A row with detail rows goes together with them or not at all: lines never outlive
    // their document.
    const std::unique_ptr<db::Query> details = detailDelete(keys);
    // A view with detail rows that cannot be deleted here is refused as a whole, before the
    // question is asked.
    if (view_.maDetail() && !details) {
        dialogs_.warning(
            QStringLiteral("Záznamy tohoto přehledu mají podřízené řádky, které zde "
                           "nelze smazat spolu s nimi - mazání nelze provést."));
        return false;
    }
    // A row that may not go (a posted document) is named before the question is asked.
    for (int row : rows)
        if (const QString refusal = hooks_->deleteRefusal(row); !refusal.isEmpty()) {
            dialogs_.showMessage(refusal);
            return false;
        }
    if (!dialogs_.ask(QStringLiteral("Opravdu SMAZAT tento záznam/tyto záznamy ?"))) return false;
    db::Database& d = database();
    const db::UpdateSql update = db::UpdateSql::forTable(d, view_.Tabulka, keys);
    db::Query del(d, *env_.tx);
    // The delete statement takes each key's old value as OLD_<KEY>, upper-cased, which the loop
    // below fills in.
    del.setSql(update.deleteSql);
    const std::unique_ptr<db::Query> take = rowLock(keys);
    // One unit of work: a failure takes back every row and detail deleted so far.
    db::Savepoint savepoint(d, *env_.tx, QStringLiteral("LIST_DELETE"));
    try {
        for (int row : rows) {
            const QVector<db::Value> key = keyOf(row);
            // The row is taken and its refusal asked again: what another workstation did
            // while the question was open (posted the document, moved the item) counts, and
            // what it starts now waits for this unit.
            if (take) {
                for (int i = 0; i < keys.size(); ++i)
                    take->setParam(QStringLiteral("K%1").arg(i), key.value(i));
                take->execute();
                // Fetching the row is what takes the lock; its value is not used.
                take->next();
                take->close();
            }
            if (const QString refusal = hooks_->deleteRefusal(row); !refusal.isEmpty()) {
                // A refusal now takes back every row already deleted in this unit, not only the
                // current one.
                savepoint.rollback();
                dialogs_.showMessage(refusal);
                return false;
            }
            // Called inside the unit, so its writes are taken back by a later failure as well.
            hooks_->Before_smazani(row);
            if (details) {
                for (int i = 0; i < keys.size(); ++i)
                    details->setParam(QStringLiteral("K%1").arg(i), key.value(i));
                // Detail rows are deleted before their row.
                details->execute();
            }
            for (int i = 0; i < keys.size(); ++i)
                del.setParam(QStringLiteral("OLD_") + keys[i].toUpper(), key.value(i));
            del.execute();
        }
    } catch (const db::Error& e) {
        savepoint.rollback();
        // Only an update conflict is turned into a warning; any other error is rethrown after the
        // rollback.
        if (!e.isUpdateConflict()) throw;
        // A row another workstation holds: said in words, and nothing of the unit stays.
        dialogs_.warning(RecordWindowLogic::deleteConflictText());
        return false;
    } catch (...) {
        savepoint.rollback();
        throw;
    }
    savepoint.release();
    // The counter and the commit come only after every row is gone.
    incrementCounter();
    commitRetaining();
    return true;
}

bool ListWindowLogic::confirmWipe() {
    // Only a supervisor may wipe; without confirmCode the wipe is never confirmed.
    if (!env_.supervisor) {
        dialogs_.warning(QStringLiteral("tuto funkci může zvolit pouze supervisor !!!"));
        return false;
    }
    const QString warning =
        QStringLiteral("Funkce VYMAŽE všechna DATA v této databázi\nBEZ MOŽNOSTI obnovení !!!");
    return env_.confirmCode && env_.confirmCode(warning);
}

void ListWindowLogic::deleteAllRows() {
    db::Database& d = database();
    // The view's delete runs before its detail delete, and an empty statement is skipped. Only the
    // view's own parameters are bound, not a filter's.
    for (const QString& sql : {view_.SQL_delete, view_.SQL_delete_detail}) {
        if (sql.trimmed().isEmpty()) continue;
        db::Query q(d, *env_.tx);
        q.setSql(sql);
        for (auto it = view_.Parametry.constBegin(); it != view_.Parametry.constEnd(); ++it)
            if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
        q.execute();
    }
}

bool ListWindowLogic::wipe() {
    if (!confirmWipe()) return false;
    deleteAllRows();
    // The wipe is its own unit of work: committed at once, and every list of the view re-reads.
    commitRetaining();
    incrementCounter();
    dialogs_.information(QStringLiteral("Databáze inicializována..."));
    return true;
}

QString ListWindowLogic::informationText() const {
    return code() + QStringLiteral("\r") + sql() + QStringLiteral("\r");
}
