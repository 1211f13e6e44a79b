#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Decimal;
class DialogService;
class TXLS_rq;
class Tobj_OLDcenik;

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// The author's maintenance functions of the price list ("s&Klad" / "Autorské funkce", kept
// hidden): the first purchase before this year, this year's turnover statistics, the
// statistics carried over from the previous year, purchase dates merged from one cost centre
// into another, the active stock into a workbook and the keys and indexes of the stock tables
// made again. Items and centres are bound; each function that writes is one unit of work,
// committed at its end or not at all.
class StockAuthorFunctions {
public:
    struct Env {
        db::Database* firm = nullptr;
        QString firmId;
        QString year;
        QString stred;  // the current cost centre
        DialogService* dialogs = nullptr;
        std::function<void(const QString&)> status;
        QString sqlDir;  // folder of firma.met
    };
    explicit StockAuthorFunctions(Env env);

    // "Nastavení FIRST_NAKUP_BEFORE na 1.1.t.r. kde je POC_STAV<>0".
    bool setFirstPurchaseBefore();
    // "Výpočet OBRATY_CR_THISY...": the turnover of this year of every goods item of the centre.
    bool turnoverStatistics(const QString& centre);
    // "Přenos STAT_CENIK z minulého roku": the BEFORE columns of the centre's goods from the
    // previous year's database (FirmLogin::firmDatabasePath of year − 1); a database that
    // cannot be opened is said and nothing changes.
    bool carryStatistics(const QString& centre);
    // "Sloučení informace o nákupech do jiného střediska": the earlier of the two first
    // purchase dates (this year's and before) of each goods item of the source centre
    // written into the same item of the target centre; items missing on either side listed
    // once at the end.
    bool mergePurchaseDates(const QString& source, const QString& target);
    // "Export statisitky obrátkovost": the goods of centre "000" (or the one item) with their
    // issued quantities in "000" and "K01" in last year's database between d1 and d2 and in
    // this one between d3 and d4, by one grouped statement per database and period, into
    // "obratkovost.xlsx" of the export folder; items without issues left out; the one item's
    // quantities also in the program's log. A last year's database that cannot be opened is
    // said and nothing is written. The file, or empty.
    QString turnoverExport(const QString& item, const QString& lastDatabase, const QDate& d1,
                           const QDate& d2, const QDate& d3, const QDate& d4);
    // Last year's firm database (FirmLogin::firmDatabasePath of year − 1).
    QString lastYearDatabase() const;

    // "Export obrátkovosti a koncových stavů": the goods of centre "000" (or the one item)
    // with their issued quantity in this database between the dates, written when the
    // item's stocktaking row (SKLAD2 of "000") exists and the quantity or its end state is
    // not zero, into "obratkovost5.xlsx" of the export folder (from the program folder's
    // template "Matrice/obratkovost4.xls" when "Matrice/obratkovost5.xls" is there); the one
    // item's quantity also in the program's log. The file, or empty.
    QString turnoverAndEndStateExport(const QString& item, const QDate& from, const QDate& to,
                                      const QString& programFolder);
    // "Export aktuálního skladu do XLS": ID, name and pieces of the centre's items in stock
    // into "seznam_cenik.xlsx" of the export folder. The file, or empty.
    QString currentStockWorkbook();
    // "aktivní sklady do Excelu": the centre's items in stock into "akt_sklady.xlsx" of the
    // export folder; the file's path, empty when nothing was written.
    QString activeStockWorkbook();
    // "maintain indexes CENIK,POHYB,SKLAD2": the keys and indexes of CENIK, POHYB and SKLAD2
    // dropped and made again as firma.met defines them, in one transaction, so the tables end
    // as in a new firm. Refused, with nothing changed, while another program uses the firm
    // database, when firma.met cannot be read or when rows share a key (the table and the key
    // are named).
    bool maintainIndexes();

private:
    using ItemStep = std::function<void(const QString& id)>;
    // Every goods item of the centre through the step `begin` gives once the price-list reader
    // is connected to `database` (`connected` said, when given), in one unit of work on the
    // firm, the item in the status bar; then the notes and "hotovo". A reader that cannot
    // connect is said through `connectError` (given the reader's reason); false and nothing
    // written on any error.
    bool forEachGoods(const QString& centre, const QString& database, const QString& connected,
                      const std::function<QString(const QString&)>& connectError,
                      const std::function<ItemStep(Tobj_OLDcenik&, db::Transaction&)>& begin,
                      const QStringList& notes = {});
    // A workbook of the export folder (new, or from the template), the headings in row 1
    // (empty ones skipped), the rows by `rows`; saved and `done` + its file said. The file, or
    // empty once the error is said.
    QString saveWorkbook(const QString& fileName, const QStringList& headings,
                         const std::function<void(TXLS_rq&)>& rows, const QString& done,
                         const QString& templateFile = {});
    // A line of the program's log with an item's issued quantity (an export of one item).
    static void logIssues(const QString& database, const QString& centre, const QString& item,
                          const QDate& from, const QDate& to, const Decimal& quantity);
    QString centreWorkbook(const QString& fileName, const QStringList& headings,
                           const QString& select,
                           const std::function<void(TXLS_rq&, const db::Query&)>& row,
                           const QString& done);

    Env env_;
};
