/*
 * Builds the "Pohyb" list window on the list-window base and adds its maintenance functions to the
 * "Funkce" menu. Every check goes through runChecks. It builds a StockMovementChecks for the
 * window's cost centre and warehouse, logs the result, shows its messages, and passes its lines to
 * report. report writes them to the dump folder when there is one and then shows them. A repair
 * first commits the list's transaction, keeping its context, and only after it succeeds bumps the
 * counter and rereads the list. The report sinks and the file opener are public function members
 * that get their defaults here.
 */
#include "stock/ui/TDP_pohyby2.h"

#include <QAction>
#include <QDir>

#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/files/DesktopPrograms.h"
#include "core/startup/MainWindowLink.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/StockMovementChecks.h"
#include "stock/UpdateWholeStock.h"
#include "stock/ui/StockWindowHooks.h"

// An empty program warehouse falls back to "0", so sklad() is never empty. dumpDir is copied once
// here, so a later change of Akt_program.dumpdir does not reach an open window.
TDP_pohyby2::TDP_pohyby2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent),
      dumpDir(Akt_program.dumpdir),
      sklad_(Akt_program.sklad.isEmpty() ? QStringLiteral("0") : Akt_program.sklad) {
    setObjectName(QStringLiteral("TDP_pohyby2"));
    // These are only defaults: the text preview and the desktop opener. A caller or test may
    // replace them after construction.
    showReport = [](const QStringList& lines) { TRTF_tisk::present(lines); };
    openReport = [this](const QString& file) { ShellOpen(file, &logic().dialogs()); };
    addFunction(QStringLiteral("Zobrazit specifikaci dokladu"),
                QStringLiteral("Zobrazitspecifikacidokladu1"),
                [this] { Zobrazitspecifikacidokladu1Click(); });
    addFunction(QStringLiteral("Kontrola existence ID v Ceníku pro aktuální středisko"),
                QStringLiteral("KontrolaexistenceIDvCenkuproaktulnstedisko1"),
                [this] { KontrolaexistenceIDvCenkuproaktulnstedisko1Click(); });
    addFunction(QStringLiteral("Kontrola existence hlavičky dokladu pro aktuální středisko"),
                QStringLiteral("Kontrolaexistencehlavikydokladukpohybu1"),
                [this] { Kontrolaexistencehlavikydokladukpohybu1Click(); });
    addFunction(QStringLiteral("Kontrola a oprava TYPU položky dle ceníku"),
                QStringLiteral("KontrolaaopravaTYPUpolokydlecenku1"),
                [this] { KontrolaaopravaTYPUpolokydlecenku1Click(); });
    // This action is registered like the others, so it exists with its object name, but it is then
    // hidden and disabled so the menu does not offer it.
    QAction* hidden =
        addFunction(QStringLiteral("Inteligentní oprava ID(old) na ID(new) dle textu položek"),
                    QStringLiteral("InteligentnopravaIDoldnaIDnewdletextupoloek1"),
                    [this] { InteligentnopravaIDoldnaIDnewdletextupoloek1Click(); });
    hidden->setVisible(false);
    hidden->setEnabled(false);
}

// The view's own STRED parameter wins; a view without one uses the environment's cost centre.
QString TDP_pohyby2::stred() {
    return Datapohled().Parametry.value(QStringLiteral("STRED"), logic().env().costCentre);
}

// Without a dump folder nothing is written or opened, but the lines are still shown. openFile only
// matters once the file has been written.
void TDP_pohyby2::report(const QStringList& lines, const QString& fileName, bool openFile) {
    if (!dumpDir.isEmpty()) {
        const QString file = QDir(dumpDir).filePath(fileName);
        WriteStockReport(file, lines);
        if (openFile && openReport) openReport(file);
    }
    if (showReport) showReport(lines);
}

// The document is taken from the current row. A row without a document kind, or a program without
// the showDocumentLines hook, does nothing; an empty number is passed on as it is.
void TDP_pohyby2::Zobrazitspecifikacidokladu1Click() {
    const QString kind = currentValue(QStringLiteral("DOKLAD_TYP")).trimmed();
    const QString number = currentValue(QStringLiteral("CISLO_DOKLADU")).trimmed();
    const QString centre = currentValue(QStringLiteral("STRED")).trimmed();
    const auto& show = StockWindowHooks::get().showDocumentLines;
    if (kind.isEmpty() || !show) return;
    show(database(), tx(), centre, kind, number, this);
}

bool TDP_pohyby2::runChecks(const CheckRun& run, const QString& reportName, bool repair,
                            bool openFile) {
    try {
        // The list's transaction holds no line while a repair runs in its own.
        if (repair && tx().isActive()) tx().commitRetaining();
        StockMovementChecks checks(database(), stred(), sklad());
        const StockMovementChecks::Report r = run(checks);
        MainWindowLink::instance().logLines(r.log);
        for (const QString& m : r.messages) logic().dialogs().showMessage(m);
        // A run without a report name, as both repairs here are, only shows its lines and writes
        // no file.
        if (!reportName.isEmpty())
            report(r.lines, reportName, openFile);
        else if (showReport)
            showReport(r.lines);
    } catch (const db::Error& e) {
        // Any database error ends the run with its text shown. A failed repair returns before the
        // counter and the reread, so the list stays as it was read.
        logic().dialogs().error(e.message());
        return false;
    }
    // Only a repair that succeeded bumps the counter and reads the list again, so the grid shows
    // the repaired lines.
    if (repair) {
        logic().incrementCounter();
        Nacti_data();
    }
    return true;
}

void TDP_pohyby2::KontrolaexistenceIDvCenkuproaktulnstedisko1Click() {
    // The report of missing price-list IDs is written and shown but not opened in another program.
    runChecks([](StockMovementChecks& c) { return c.checkItemIds(); },
              StockMovementChecks::itemIdsReportName(), false);
}

void TDP_pohyby2::Kontrolaexistencehlavikydokladukpohybu1Click() {
    // The header check also opens its written report with the associated program (openFile is
    // true).
    runChecks([](StockMovementChecks& c) { return c.checkHeaders(); },
              StockMovementChecks::headersReportName(), false, true);
}

void TDP_pohyby2::KontrolaaopravaTYPUpolokydlecenku1Click() {
    // This is a repair, so the list's transaction is released first and the list is reread
    // afterwards. With no report name its lines are only shown.
    runChecks([](StockMovementChecks& c) { return c.OpravaTypuPolozky(QString()); }, QString(),
              true);
}

void TDP_pohyby2::InteligentnopravaIDoldnaIDnewdletextupoloek1Click() {
    // The warning is always shown, then the environment's confirmCode must agree. Without that
    // hook the function stops before anything is changed.
    logic().dialogs().showMessage(QStringLiteral(
        "Tuto funkci můžete použít pouze na vlastní riziko po výslovném odsouhlasení pro použití "
        "této funkce ze strany autora..."));
    const auto& confirm = logic().env().confirmCode;
    if (!confirm || !confirm(QStringLiteral("Funkce NAHRADÍ ID položek v dokladech dle "
                                            "specifických podmínek\rBEZ MOŽNOSTI obnovení !!!")))
        return;
    runChecks([](StockMovementChecks& c) { return c.renameByText(); }, QString(), true);
}

// The list window class is chosen by the view name "POHYB"; the new window is owned by the given
// widget.
void RegisterStockMovementsWindow(ModuleOpener& opener) {
    opener.setWindowClass(
        QStringLiteral("POHYB"),
        [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
            return new TDP_pohyby2(std::move(env), view, owner);
        });
}
