#pragma once

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/Value.h"
#include "platform/textcodec/TextCodec.h"

class DialogService;

namespace db {
class Database;
struct FieldInfo;
class Dataset;
class MemTable;
class Transaction;
struct UpdateSql;
}  // namespace db

// Database helpers shared by every module. Values are always bound as parameters; table,
// column, index and generator names are checked against the database's metadata and quoted
// before they go into a statement (std::invalid_argument for a name the database lacks).

using SqlParamValues = QHash<QString, db::Value>;

// --- Statements and metadata -----------------------------------------------------------

// Runs one statement made of the lines in `tx` (no commit). On an error shows "Chyba při
// vykonávání příkazu" with the statement and throws the error on.
void ExecSQLText(db::Database& database, db::Transaction& tx, DialogService& dialogs,
                 const QString& line1, const QString& line2 = {}, const QString& line3 = {});
// An index or key of a table as the project's metadata script defines it.
struct TableIndexDefinition {
    enum class Kind { Plain, Unique, PrimaryKey };
    QString table;
    QString name;  // the index's name; a primary key's constraint and index both take it
    Kind kind = Kind::Plain;
    bool descending = false;
    QString columns;     // ","-list; empty for an index over an expression
    QString expression;  // COMPUTED BY expression, taken from the project's own script only
    bool operator==(const TableIndexDefinition&) const = default;
};
// Creates the index or key in the transaction, no commit. The table, the columns and the
// name are checked (std::invalid_argument); a failing statement is shown and thrown on.
void CreateTableIndex(db::Database& database, db::Transaction& tx, DialogService& dialogs,
                      const TableIndexDefinition& index);
// PK_<table>_<n> over the columns (a ","-list); committed at once.
void AddPrimaryKey(db::Database& database, DialogService& dialogs, const QString& table, int n,
                   const QString& columns);
// IDX_<table>_<n> over the columns; committed at once.
void CreateFieldIndex(db::Database& database, DialogService& dialogs, const QString& table, int n,
                      const QString& columns);
// Drops the user indexes of the table (all tables when empty): first the plain ones, then
// the unique ones with the constraints they carry. Indexes behind foreign keys stay. All in
// the transaction, no commit; the form without one commits once at the end, so a failing
// drop leaves every index in place.
void DropTableIndexes(db::Database& database, db::Transaction& tx, DialogService& dialogs,
                      const QString& table);
void DropTableIndexes(db::Database& database, DialogService& dialogs, const QString& table = {});
// The values of the first key (the ","-list of columns) that more than one row of the table
// holds, rows with an empty key column left out; empty when every key is held once.
QStringList FirstDuplicateKey(db::Database& database, db::Transaction& tx, const QString& table,
                              const QString& columns);
// Renumbers the column 1, 2, 3 ... in its present order (rows without a value last), without
// ever colliding with a key in use, sets the generator to the row count + 6, commits
// retaining and shows "Hotovo Oprava AIC pole <table> <value>". Returns the row count.
qint64 RenumberAIC(db::Database& database, db::Transaction& tx, DialogService& dialogs,
                   const QString& table, const QString& generator, const QString& column);
// The highest AIC of the table; 0 when there is none.
qint64 LastAIC(db::Database& database, db::Transaction& tx, const QString& table);
// The highest value of a column of the select's rows as a whole number; 0 when there is no
// row or the value is not above 0.
qint64 MaxColumnValue(db::Database& database, db::Transaction& tx, const QString& select,
                      const QString& column, const SqlParamValues& params = {});
// The number of rows of the select, whatever names its columns carry.
qint64 SelectRecordCount(db::Database& database, db::Transaction& tx, const QString& select,
                         const SqlParamValues& params = {});

// --- Datasets --------------------------------------------------------------------------

void CopyUpdateSQL(const db::UpdateSql& source, db::UpdateSql& target);
// For each of the first 40 items of the ";"-list: "a:b" copies source field a into target
// field b, a plain item copies the field of that name. Values keep their type.
void CopyFieldList(const db::Dataset& source, db::Dataset& target, const QString& list);
// Opens `target` on the rows of the table whose key fields (";"-list, first ten) equal the
// source's current row, bound as parameters.
void OpenByKeyFields(db::Database& database, const QString& table, const QString& keyFields,
                     const db::Dataset& source, db::Dataset& target);
// Commits the dataset's transaction retaining (re-opening the dataset with the flag) and
// moves to the first row whose key fields (";"-list) equal the values. False when none does.
bool LocateRefreshed(db::Dataset& dataset, const QString& keyFields,
                     const QVector<db::Value>& keyValues, bool reopen);
// Moves the dataset from its first row to the first row whose field equals the value.
bool LocateTableRow(db::Dataset& dataset, const QString& field, const db::Value& value);
// Runs `statement` through the dataset: a select is opened in its place (open flag), any
// other statement is executed in its transaction; with the restore flag the previous
// select comes back, opened.
void ReplaceQuerySQL(db::Dataset& dataset, const QString& statement, bool open, bool restore);
// The column's text of every row from the first.
void ColumnToList(db::Dataset& dataset, const QString& column, QStringList& list);
// True when "," + item + "," occurs in "," + list + ",".
bool IsInCommaList(const QString& item, const QString& list);
// Appends the items (split at any of the separators, up to the first empty item) that the
// ","-list does not hold yet; "*" (all fields) and empty items leave the list alone.
void MergeFieldList(QString& list, const QString& items, const QString& separators);

// --- CSV of views ----------------------------------------------------------------------

// Writes the dataset's rows from the first as NAME.CSV (upper case), NAME1.CSV, ... with
// 10001 data rows per file, each with the header; only the listed fields (";"-list) when
// given. Returns the files written; throws std::runtime_error when a file cannot be written.
QStringList ExportDataSetCSV(const QString& name, QChar separator, db::Dataset& dataset,
                             const QString& fieldList);
// The marked rows (collected by the grid in the order they were marked) into exactly the file.
void ExportSelectedCSV(const QString& fileName, QChar separator, const db::MemTable& rows);

struct CsvImportResult {
    int imported = 0;
    QStringList problems;  // columns of the file the table lacks (their values left out)
    QString failure;       // the row that stopped the import: file, line, column and why
};
// The value to bind into the field for a text of the program's text forms (decimal comma or
// point, d.M.yyyy dates, H:mm:ss times); the empty text gives NULL. False when it does not read.
bool ImportFieldValue(const db::FieldInfo& field, const QString& text, db::Value& value);
// False when a text is longer than the text column holds (other columns always fit).
bool FitsColumn(const db::FieldInfo& field, const QString& text);
// Inserts the file's rows into the table in the caller's transaction and commits nothing: the
// file is one piece of the caller's unit of work. Columns in the ";"-list `skipColumns` are
// left to the database (generators); columns the table lacks are shown once as a warning. The
// first row whose value does not convert, or that the database refuses, stops the import with
// `failure` set (file, line, column); the rows inserted before it are the caller's to take
// back. The file is read in the code page given (UTF-8 only when it starts with a byte-order
// mark). Integer columns take whole numbers only.
CsvImportResult ImportCSV(const QString& fileName, QChar separator, db::Database& database,
                          db::Transaction& tx, const QString& table, const QString& skipColumns,
                          DialogService& dialogs, CodePage codePage = CodePage::Windows1250);

// --- Record clipboard ------------------------------------------------------------------

// Saves the current row in the user's private folder ("record" + suffix + ".R0", binary
// blobs beside it) or in `folder` when given. The suffix may hold letters, digits, "_" and
// "-" only. False when it cannot be written.
bool CopyRecordToFile(const db::Dataset& dataset, const QString& suffix,
                      const QString& folder = {});
// Puts the saved values into the dataset's current row (in edit or insert state); fields the
// dataset lacks are passed over. The files are deleted. False when there is no saved record.
bool PasteRecordFromFile(db::Dataset& dataset, const QString& suffix, const QString& folder = {});
