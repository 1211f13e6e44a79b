#pragma once

#include <functional>

#include "shell/masterdata/ui/TDataPohledSeznam.h"
#include "stock/StockMovementChecks.h"

class ModuleOpener;

// "Pohyb": every document line of the firm in the list-window base, with the lines of the
// current row's document and the maintenance checks of the lines of the current cost centre
// (StockMovementChecks): items missing from the price list, lines without their document's
// header, the repair of the lines' item type and the hidden renaming of IDs by text. Each
// check's report is saved in the DUMP folder and shown in the text preview.
class TDP_pohyby2 : public TDataPohledSeznam {
    Q_OBJECT
public:
    TDP_pohyby2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent = nullptr);

    void Zobrazitspecifikacidokladu1Click();
    void KontrolaexistenceIDvCenkuproaktulnstedisko1Click();
    void Kontrolaexistencehlavikydokladukpohybu1Click();
    void KontrolaaopravaTYPUpolokydlecenku1Click();
    void InteligentnopravaIDoldnaIDnewdletextupoloek1Click();

    // Where the reports go and how they are shown; the program's DUMP folder and text
    // preview by default.
    QString dumpDir;
    std::function<void(const QStringList& lines)> showReport;
    // Opens a written report with its associated program (the desktop's opener by default).
    std::function<void(const QString& file)> openReport;

    QString stred();
    QString sklad() const { return sklad_; }

private:
    void report(const QStringList& lines, const QString& fileName, bool openFile = false);
    // Runs a check or a repair of this centre's lines: its messages shown one by one, its
    // lines written to DUMP under `reportName` and shown (only shown without a name). A repair
    // runs in its own unit of work after the list's transaction let go of its lines, and the
    // list is read again after it. False when the database refused (the reason shown).
    using CheckRun = std::function<StockMovementChecks::Report(StockMovementChecks&)>;
    bool runChecks(const CheckRun& run, const QString& reportName, bool repair,
                   bool openFile = false);

    QString sklad_;
};

// Makes the opener show "Pohyb" in its own window.
void RegisterStockMovementsWindow(ModuleOpener& opener);
