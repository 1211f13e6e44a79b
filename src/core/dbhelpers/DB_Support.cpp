/*
 * Database helpers over the platform db layer: DDL and metadata statements, counts and maxima over
 * selects, dataset navigation and copying, CSV export and import, and a file-based clipboard for
 * one record. Table and column names from callers go through checkedTable or checkedColumn before
 * they enter any SQL text. These functions quote names the database knows and throw
 * std::invalid_argument for any other name. Functions given a Transaction work in it and leave
 * committing to the caller, except RenumberAIC and LocateRefreshed, which commit retaining. The
 * overloads without one open a UnitOfWork and commit it.
 */
#include "core/dbhelpers/DB_Support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <ibase.h>
#include <memory>
#include <stdexcept>

#include "core/dbhelpers/CsvOfView.h"
#include "core/files/FilesUtils.h"
#include "core/text/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateSql.h"
#include "platform/dialogs/DialogService.h"

namespace {

// The message names the kind of object (table, column, index, generator, field) and the name as
// the caller gave it.
[[noreturn]] void unknownName(const QString& what, const QString& name) {
    throw std::invalid_argument(
        QStringLiteral("%1 %2 v databázi není").arg(what, name).toStdString());
}

QString checkedTable(db::Database& database, const QString& table) {
    // quotedTable answers an empty text for a name the database does not know, which becomes the
    // exception here.
    const QString quoted = database.quotedTable(table.trimmed());
    if (quoted.isEmpty()) unknownName(QStringLiteral("Tabulka"), table);
    return quoted;
}

QString checkedColumn(db::Database& database, const QString& table, const QString& column) {
    const QString quoted = database.quotedColumn(table.trimmed(), column.trimmed());
    if (quoted.isEmpty()) unknownName(QStringLiteral("Sloupec %1.").arg(table), column);
    return quoted;
}

// "A, B,C" -> "\"A\", \"B\", \"C\"", each checked.
QString checkedColumnList(db::Database& database, const QString& table, const QString& columns) {
    QStringList quoted;
    // Empty parts are skipped, so "A,,B" checks two columns; a list with no names at all throws.
    for (const QString& column : columns.split(u',', Qt::SkipEmptyParts))
        quoted << checkedColumn(database, table, column);
    if (quoted.isEmpty()) throw std::invalid_argument("no columns given");
    return quoted.join(QStringLiteral(", "));
}

// The name as an identifier the database stores (unquoted names are kept in upper case).
QString storedName(const QString& name) { return name.trimmed().toUpper(); }

void bindAll(db::Query& query, const SqlParamValues& params) {
    for (auto it = params.begin(); it != params.end(); ++it) query.setParam(it.key(), it.value());
}

// One value of the first row of a select; NULL when there is no row.
db::Value singleValue(db::Database& database, db::Transaction& tx, const QString& sql,
                      const SqlParamValues& params = {}) {
    db::Query query(database, tx);
    query.setSql(sql);
    bindAll(query, params);
    query.execute();
    return query.next() ? query.value(0) : db::Value();
}

// The select's result column of that name, quoted as the select names it.
QString checkedSelectColumn(db::Database& database, db::Transaction& tx, const QString& select,
                            const QString& column) {
    db::Query query(database, tx);
    query.setSql(select);
    // Preparing without executing is enough to learn the result columns; no row of the select is
    // fetched here.
    query.prepare();
    const int index = query.fieldIndex(column.trimmed());
    if (index < 0) unknownName(QStringLiteral("Sloupec"), column);
    // The field's own name is quoted, not the caller's text.
    return db::Database::quote(query.field(index).name);
}

bool sameValue(const db::Value& a, const db::Value& b) {
    // When either side is text both are compared trimmed, so CHAR padding does not matter, and a
    // null never equals an empty text.
    if (a.holds<QString>() || b.holds<QString>())
        return a.trimmed() == b.trimmed() && a.isNull() == b.isNull();
    return db::compare(a, b) == 0;
}

bool rowMatches(const db::Dataset& dataset, const QStringList& fields,
                const QVector<db::Value>& values) {
    // values.value(i) yields a null Value past the end, so with fewer values than fields the extra
    // fields are compared with null.
    for (int i = 0; i < fields.size(); ++i)
        if (!sameValue(dataset.field(fields[i]), values.value(i))) return false;
    return true;
}

bool locate(db::Dataset& dataset, const QStringList& fields, const QVector<db::Value>& values) {
    // Every field is checked before any row is read, so an unknown name throws instead of simply
    // finding no match.
    for (const QString& field : fields)
        if (dataset.fieldIndex(field) < 0) unknownName(QStringLiteral("Pole"), field);
    // The scan starts at the current row and leaves the dataset on the match, or at its end when
    // none matches.
    for (; !dataset.eof(); dataset.next())
        if (rowMatches(dataset, fields, values)) return true;
    return false;
}

void reopen(db::Dataset& dataset) {
    dataset.close();
    dataset.open();
}

QStringList listItems(const QString& list, int limit) {
    // Empty items are dropped before the limit applies, so "A;;B" counts as two items.
    return list.split(u';', Qt::SkipEmptyParts).mid(0, limit);
}

}  // namespace

// --- Statements and metadata -----------------------------------------------------------

void ExecSQLText(db::Database& database, db::Transaction& tx, DialogService& dialogs,
                 const QString& line1, const QString& line2, const QString& line3) {
    try {
        db::Query query(database, tx);
        // Parameter checking is off so colon names inside the text, such as an execute block's
        // variables, are not taken as query parameters.
        query.setParamCheck(false);
        // Empty second and third lines leave only trailing line breaks, which trim removes.
        query.setSql(QStringList{line1, line2, line3}.join(u'\n').trimmed());
        query.execute();
    } catch (const db::Error&) {
        // The dialog shows the three lines as given, then the error goes on to the caller.
        dialogs.error(QStringLiteral("Chyba při vykonávání příkazu \n") + line1 + u'\n' + line2 +
                      u'\n' + line3);
        throw;
    }
}

void CreateTableIndex(db::Database& database, db::Transaction& tx, DialogService& dialogs,
                      const TableIndexDefinition& index) {
    // The index name must be a plain upper-case identifier of at most 63 characters, since it is
    // stored upper-cased and then quoted.
    static const QRegularExpression plainName(QStringLiteral("^[A-Z][A-Z0-9_$]{0,62}$"));
    const QString quotedTable = checkedTable(database, index.table);
    const QString name = storedName(index.name);
    if (!plainName.match(name).hasMatch()) unknownName(QStringLiteral("Index"), index.name);
    using Kind = TableIndexDefinition::Kind;
    // A primary key always lists columns; other kinds use COMPUTED BY with the expression when one
    // is given and the column list otherwise.
    const QString body =
        index.kind == Kind::PrimaryKey || index.expression.isEmpty()
            ? QStringLiteral("( ") + checkedColumnList(database, index.table, index.columns) + " )"
            : QStringLiteral("COMPUTED BY (") + index.expression + u')';
    // A primary key is a table constraint, so it is added through ALTER TABLE under the index
    // name.
    if (index.kind == Kind::PrimaryKey) {
        ExecSQLText(database, tx, dialogs, QStringLiteral("alter table ") + quotedTable,
                    QStringLiteral("add constraint ") + db::Database::quote(name),
                    QStringLiteral("primary key ") + body);
        return;
    }
    // For example, a unique descending index gives CREATE UNIQUE DESCENDING INDEX "NAME" on the
    // quoted table, with the body on the next line.
    ExecSQLText(database, tx, dialogs,
                QStringLiteral("CREATE %1%2INDEX ")
                        .arg(index.kind == Kind::Unique ? QStringLiteral("UNIQUE ") : QString(),
                             index.descending ? QStringLiteral("DESCENDING ") : QString()) +
                    db::Database::quote(name) + QStringLiteral(" on ") + quotedTable,
                body);
}

void AddPrimaryKey(db::Database& database, DialogService& dialogs, const QString& table, int n,
                   const QString& columns) {
    // The statement runs in the unit of work's transaction, which is committed here once it
    // succeeded.
    db::UnitOfWork work(database);
    CreateTableIndex(database, work.tx(), dialogs,
                     {table, QStringLiteral("PK_%1_%2").arg(storedName(table)).arg(n),
                      TableIndexDefinition::Kind::PrimaryKey, false, columns, {}});
    work.commit();
}

void CreateFieldIndex(db::Database& database, DialogService& dialogs, const QString& table, int n,
                      const QString& columns) {
    // Blank columns throw before any transaction is opened.
    if (columns.trimmed().isEmpty()) throw std::invalid_argument("no columns given");
    db::UnitOfWork work(database);
    CreateTableIndex(database, work.tx(), dialogs,
                     {table, QStringLiteral("IDX_%1_%2").arg(storedName(table)).arg(n),
                      TableIndexDefinition::Kind::Plain, false, columns, {}});
    work.commit();
}

void DropTableIndexes(db::Database& database, db::Transaction& tx, DialogService& dialogs,
                      const QString& table) {
    // A named table must exist; an empty name is allowed and stands for the indexes of every
    // table.
    if (!table.isEmpty()) checkedTable(database, table);
    struct Index {
        QString name, relation, constraint;
        bool unique;
    };
    QVector<Index> indexes;
    {
        db::Query query(database, tx);
        // An empty :T matches every relation; indexes with a system flag are never listed.
        query.setSql(QStringLiteral(
            "select i.RDB$INDEX_NAME, i.RDB$RELATION_NAME, c.RDB$CONSTRAINT_NAME, "
            "c.RDB$CONSTRAINT_TYPE, coalesce(i.RDB$UNIQUE_FLAG, 0) "
            "from RDB$INDICES i "
            "left join RDB$RELATION_CONSTRAINTS c on c.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
            "where coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 "
            "and (cast(:T as varchar(63)) = '' or i.RDB$RELATION_NAME = :T) "
            "order by i.RDB$INDEX_NAME"));
        query.setParam(QStringLiteral("T"), storedName(table));
        query.execute();
        while (query.next()) {
            const QString type = query.value(3).trimmed();
            if (type == u"FOREIGN KEY") continue;  // dropped only with its foreign key
            indexes.push_back({query.value(0).trimmed(), query.value(1).trimmed(),
                               query.value(2).trimmed(), query.value(4).toInt() == 1});
        }
    }
    // Non-unique indexes are dropped in a first pass, unique ones in a second.
    for (bool unique : {false, true}) {
        for (const Index& index : indexes) {
            if (index.unique != unique) continue;
            // An index behind a primary or unique constraint is removed by dropping its
            // constraint; a plain index by DROP INDEX.
            if (index.constraint.isEmpty())
                ExecSQLText(database, tx, dialogs,
                            QStringLiteral("DROP INDEX ") + db::Database::quote(index.name));
            else
                ExecSQLText(database, tx, dialogs,
                            QStringLiteral("ALTER TABLE ") + db::Database::quote(index.relation) +
                                QStringLiteral(" DROP CONSTRAINT ") +
                                db::Database::quote(index.constraint));
        }
    }
}

void DropTableIndexes(db::Database& database, DialogService& dialogs, const QString& table) {
    db::UnitOfWork work(database);
    DropTableIndexes(database, work.tx(), dialogs, table);
    work.commit();
}

QStringList FirstDuplicateKey(db::Database& database, db::Transaction& tx, const QString& table,
                              const QString& columns) {
    const QString t = checkedTable(database, table);
    QStringList quoted;
    // The columns are checked one by one as in checkedColumnList, but the quoted names are needed
    // separately for the null conditions.
    for (const QString& column : columns.split(u',', Qt::SkipEmptyParts))
        quoted << checkedColumn(database, table, column);
    if (quoted.isEmpty()) throw std::invalid_argument("no columns given");
    const QString list = quoted.join(QStringLiteral(", "));
    db::Query query(database, tx);
    // Rows with a null in any key column are left out; for columns A and B the text reads where
    // "A" is not null and "B" is not null group by "A", "B" having count(*) > 1.
    query.setSql(QStringLiteral("select first 1 %1 from %2 where %3 group by %1 having count(*) > 1")
                     .arg(list, t, quoted.join(QStringLiteral(" is not null and ")) +
                                       QStringLiteral(" is not null")));
    query.execute();
    QStringList key;
    // An empty list means no duplicate key; otherwise the values come trimmed, in column order.
    if (query.next())
        for (int i = 0; i < quoted.size(); ++i) key << query.value(i).trimmed();
    return key;
}

qint64 RenumberAIC(db::Database& database, db::Transaction& tx, DialogService& dialogs,
                   const QString& table, const QString& generator, const QString& column) {
    const QString t = checkedTable(database, table);
    const QString c = checkedColumn(database, table, column);
    if (!database.generatorExists(generator)) unknownName(QStringLiteral("Generátor"), generator);
    // The generator is checked by existence, then quoted in its stored upper-case form.
    const QString g = db::Database::quote(storedName(generator));

    const qint64 count = singleValue(database, tx, "select count(*) from " + t).toInt();
    const qint64 highest = singleValue(database, tx, "select max(" + c + ") from " + t).toInt();
    // First every row moves above all values in use (in the column's order), then all move
    // down together to 1..n, so no step can meet a key that is still taken.
    const qint64 offset = std::max<qint64>(highest, 0) + count + 1;
    // The block walks the rows by db_key in the column's order and numbers them one by one, so the
    // first pass keeps the existing order.
    const QString block = QStringLiteral(
                              "execute block as\n"
                              "declare n bigint = 0;\n"
                              "declare k char(8) character set octets;\n"
                              "begin\n"
                              "  for select rdb$db_key from %1 order by %2 nulls last into :k do\n"
                              "  begin\n"
                              "    n = n + 1;\n"
                              "    update %1 set %2 = %3 + :n where rdb$db_key = :k;\n"
                              "  end\n"
                              "end")
                              .arg(t, c, QString::number(offset));
    // A step that fails (another user's row in the way) undoes the steps before it, so a
    // later commit of the transaction never keeps the rows moved halfway.
    db::Savepoint savepoint(database, tx, QStringLiteral("RENUMBER_AIC"));
    // The generator is set to the row count plus 6, and the same number is shown in the closing
    // message.
    const qint64 generatorValue = count + 6;
    try {
        ExecSQLText(database, tx, dialogs, block);
        ExecSQLText(database, tx, dialogs,
                    "update " + t + " set " + c + " = " + c + " - " + QString::number(offset));
        ExecSQLText(database, tx, dialogs,
                    "set generator " + g + " to " + QString::number(generatorValue));
    } catch (const db::Error&) {
        savepoint.rollback();
        throw;
    }
    savepoint.release();
    // Commit retaining makes the renumbering permanent while keeping the caller's transaction
    // usable.
    tx.commitRetaining();
    dialogs.showMessage(QStringLiteral("Hotovo Oprava AIC pole ") + table + u' ' +
                        QString::number(generatorValue));
    return count;
}

qint64 LastAIC(db::Database& database, db::Transaction& tx, const QString& table) {
    const QString t = checkedTable(database, table);
    const QString aic = checkedColumn(database, table, QStringLiteral("AIC"));
    // The maximum is never reported below 0.
    return std::max<qint64>(singleValue(database, tx, "select max(" + aic + ") from " + t).toInt(),
                            0);
}

qint64 MaxColumnValue(db::Database& database, db::Transaction& tx, const QString& select,
                      const QString& column, const SqlParamValues& params) {
    // The column must be one of the select's own result columns; the select is then wrapped as
    // derived table x.
    const QString c = checkedSelectColumn(database, tx, select, column);
    const db::Value value =
        singleValue(database, tx, "select max(x." + c + ") from (" + select + ") x", params);
    // An empty or null maximum, as from no rows, counts as 0, and negative maxima are raised to 0.
    return std::max<qint64>(value.trimmed().isEmpty() ? 0 : value.toInt(), 0);
}

qint64 SelectRecordCount(db::Database& database, db::Transaction& tx, const QString& select,
                         const SqlParamValues& params) {
    // The derived table gets column names of its own (c1, c2, ...): a select naming two
    // columns alike, as every "select *" over a join does, is refused as a derived table
    // otherwise. The line break keeps a comment on the select's last line from hiding ")".
    db::Query query(database, tx);
    query.setSql(select);
    query.prepare();
    QStringList columns;
    // For example, a select of three columns is counted as select count(*) from (select ... then a
    // line break and ) x (c1,c2,c3).
    for (int i = 1; i <= query.fieldCount(); ++i) columns << QStringLiteral("c%1").arg(i);
    return singleValue(database, tx,
                       "select count(*) from (" + select + "\n) x (" + columns.join(u',') + ")",
                       params)
        .toInt();
}

// --- Datasets --------------------------------------------------------------------------

void CopyUpdateSQL(const db::UpdateSql& source, db::UpdateSql& target) { target = source; }

void CopyFieldList(const db::Dataset& source, db::Dataset& target, const QString& list) {
    // At most 40 items: "NAZEV:NAZEV2" copies source NAZEV into target NAZEV2, while a plain "ICO"
    // copies between fields of the same name.
    for (const QString& item : listItems(list, 40)) {
        const QString from = item.contains(u':') ? GetStrPart(item, 1, u":") : item;
        const QString to = item.contains(u':') ? GetStrPart(item, 2, u":") : item;
        target.setField(to.trimmed(), source.field(from.trimmed()));
    }
}

void OpenByKeyFields(db::Database& database, const QString& table, const QString& keyFields,
                     const db::Dataset& source, db::Dataset& target) {
    QStringList conditions;
    // Up to 10 keys, each checked against the table and bound as :K0, :K1, ... from the source's
    // field of the same name; with no keys the whole table opens.
    const QStringList keys = listItems(keyFields, 10);
    for (int i = 0; i < keys.size(); ++i)
        conditions << checkedColumn(database, table, keys[i]) + QStringLiteral(" = :K%1").arg(i);
    // The target is closed before its select changes, and the parameters are set only after the
    // new text, so they bind to it.
    target.close();
    target.setSelectSql("select * from " + checkedTable(database, table) +
                        (conditions.isEmpty() ? QString() : " where " + conditions.join(" and ")));
    for (int i = 0; i < keys.size(); ++i)
        target.setParam(QStringLiteral("K%1").arg(i), source.field(keys[i].trimmed()));
    target.open();
}

bool LocateRefreshed(db::Dataset& dataset, const QString& keyFields,
                     const QVector<db::Value>& keyValues, bool reopenFlag) {
    // Committing with retain lets the reopened dataset see rows that other transactions committed
    // since it was opened.
    dataset.transaction().commitRetaining();
    // With the flag, the dataset is closed first and the transaction committed once more while
    // nothing is open on it.
    if (reopenFlag) {
        dataset.close();
        dataset.transaction().commitRetaining();
    }
    reopen(dataset);
    // At most 100 key fields; keyValues are matched by position, and the dataset is left on the
    // row found or at its end.
    return locate(dataset, listItems(keyFields, 100), keyValues);
}

bool LocateTableRow(db::Dataset& dataset, const QString& field, const db::Value& value) {
    // Reopening makes the search start at the first row, so the first matching row is the one
    // found.
    reopen(dataset);
    return locate(dataset, {field}, {value});
}

void ReplaceQuerySQL(db::Dataset& dataset, const QString& statement, bool open, bool restore) {
    // The current select is kept for restore. With open, the statement becomes the dataset's
    // select. Without it, the statement runs once as a query in the dataset's transaction and the
    // dataset stays closed unless restore reopens it with the kept select.
    const QString kept = dataset.selectSql();
    dataset.close();
    if (open) {
        dataset.setSelectSql(statement);
        dataset.open();
    } else {
        db::Query query(dataset.database(), dataset.transaction());
        query.setSql(statement);
        query.execute();
    }
    if (restore) {
        dataset.close();
        dataset.setSelectSql(kept);
        dataset.open();
    }
}

void ColumnToList(db::Dataset& dataset, const QString& column, QStringList& list) {
    // The list is cleared first, so an unknown column throws with the list left empty.
    list.clear();
    reopen(dataset);
    if (dataset.fieldIndex(column) < 0) unknownName(QStringLiteral("Pole"), column);
    for (; !dataset.eof(); dataset.next()) list << dataset.field(column).toString();
}

bool IsInCommaList(const QString& item, const QString& list) {
    // Both sides are wrapped in commas so only whole items match: "C" is in "AB,C" and "A" is not.
    // The test is exact, with no trimming or case folding.
    return (u',' + list + u',').contains(u',' + item + u',');
}

void MergeFieldList(QString& list, const QString& items, const QString& separators) {
    // "*" already stands for every column, so nothing is added to it.
    if (items.isEmpty() || list == u"*") return;
    // Parts are taken one by one until GetStrPart gives an empty one; each part not yet in the
    // list is appended after a comma.
    for (int n = 1;; ++n) {
        const QString item = GetStrPart(items, n, separators);
        if (item.isEmpty()) break;
        if (!IsInCommaList(item, list)) list += u',' + item;
    }
    // An empty list gains a leading comma from the first append, removed here: "" merged with
    // "A;B" gives "A,B".
    if (list.startsWith(u',')) list.remove(0, 1);
}

// --- CSV of views ----------------------------------------------------------------------

namespace {

void writeCsvFile(const QString& path, const QStringList& lines) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(CsvOfView::encodeLines(lines)) < 0 ||
        !file.commit())
        throw std::runtime_error(("Soubor " + path + " nelze zapsat").toStdString());
}

// Encoded bytes are collected up to this size before each write to the file.
constexpr qsizetype kCsvBufferBytes = 1 << 16;

// A null separator means the default ';'.
QChar separatorOr(QChar separator) { return separator.isNull() ? QChar(u';') : separator; }

}  // namespace

QStringList ExportDataSetCSV(const QString& name, QChar separator, db::Dataset& dataset,
                             const QString& fieldList) {
    separator = separatorOr(separator);
    reopen(dataset);
    // An empty field list exports every field; otherwise it exports the dataset's fields named in
    // the list, matched ignoring case, in the dataset's order.
    const QStringList listed = fieldList.split(u';', Qt::SkipEmptyParts);
    QStringList fields;
    for (const QString& field : dataset.fieldNames())
        if (listed.isEmpty() || listed.contains(field, Qt::CaseInsensitive)) fields << field;
    QStringList header;
    for (const QString& field : fields) header << field.toUpper();
    const QString headerLine = CsvOfView::formatLine(header, separator);

    // Files are named base.CSV, base1.CSV, base2.CSV and so on: the first has no number, and later
    // ones take the count of files already written.
    const QString base = CsvOfView::baseName(name);
    QStringList written;
    // Each file is written as its rows come, through one small buffer of its code page's bytes
    // (a whole file built in memory costs more in fresh pages than its conversion).
    std::unique_ptr<QSaveFile> file;
    QByteArray bytes;
    int rows = 0;
    const auto fail = [&] {
        throw std::runtime_error(("Soubor " + file->fileName() + " nelze zapsat").toStdString());
    };
    // spill writes the buffered bytes, checks that all of them went out, then empties the buffer.
    const auto spill = [&] {
        if (file->write(bytes) != bytes.size()) fail();
        bytes.resize(0);
    };
    const auto start = [&] {
        file = std::make_unique<QSaveFile>(
            base + (written.isEmpty() ? QString() : QString::number(written.size())) +
            QStringLiteral(".CSV"));
        // Unbuffered (the buffer above batches the writes): a write the disk cuts short is
        // seen at once, not lost in a flush that the commit would not report.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail();
        CsvOfView::appendEncodedLine(bytes, headerLine);
    };
    // finish flushes the buffer, commits the file so it replaces any earlier one of that name, and
    // resets the row count for the next file.
    const auto finish = [&] {
        spill();
        if (!file->commit()) fail();
        written << file->fileName();
        file.reset();
        rows = 0;
    };
    // The fields' positions once, not a look-up by name per value.
    QVector<int> positions;
    for (const QString& field : fields) positions << dataset.fieldIndex(field);
    QString line;
    for (; !dataset.eof(); dataset.next()) {
        // A file is opened only when a row arrives, so a row count that is an exact multiple of
        // kRowsPerFile leaves no header-only file at the end.
        if (!file) start();
        line.resize(0);
        for (int position : positions)
            CsvOfView::appendValue(line, dataset.field(position).toString(), separator);
        CsvOfView::appendEncodedLine(bytes, line);
        if (bytes.size() >= kCsvBufferBytes) spill();
        // Each file holds the header and at most kRowsPerFile data rows, and is finished as soon
        // as that count is reached.
        if (++rows == CsvOfView::kRowsPerFile) finish();
    }
    // An empty dataset still gets one file holding only the header.
    if (!file && written.isEmpty()) start();
    if (file) finish();
    // The names of the files written, in order.
    return written;
}

void ExportSelectedCSV(const QString& fileName, QChar separator, const db::MemTable& rows) {
    separator = separatorOr(separator);
    QStringList header;
    for (const QString& column : rows.columns()) header << column.toUpper();
    // Unlike the dataset export, all lines are built in memory and written to a single file, with
    // no split by row count.
    QStringList lines{CsvOfView::formatLine(header, separator)};
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < rows.columnCount(); ++column)
            values << rows.value(row, column).toString();
        lines << CsvOfView::formatLine(values, separator);
    }
    writeCsvFile(fileName, lines);
}

namespace {

enum class ImportKind { Text, Integer, Number, Date, Time, Timestamp };

struct ImportColumn {
    int position;  // in the file's lines
    QString name;  // as the table stores it
    ImportKind kind;
};

ImportKind importKind(const db::FieldInfo& field) {
    switch (field.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Integer types with a non-zero scale hold scaled decimal values, so they are read as
            // numbers with decimals.
            return field.scale == 0 ? ImportKind::Integer : ImportKind::Number;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return ImportKind::Number;
        case SQL_TYPE_DATE:
            return ImportKind::Date;
        case SQL_TYPE_TIME:
            return ImportKind::Time;
        case SQL_TIMESTAMP:
            return ImportKind::Timestamp;
        default:
            return ImportKind::Text;  // texts, text blobs, 'T'/'F' booleans
    }
}

// The value to bind for a field's text (the program's text forms: decimal comma or point
// with any thousands separators, d.M.yyyy dates); false when the text does not read.
bool importValue(const ImportColumn& column, const QString& text, db::Value& value) {
    value = db::Value();
    // An empty text binds NULL and counts as read; kinds other than text are read from the trimmed
    // text.
    if (text.isEmpty()) return true;
    const QString trimmed = text.trimmed();
    switch (column.kind) {
        case ImportKind::Text:
            // Text is kept untrimmed, spaces included.
            value = db::Value(text);
            return true;
        case ImportKind::Number:
            if (const std::optional<Decimal> number = Decimal::parse(trimmed))
                value = db::Value(*number);
            break;
        case ImportKind::Integer:
            // A whole number only: "12,5" would otherwise be rounded to 13 by the database.
            // A number that rounds beyond the range does not read either.
            try {
                if (const std::optional<Decimal> number = Decimal::parse(trimmed);
                    number && *number == number->rounded(0))
                    value = db::Value(*number);
            } catch (const DecimalOverflow&) {
            }
            break;
        case ImportKind::Date:
            // Dates go through db::Value's own text-to-date conversion.
            value = db::Value(db::Value(trimmed).toDate());
            break;
        case ImportKind::Time:
            value = db::Value(QTime::fromString(trimmed, QStringLiteral("H:mm:ss")));
            break;
        case ImportKind::Timestamp:
            // Formats are tried from the fullest down: a text with hours and minutes but no
            // seconds fails the first and reads with the second.
            for (const QString& format :
                 {QStringLiteral("d.M.yyyy H:mm:ss"), QStringLiteral("d.M.yyyy H:mm"),
                  QStringLiteral("d.M.yyyy")}) {
                const QDateTime moment = QDateTime::fromString(trimmed, format);
                if (moment.isValid()) {
                    value = db::Value(moment);
                    break;
                }
            }
            break;
    }
    // A kind that found no reading leaves the value null, which is what the false result reports.
    return !value.isNull();
}

}  // namespace

bool ImportFieldValue(const db::FieldInfo& field, const QString& text, db::Value& value) {
    // The position is unused when a single value is converted.
    return importValue({0, field.name, importKind(field)}, text, value);
}

bool FitsColumn(const db::FieldInfo& field, const QString& text) {
    // Only text columns with a known character length limit the value, counted in characters.
    return !field.isText() || field.charLength <= 0 || text.size() <= field.charLength;
}

CsvImportResult ImportCSV(const QString& fileName, QChar separator, db::Database& database,
                          db::Transaction& tx, const QString& table, const QString& skipColumns,
                          DialogService& dialogs, CodePage codePage) {
    const QString t = checkedTable(database, table);
    CsvImportResult result;
    // When ReadFileLimited refuses the file, the result returns with the failure it set and
    // nothing imported.
    const std::optional<QByteArray> bytes = ReadFileLimited(fileName, result.failure);
    if (!bytes) return result;
    const QStringList lines = CsvOfView::decodeLines(*bytes, codePage);
    // An empty file imports nothing.
    if (lines.isEmpty()) return result;

    db::Query describe(database, tx);
    describe.setSql("select * from " + t);
    // Preparing select * gives the table's columns and types without reading rows.
    describe.prepare();
    const QStringList skipped = skipColumns.split(u';', Qt::SkipEmptyParts);
    QVector<ImportColumn> columns;
    QVector<db::FieldInfo> fields;
    const QStringList header = CsvOfView::splitLine(lines.first(), separator);
    for (int position = 0; position < header.size(); ++position) {
        QString name = header[position];
        // Header names lose any quotes left in them; the skip list is compared as written, and the
        // table lookup uses the Czech upper-case form.
        name.remove(u'"');
        if (name.isEmpty() || skipped.contains(name)) continue;
        const int index = describe.fieldIndex(CzechUpperCase(name));
        if (index < 0) {
            // A header column the table lacks is reported and its values are left out, while the
            // import goes on.
            result.problems << QStringLiteral(
                                   "Sloupec %1 v tabulce %2 není, jeho hodnoty se vynechávají.")
                                   .arg(name, table);
            continue;
        }
        const db::FieldInfo& field = describe.field(index);
        // columns and fields stay parallel, so index i of either describes parameter :Pi of the
        // insert.
        columns.push_back({position, field.name, importKind(field)});
        fields.push_back(field);
    }

    QStringList names, params;
    for (int i = 0; i < columns.size(); ++i) {
        names << db::Database::quote(columns[i].name);
        params << QStringLiteral(":P%1").arg(i);
    }
    db::Query insert(database, tx);
    insert.setSql("insert into " + t + " (" + names.join(", ") + ") values (" + params.join(", ") +
                  ")");

    // Index 0 is the header; line + 1 is the file's 1-based line number used in messages.
    for (int line = 1; line < lines.size(); ++line) {
        if (lines[line].isEmpty()) continue;
        const QStringList values = CsvOfView::splitLine(lines[line], separator);
        const QString where = QStringLiteral("Soubor %1, řádek %2").arg(fileName).arg(line + 1);
        for (int i = 0; i < columns.size(); ++i) {
            // A short line gives empty texts at its missing positions, which bind NULL.
            const QString text = values.value(columns[i].position);
            db::Value value;
            // The first value that does not read or is too long stops the whole import; rows
            // inserted before it stay in the caller's transaction.
            if (!importValue(columns[i], text, value) || !FitsColumn(fields[i], text)) {
                result.failure = where + QStringLiteral(", sloupec %1: hodnotu \"%2\" nelze převést.")
                                             .arg(columns[i].name, text);
                return result;
            }
            insert.setParam(QStringLiteral("P%1").arg(i), value);
        }
        try {
            insert.execute();
            ++result.imported;
        } catch (const db::Error& e) {
            // A lost connection goes on as an exception; any other refusal by the database becomes
            // the failure text, with the database's message.
            if (e.isConnectionLost()) throw;
            result.failure = where + QStringLiteral(": databáze řádek odmítla.\n") + e.message();
            return result;
        }
    }
    // The warning about skipped header columns appears only when every line went in.
    if (!result.problems.isEmpty())
        dialogs.warning(QStringLiteral("Import souboru %1:\n").arg(fileName) +
                        result.problems.join(u'\n'));
    return result;
}

// --- Record clipboard ------------------------------------------------------------------

namespace {

// A line starting with ß names a field; the blob mark starts with ß too, so readers must test for
// it first.
const QString kMark = QStringLiteral("ß");
const QString kBlobMark = QStringLiteral("ßß BLOB");

bool safeNamePart(const QString& text) {
    // Only letters, digits, _, $ and - pass, as the text becomes part of a file name; an empty
    // text passes.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_$-]*$"));
    return allowed.match(text).hasMatch();
}

QString clipboardFolder(const QString& folder) {
    if (!folder.isEmpty()) return folder;
    // With no folder given, Temp under the user's private folder is created and used; the result
    // is empty when either is unavailable.
    const QString own = PrivateUserFolder();
    if (own.isEmpty()) return {};
    const QString temp = QDir(own).filePath(QStringLiteral("Temp"));
    return ForceFolder(temp) ? temp : QString();
}

// A value as one line: a type letter, ":" and the text (line breaks escaped).
QString valueLine(const db::Value& value) {
    const auto& d = value.data();
    if (value.isNull()) return QStringLiteral("N:");
    if (std::holds_alternative<std::int64_t>(d)) return "I:" + value.toString();
    if (std::holds_alternative<Decimal>(d)) return "F:" + value.toDecimal().toString(-1, u'.');
    // Doubles are written with 17 significant digits, enough to keep the exact value; they are
    // read back as Decimal.
    if (std::holds_alternative<double>(d)) return "F:" + QString::number(value.toDouble(), 'g', 17);
    if (std::holds_alternative<QDate>(d)) return "D:" + value.toDate().toString(Qt::ISODate);
    if (std::holds_alternative<QTime>(d)) return "H:" + value.toTime().toString(Qt::ISODateWithMs);
    if (std::holds_alternative<QDateTime>(d))
        return "T:" + value.toDateTime().toString(Qt::ISODateWithMs);
    if (std::holds_alternative<bool>(d)) return "B:" + value.toString();
    // Text uses the CSV escapes, so CR and LF inside it cannot split the record file into extra
    // lines.
    return "S:" + CsvOfView::escape(value.toString());
}

db::Value parseValueLine(const QString& line) {
    // mid(2) skips the type letter and the colon.
    const QString text = line.mid(2);
    // An empty line or an unknown letter gives NULL.
    switch (line.isEmpty() ? u'N' : line[0].unicode()) {
        case u'I':
            return db::Value(text.toLongLong());
        case u'F':
            return db::Value(Decimal::parse(text).value_or(Decimal()));
        case u'D':
            return db::Value(QDate::fromString(text, Qt::ISODate));
        case u'H':
            return db::Value(QTime::fromString(text, Qt::ISODateWithMs));
        case u'T':
            return db::Value(QDateTime::fromString(text, Qt::ISODateWithMs));
        case u'B':
            // Only the text T reads as true.
            return db::Value(text == u"T");
        case u'S':
            return db::Value(CsvOfView::unescape(text));
        default:
            return db::Value();
    }
}

QString recordFile(const QString& folder, const QString& name, const QString& suffix) {
    // For example, field FOTO with suffix 1 in folder d gives d/FOTO1.R0; the record itself is
    // record1.R0.
    return QDir(folder).filePath(name + suffix + QStringLiteral(".R0"));
}

}  // namespace

bool CopyRecordToFile(const db::Dataset& dataset, const QString& suffix, const QString& folder) {
    const QString dir = clipboardFolder(folder);
    // The suffix becomes part of file names, so any character outside the allowed set refuses the
    // copy.
    if (dir.isEmpty() || !safeNamePart(suffix)) return false;
    QStringList lines;
    for (const QString& field : dataset.fieldNames()) {
        const db::Value value = dataset.field(field);
        // A blob field whose name cannot be part of a file name is left out entirely.
        if (value.holds<QByteArray>() && !safeNamePart(field)) continue;
        lines << kMark + field;
        // Each blob goes to a file of its own, written before the record file; the record only
        // notes the blob mark after the field line.
        if (value.holds<QByteArray>()) {
            QSaveFile blob(recordFile(dir, field, suffix));
            if (!blob.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || blob.write(value.toBytes()) < 0 ||
                !blob.commit())
                return false;
            lines << kBlobMark;
        } else {
            lines << valueLine(value);
        }
    }
    // The record file, UTF-8 with one item per line, is committed last.
    QSaveFile file(recordFile(dir, QStringLiteral("record"), suffix));
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
           file.write((lines.join(u'\n') + u'\n').toUtf8()) >= 0 && file.commit();
}

bool PasteRecordFromFile(db::Dataset& dataset, const QString& suffix, const QString& folder) {
    const QString dir = clipboardFolder(folder);
    if (dir.isEmpty() || !safeNamePart(suffix)) return false;
    QFile file(recordFile(dir, QStringLiteral("record"), suffix));
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Empty lines are skipped; each mark line sets the current field, and the value line or blob
    // mark after it applies to that field.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    file.close();
    QString field;
    for (const QString& line : lines) {
        // The blob mark is tested before the field mark, since both start with the same character.
        if (line.startsWith(kBlobMark)) {
            QFile blob(recordFile(dir, field, suffix));
            if (safeNamePart(field) && blob.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = blob.readAll();
                blob.close();
                // The blob file is removed once read, whether or not the dataset has the field.
                blob.remove();
                if (dataset.fieldIndex(field) >= 0) dataset.setField(field, db::Value(bytes));
            }
        } else if (line.startsWith(kMark)) {
            field = line.mid(kMark.size());
        } else if (!field.isEmpty() && dataset.fieldIndex(field) >= 0) {
            dataset.setField(field, parseValueLine(line));
        }
    }
    // The record file is removed after pasting, so each copy is pasted once; false comes only from
    // an unusable folder, suffix or record file.
    file.remove();
    return true;
}
