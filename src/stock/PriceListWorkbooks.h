#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The price list and workbooks (TXLS_rq): the export of the centre's items with the columns a
// user chose, and the updates of the price list from workbooks. An update reads the whole
// sheet and checks every row before it writes any: a malformed row (no ID, no number where
// one is needed, a divisor 0, a text too long) refuses the file; rows the update's rules
// refuse (an ID not found, an ID change refused) are listed and skipped, judged in file order;
// what is written is one unit of work, each changed item dated today.
class PriceListWorkbooks {
public:
    PriceListWorkbooks(db::Database& firm, db::Transaction& tx, DialogService& dialogs)
        : firm_(firm), tx_(tx), dialogs_(dialogs) {}

    // The columns offered for the export, in their order; "*PC_A +DPH" (B, C, D) are the
    // level's price with VAT.
    static const QStringList& offeredColumns();
    // The choice as VORKA.INI [CENIK_EXPORT] POLOZKY holds it ("ID;NAZEV;"): only offered
    // names, each once, in order.
    static QStringList parseChoice(const QString& iniValue);
    static QString formatChoice(const QStringList& chosen);

    struct Rates {
        Decimal reduced, basic, secondReduced;
    };
    // Writes the centre's items (all warehouses, by ID) with the chosen columns into a
    // workbook of one sheet "cenik": names in row 1; IDs and texts as texts, numbers as
    // numbers; a group row (I1, I2) only its ID, NAZEV and POPIS, every cell bold on colour
    // index 35; `onlyWww` leaves out goods not published on the web. False (reason shown)
    // when it cannot be saved.
    bool exportWorkbook(const QString& stred, const QStringList& chosen, bool onlyWww,
                        const Rates& rates, const QString& fileName);

    struct UpdateResult {
        bool ok = false;           // false: refused (malformed rows in `errors`), nothing written
        int changed = 0;
        QStringList errors;        // malformed rows (file refused)
        QStringList refused;       // rows skipped by the rules: the error list
    };
    // Renames an item of the centre with its lines: old ID, new ID, the reason when refused.
    using Rename = std::function<bool(const QString& oldId, const QString& newId, QString& why)>;

    // "zmeny_ID.xls": from row 1 old ID, new ID; each pair through `rename`, in file order,
    // named on the status line as "old -> new".
    UpdateResult changeIds(const QString& fileName, const Rename& rename);
    // "popis.xls": from row 1 ID (blanks as "-") and a text appended to POPIS of the item of
    // the centre and warehouse.
    UpdateResult appendDescriptions(const QString& fileName, const QString& stred,
                                    const QString& sklad, const QDate& today);
    // The opening-stock workbook: from row 2 ID, (name), opening price, opening quantity.
    UpdateResult openingStates(const QString& fileName, const QString& stred, const QString& sklad,
                               const QDate& today);
    // "aktualizace_cenik.xls": from row 2 ID, price, divisor: PC_D := price / divisor of the
    // item in centre "000" (every warehouse) when it differs.
    UpdateResult priceLevelD(const QString& fileName, const QDate& today);
    // PC_A := PC_C for the items (IDs of the centre and warehouse) whose PC_A is below PC_C.
    int raiseAToC(const QString& stred, const QString& sklad, const QStringList& ids,
                  const QDate& today);

    // The error list into "<dump>/CenikXLSImport-chyby.txt" (Windows-1250, CR LF); its path.
    static QString writeErrorList(const QString& dumpDir, const QStringList& lines);

    static constexpr int kMaxRows = 1'000'000;

private:
    // "Aktualizace XLS spuštěna... ": the status line while a workbook is written or read.
    static QString startedText();
    // The rows of the first sheet from `firstRow` up to the first whose column 1 is empty.
    bool readRows(const QString& fileName, int firstRow, int columns,
                  QVector<QStringList>& rows, UpdateResult& result);

    db::Database& firm_;
    db::Transaction& tx_;
    DialogService& dialogs_;
};
