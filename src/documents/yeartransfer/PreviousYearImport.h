#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <vector>

#include "platform/db/Database.h"

class BatchMove;
class DialogService;

// "Import z minulého účetního období": master data, open documents and the opening stock
// carried from the firm's database of the previous year (FirmLogin::firmDatabasePath of year
// − 1, opened as the current one is) into the current one. Every table or document step is
// one unit of work through `BatchMove` (mode 2: a row whose key exists is replaced), and a
// document arrives together with its lines or not at all; each step's "… OK" follows its commit, a failed step says why, and the run's counts go to a
// report in the DUMP folder.
//
// Carried documents keep their numbers and DOKLADY's key has no year, so a document of this
// year is never replaced by last year's document of the same number: a target document is
// replaced only when its ROK is the year of the source document's tax date; the others are
// kept, listed, and their lines are not touched.
class PreviousYearImport {
public:
    struct Env {
        db::Database* firm = nullptr;  // the current firm database (the target)
        QString firmId;
        QString year;    // the current accounting year
        QString stred;   // the current cost centre
        QString sklad;   // the current warehouse
        QString firmName;
        QString dumpDir;
        DialogService* dialogs = nullptr;
        std::function<void(const QString&)> status;  // the main window's status line
    };

    PreviousYearImport(Env env, BatchMove& mover);

    QString previousYear() const;
    QString previousPath() const;
    db::ConnectParams previousParams() const;
    // Whether the previous year's database opens; otherwise it is said why.
    bool previousAvailable();

    // "Provést označené převody dat" of "Převody dat".
    enum class Table { Strediska, Cenik, Adresar, Texty, Pokladny, JKonto, JPohyby, Osnova, Vztah,
                       PresetTexts };
    bool transferTables(const std::set<Table>& chosen);

    // "Provést označené převody dat" of "Dokladové řady".
    struct Documents {
        bool vfa = false;
        bool pfa = false;
        bool dvfDpf = false;
        bool obc = false;
        bool nab = false;
        bool pro = false;
        QString series;  // a document kind; empty: no step
        bool newYear = false;
    };
    bool transferDocuments(const Documents& chosen);

    // "Ceník: LETOŠNÍ Koncové stavy do počátečních": this year's end state becomes the
    // opening state of every item, then the stock is recounted.
    bool openingFromThisYear();
    // "Ceník: LOŇSKÉ Koncové stavy do počátečních": last year's stock and stock price of each
    // item of the cost centre become this year's opening values of the same item in the same
    // warehouse (three decimals); the other items of the current warehouse open at 0, the
    // other warehouses' items that last year had no row keep their opening values. A second
    // run gives the same.
    bool openingFromLastPriceList();
    // "INV": the same from last year's stocktaking (SKLAD2): the quantity at the period's
    // end and its value divided by it (0 for no quantity). A warehouse not stocktaken last
    // year keeps its opening values (unless it is the current one).
    bool openingFromLastStockLevels();

    // "CENÍK: kontrola položek STARÝ x NOVÝ rok" and the "INV" check: the report's path, empty
    // when nothing was written.
    QString checkPriceList();
    QString checkStockLevels();

    // The preset text files of the previous year copied into this year's folders (existing
    // files kept): how many were copied, and each folder that could not be made and each
    // file that could not be copied.
    struct PresetTexts {
        int copied = 0;
        QStringList faults;
    };
    PresetTexts copyPresetTexts();

    // Where the run's counts were written (the last run).
    QString reportPath() const { return report_; }

private:
    struct Step;
    bool copy(const Step& step);
    void say(const QString& text);
    void finish(const QString& title);
    QString chartSelect();
    // A double-entry firm's documents the steps carried keep what they received last year
    // and before, as one row each of the archive of earlier payments, and their paid state
    // is set from their payments.
    bool carryEarlierPayments(const std::vector<Step>& steps);
    bool recountStock();
    bool writeOpening(const QString& sourceSql, bool fromStockLevels);
    // Last year's closing rows (`closingSql`: ID, value and quantity of the centre) against
    // this year's opening price and quantity of the price list: the IDs missing on either side
    // and those whose values differ, written to DUMP/`fileName`. With `openingValueByPrice`
    // this year's value is the opening price times the quantity.
    struct ClosingCheck {
        QString closingSql;
        const char* value;
        const char* quantity;
        QString missingInNewYear;  // follows an ID of last year missing now
        bool openingValueByPrice;
        QString fileName;
    };
    QString compareWithLastYear(const ClosingCheck& check);

    Env env_;
    BatchMove& mover_;
    QString report_;
};
