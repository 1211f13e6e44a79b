#include "stock/ui/TDP_pohyby2.h"

#include <QAction>
#include <QDir>

#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "stock/StockMovementChecks.h"
#include "stock/UpdateWholeStock.h"
#include "stock/ui/StockWindowHooks.h"

TDP_pohyby2::TDP_pohyby2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent),
      dumpDir(Akt_program.dumpdir),
      sklad_(Akt_program.sklad.isEmpty() ? QStringLiteral("0") : Akt_program.sklad) {
    setObjectName(QStringLiteral("TDP_pohyby2"));
    showReport = [](const QStringList& lines) { TRTF_tisk::present(lines); };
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
    QAction* hidden =
        addFunction(QStringLiteral("Inteligentní oprava ID(old) na ID(new) dle textu položek"),
                    QStringLiteral("InteligentnopravaIDoldnaIDnewdletextupoloek1"),
                    [this] { InteligentnopravaIDoldnaIDnewdletextupoloek1Click(); });
    hidden->setVisible(false);
    hidden->setEnabled(false);
}

QString TDP_pohyby2::stred() {
    return Datapohled().Parametry.value(QStringLiteral("STRED"), logic().env().costCentre);
}

void TDP_pohyby2::report(const QStringList& lines, const QString& fileName) {
    if (!dumpDir.isEmpty()) WriteStockReport(QDir(dumpDir).filePath(fileName), lines);
    if (showReport) showReport(lines);
}

void TDP_pohyby2::Zobrazitspecifikacidokladu1Click() {
    const QString kind = currentValue(QStringLiteral("DOKLAD_TYP")).trimmed();
    const QString number = currentValue(QStringLiteral("CISLO_DOKLADU")).trimmed();
    const auto& show = StockWindowHooks::get().showDocumentLines;
    if (kind.isEmpty() || !show) return;
    show(database(), tx(), kind, number, this);
}

void TDP_pohyby2::KontrolaexistenceIDvCenkuproaktulnstedisko1Click() {
    try {
        const auto r = StockMovementChecks(database(), stred(), sklad()).checkItemIds();
        report(r.lines, StockMovementChecks::itemIdsReportName());
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
    }
}

void TDP_pohyby2::Kontrolaexistencehlavikydokladukpohybu1Click() {
    try {
        const auto r = StockMovementChecks(database(), stred(), sklad()).checkHeaders();
        for (const QString& m : r.messages) logic().dialogs().showMessage(m);
        report(r.lines, StockMovementChecks::headersReportName());
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
    }
}

void TDP_pohyby2::KontrolaaopravaTYPUpolokydlecenku1Click() {
    try {
        // The list's transaction holds no line while the repair runs in its own.
        if (tx().isActive()) tx().commitRetaining();
        const auto r = StockMovementChecks(database(), stred(), sklad()).OpravaTypuPolozky(QString());
        if (showReport) showReport(r.lines);
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        return;
    }
    logic().incrementCounter();
    Nacti_data();
}

void TDP_pohyby2::InteligentnopravaIDoldnaIDnewdletextupoloek1Click() {
    logic().dialogs().showMessage(QStringLiteral(
        "Tuto funkci můžete použít pouze na vlastní riziko po výslovném odsouhlasení pro použití "
        "této funkce ze strany autora..."));
    const auto& confirm = logic().env().confirmCode;
    if (!confirm || !confirm(QStringLiteral("Funkce NAHRADÍ ID položek v dokladech dle "
                                            "specifických podmínek\rBEZ MOŽNOSTI obnovení !!!")))
        return;
    try {
        if (tx().isActive()) tx().commitRetaining();
        const auto r = StockMovementChecks(database(), stred(), sklad()).renameByText();
        for (const QString& m : r.messages) logic().dialogs().showMessage(m);
        if (showReport) showReport(r.lines);
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        return;
    }
    logic().incrementCounter();
    Nacti_data();
}

void RegisterStockMovementsWindow(ModuleOpener& opener) {
    opener.setWindowClass(
        QStringLiteral("POHYB"),
        [](ListWindowEnv env, const Tdatapohled& view, QWidget* owner) -> TDataPohled0* {
            return new TDP_pohyby2(std::move(env), view, owner);
        });
}
