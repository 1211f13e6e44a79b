#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

#include "core/catalogue/Tdatapohled.h"
#include "platform/db/Value.h"
#include "shell/list/GridLayout.h"
#include "shell/list/ListModel.h"
#include "shell/list/ListWindowHooks.h"

class DataViewCatalogue;
class DialogService;
class IniFile;
class TSyI;

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// What a list window needs of the running program.
struct ListWindowEnv {
    db::Database* firm = nullptr;
    db::Database* system = nullptr;
    db::Transaction* tx = nullptr;  // the data module's editing transaction (writes, position)
    TSyI* counters = nullptr;       // change counters and the user's sort
    QString userId;
    QString userName;
    // Who holds the edit locks taken from the list: the user's ID, a blank and the
    // workstation's tag (the user's ID alone when empty).
    QString lockHolder;
    QString lockOwner() const { return lockHolder.isEmpty() ? userId : lockHolder; }
    QString costCentre;
    bool supervisor = false;
    IniFile* profile = nullptr;  // the user's profile with the grid layouts (the chooser saves)
    // The catalogue the view was copied from: when it is rebuilt for another cost centre or
    // warehouse, the window follows at its next opening or refresh.
    const DataViewCatalogue* catalogue = nullptr;
    // The confirmation-code dialog; true when confirmed.
    std::function<bool(const QString& warning)> confirmCode;
    // A one-line text input: caption, prompt, proposed text; nothing when cancelled.
    std::function<std::optional<QString>(const QString&, const QString&, const QString&)> askText;
};

// The rules of a list window without the window: building and opening the list from the
// view record, the remembered row, the change counter and the refresh, picks, and the
// record actions (copy, delete, wipe). Messages go through the dialog service.
class ListWindowLogic : public ListWindowHooks {
public:
    ListWindowLogic(ListWindowEnv env, DialogService& dialogs, const Tdatapohled& view);
    ~ListWindowLogic() override;

    Tdatapohled& view() { return view_; }
    const Tdatapohled& view() const { return view_; }
    ListModel& model() { return *model_; }
    const ListModel& model() const { return *model_; }
    // The text input of the copy's ID when the program did not give one.
    void setAskText(decltype(ListWindowEnv::askText) ask) {
        if (!env_.askText) env_.askText = std::move(ask);
    }
    const ListWindowEnv& env() const { return env_; }
    DialogService& dialogs() { return dialogs_; }
    // Descendants' replacements of the hooks (the logic's own base behaviour otherwise).
    void setHooks(ListWindowHooks* hooks) { hooks_ = hooks ? hooks : this; }
    ListWindowHooks& hooks() { return *hooks_; }
    db::Database& database() const;

    QString code() const;
    QString caption() const;
    // The profile section of the view's column layout: "Přehled databáze " + the view's title,
    // the same under a filter (the caption then names the filter).
    QString layoutSection() const;
    GridLayout layout() const;  // the user's stored layout; empty: every field of the query
    QString sql() const;        // the select as the list runs it (filter and sort applied)
    QString builtSql() const;   // the view's own select with its column list
    // The view's select as its record holds it, no column list put in (what a cancelled
    // filter choice runs); a table with a password column keeps the built select, which
    // never fetches it.
    QString viewSelect() const;

    // Builds and opens the list; a database error is shown and leaves the list empty.
    bool open();
    // Brings the view to the catalogue's current cost centre and warehouse; true when they
    // changed since the list was opened.
    bool followCatalogue();
    // The row to stand on after the show: the remembered one, else the last row when the
    // view asks for it, else the first. Errors leave the first row.
    int restorePosition();
    // Reopens the list on the row with the key (the first row when it is gone).
    int reopenAt(const QVector<db::Value>& key);
    // Reopens the list around the first row whose fields have the values, wherever it is in
    // the list; the row, or -1 when the list has none (errors shown).
    int findRow(const QStringList& fields, const QVector<db::Value>& values);
    QVector<db::Value> keyOf(int row) const;
    // The fields of every row of the list as it runs (filter and sort applied), from the row
    // `from` on (every row when -1), read from the database: not only the rows the list has
    // read so far.
    QList<QVector<db::Value>> listValues(const QStringList& fields, int from = -1);
    // Reads the one row again after it was edited (errors shown); false when it is gone.
    bool refreshRow(int row);
    // The list after a record window closed over `row` (-1 for a new record): an edited row
    // that kept its key is read again alone; a new record, or one whose key changed, is found
    // by reopening the list at `key`; nothing saved reads nothing. The row to stand on.
    int afterRecordEdit(int row, const QVector<db::Value>& key, bool saved);

    // The change counter of the view: created with 0 when missing, noted as seen. A database
    // error of the counter (here and in the refresh) is shown, never thrown.
    void readCounter();
    int seenCounter() const { return seenCounter_; }
    void incrementCounter();
    // Re-reads the list when the counter moved since it was seen; the new row or -1.
    int refreshIfChanged(int row);

    // The pick of the current row (mode 1) or of the marked rows (mode 2, the current row
    // when none is marked). Commits retaining.
    void pick(const QList<int>& markedRows, int currentRow);
    QStringList positionFields() const;

    // At close: the current row's position and the sort in force, errors ignored. The stored
    // sort is empty when it cannot be read.
    void storePosition(int row);
    void storeSort(const QString& sort);
    QString storedSort() const;

    // New and edit: the view's flag and the counter, so every list of the view re-reads.
    void beginNew();
    void beginEdit();
    // Copies the row: asks, saves it to the record file, pastes it into a new row with a
    // new ID, copies the detail. The new row's key, or nothing when given up.
    std::optional<QVector<db::Value>> copyRecord(int row);
    // Deletes the rows after asking, each with its detail rows, in one unit of work; true
    // when deleted. A view whose detail rows cannot be matched to their row refuses. Each
    // row's refusal (ListWindowHooks::deleteRefusal) is asked before the question and again
    // in the unit with the row taken; a refusal then takes the whole delete back.
    // A row another workstation holds takes the whole delete back and is said so (false);
    // other database errors are thrown after everything this call deleted is taken back.
    bool deleteRows(const QList<int>& rows);
    // The supervisor's deletion of every row of the view, behind the confirmation code.
    bool wipe();
    // Its two steps, for a longer unit of work: the supervisor's check and the confirmation
    // code (false when refused or given up), and the deletion in the list's transaction,
    // left uncommitted.
    bool confirmWipe();
    void deleteAllRows();
    // The view code and the select (Shift+F1).
    QString informationText() const;

    // A saved filter in force: its select (macros bound as parameters) replaces the view's
    // until cleared; the name shows in the caption.
    void setFilter(const QString& select, const QHash<QString, db::Value>& params,
                   const QString& name);
    void clearFilter() { setFilter({}, {}, {}); }
    const QString& filterName() const { return filterName_; }
    const QString& filterSelect() const { return filterSql_; }
    QHash<QString, db::Value> filterParams() const { return filterParams_; }
    // The list's parameters: the view's and the filter's.
    QHash<QString, db::Value> params() const;

    // ListWindowHooks: the base proposal and question.
    QString Zvolit_ID_pro_kopii(const QString& oldId) override;

private:
    QStringList keyFields() const;
    void commitRetaining();
    // The delete of one row's detail rows (parameters K0, K1 ... the key fields); nothing
    // when the view has none or they cannot be matched by the key fields.
    std::unique_ptr<db::Query> detailDelete(const QStringList& keys);
    // Takes one row of the view's table by its key (parameters K0, K1 ...) for the rest of
    // the unit; nothing when the key fields are no columns of the table.
    std::unique_ptr<db::Query> rowLock(const QStringList& keys);
    QString copySuffix() const;

    ListWindowEnv env_;
    DialogService& dialogs_;
    Tdatapohled view_;
    std::unique_ptr<ListModel> model_;
    ListWindowHooks* hooks_ = this;
    int seenCounter_ = 0;
    int seenGeneration_ = -1;
    QString filterSql_;
    QHash<QString, db::Value> filterParams_;
    QString filterName_;
};
