/*
 * Supplies the stock menu's interface callbacks (date box, XML file choice, progress window, log
 * preview, period dialog, inventory print) through the program's dialogs, and builds the menu's
 * environment from the global program state. RegisterStockMenu creates a holder parented to the
 * main window that owns both the widgets and the StockMenu, then lets the menu register its
 * handlers on the window's dispatcher. Qt's parent ownership deletes the holder, and with it both
 * members, when the window goes.
 */
#include "stock/ui/StockMenuWidgets.h"

#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/dialogs/ui/TTeplomer.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "core/reports/ParameterDialog.h"
#include "stock/ui/TFTisk.h"

StockMenuWidgets::StockMenuWidgets(QWidget* parent) : parent_(parent) {}

StockMenuWidgets::~StockMenuWidgets() = default;

// The typed text is returned unchecked; whether it is a valid date is left to the caller.
std::optional<QString> StockMenuWidgets::askDate(const QString& preset) {
    return AskTextInput(parent_, QStringLiteral("Maximální datum včetně"),
                        QStringLiteral("Datum: "), preset);
}

QString StockMenuWidgets::pickXmlFile() {
    return AskOpenFileName(parent_, QString(), QString(),
                           QStringLiteral("Datové soubory XML (*.xml *.XML)"));
}

TwoBarProgress* StockMenuWidgets::progress() {
    // Created on first request and reused afterwards; the unique_ptr keeps it until this object is
    // destroyed.
    if (!progress_) progress_ = std::make_unique<TTeplomer>();
    return progress_.get();
}

void StockMenuWidgets::showLog(const QStringList& lines) {
    TRTF_tisk::present(lines);
}

bool StockMenuWidgets::askPeriod(QString& from, QString& to) {
    // No data module or parameter dialog counts as Cancel. The from and to values are changed only
    // when the dialog is accepted.
    if (!DM1 || !DM1->parameterDialog) return false;
    ParameterRequest request;
    request.period = true;
    ParameterValues values;
    if (!DM1->parameterDialog->ask(request, values)) return false;
    from = values.from;
    to = values.to;
    return true;
}

void StockMenuWidgets::showInventoryPrint() {
    if (!DM1) return;
    TFTisk window(DM1->Database_firma, &DM1->Database_system, Akt_program.stred,
                  Akt_program.sklad, DialogService::instance(), parent_);
    // The print window takes the supervisor flag of the program environment and runs modally; this
    // call returns when it closes.
    window.supervisor = ModuleOpener::programEnv().supervisor;
    window.exec();
}

// DM1 is dereferenced without a check, so this may only be called once the data module exists.
StockMenu::Env StockMenuWidgets::programEnv() {
    StockMenu::Env env;
    env.firm = &DM1->Database_firma;
    env.stred = Akt_program.stred;
    env.sklad = Akt_program.sklad;
    env.firmName = Akt_program.nazevfirmy;
    env.year = Akt_program.rok;
    env.dumpDir = Akt_program.dumpdir;
    return env;
}

namespace {

// The widgets and the menu object, owned by the main window.
class StockMenuHolder : public QObject {
public:
    // Widgets is declared before menu, so it is built first and can be handed to the menu by
    // reference, and it is destroyed after the menu.
    explicit StockMenuHolder(TFmain& fmain)
        : QObject(&fmain),
          widgets(&fmain),
          menu(&StockMenuWidgets::programEnv, widgets, DialogService::instance()) {}
    StockMenuWidgets widgets;
    StockMenu menu;
};

}  // namespace

void RegisterStockMenu(TFmain& fmain) {
    // The main window, as QObject parent, owns the holder and deletes it.
    auto* holder = new StockMenuHolder(fmain);
    holder->menu.registerHandlers(fmain.dispatcher());
}
