#pragma once

#include <QDate>
#include <QString>
#include <QVector>
#include <QStringList>

#include <functional>

#include "platform/db/Query.h"
#include "platform/db/Value.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The price list moved between installations: the synchronisation file is a CSV of views
// (ExportDataSetCSV: Windows-1250, values quoted and escaped, 10,001 rows a file) of 35 item
// columns and no stock; its import matches items of the cost centre by EAN, else by ID, and
// writes the file's columns into them or into new items of the current warehouse.
class PriceListSync {
public:
    PriceListSync(db::Database& firm, db::Transaction& tx, DialogService& dialogs)
        : firm_(firm), tx_(tx), dialogs_(dialogs) {}

    // The file's columns in their order.
    static const QStringList& columns();
    // "<base folder>SYNCHRONIZACE DAT" and the default name "<view code>_SYNCHR.CSV".
    static QString folder(const QString& basedir);
    static QString defaultName(const QString& viewCode) {
        return viewCode + QStringLiteral("_SYNCHR.CSV");
    }

    // Writes the items of the centre and warehouse (changed on or after `since` when given)
    // into `fileName` and its further parts; the files written. Throws std::runtime_error
    // when a file cannot be written.
    QStringList exportFile(const QString& stred, const QString& sklad, const QDate& since,
                           const QString& fileName);

    // Renames an item of the centre with its lines (the browse's ID change): old ID, new ID,
    // the reason when refused. Runs inside the import's unit of work.
    using Rename = std::function<bool(const QString& oldId, const QString& newId, QString& why)>;

    struct ImportResult {
        bool ok = false;
        int updated = 0;
        int inserted = 0;
        QStringList errors;    // why the file was refused (line and column named)
        QStringList messages;  // EANs held by several items, matched by ID instead
    };
    // Checks the whole file first (header names among the 35, the field count of every line,
    // numbers, dates and lengths); any fault refuses the file and changes nothing. Then one
    // unit of work: an item matched by EAN whose ID differs is renamed through `rename` first.
    ImportResult importFile(const QString& fileName, const QString& stred, const QString& sklad,
                            const Rename& rename);

    static constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024;

    // The file read and checked without writing: the header's names, every line converted
    // to the columns' values, the faults (line and column named). `columnsOf` describes the
    // CENIK columns of the header's names, in their order.
    struct ReadFile {
        bool empty = false;  // no line at all
        QStringList names;
        int idColumn = -1;
        int eanColumn = -1;
        QVector<QVector<db::Value>> rows;
        QStringList errors;
    };
    using ColumnsOf = std::function<QList<db::FieldInfo>(const QStringList& names)>;
    static ReadFile read(const QByteArray& bytes, const ColumnsOf& columnsOf);

private:
    db::Database& firm_;
    db::Transaction& tx_;
    DialogService& dialogs_;
};
