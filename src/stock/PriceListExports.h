#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Database;
class Transaction;
}  // namespace db

// The price list's file exports: the DATA_CENIK XML of chosen items, and the flat exports of
// prices and stock into the export folder. Each reads in the caller's transaction and writes
// its file whole (a file that cannot be written throws std::runtime_error, none is left half
// written).
class PriceListExports {
public:
    PriceListExports(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

    // The DATA_CENIK file of the items (centre, ID) in the order given; the number written.
    static int exportXml(db::Database& firm, const QVector<QPair<QString, QString>>& items,
                         const QString& fileName);

    // "akt_sklady": the items of the centre (all warehouses) whose stock is not 0, by ID:
    // Středisko, ID, UKOD1, Název, Popis as texts, Skladem ks and Skladová cena as numbers.
    // The file written (".xlsx").
    QString stockWorkbook(const QString& stred, const QString& fileName, QStringList* log = nullptr);
    // "cenik.csv": STRED, ID and the eight price levels of the items (centre, ID) of the
    // warehouse, in the order given (tab-separated).
    void pricesCsv(const QString& sklad, const QVector<QPair<QString, QString>>& items,
                   const QString& fileName);
    // "export_cenik_vistan_ver3.csv": every column of every item of the centre, ";"-separated,
    // line breaks as blanks, quotes doubled, a value with ";" quoted.
    void allColumnsCsv(const QString& stred, const QString& fileName);

    // The lines as Windows-1250 with CR LF, written whole.
    static void writeLines(const QString& fileName, const QStringList& lines);

private:
    db::Database& firm_;
    db::Transaction& tx_;
};
