/*
 * Runs the whole program from start to exit and returns the Qt event loop's code, or 0 when no
 * main window ran. It installs process-wide hooks (dialog service, zip progress and password
 * prompt, error recovery, shared transaction), then drives the start-up sequence on a start-up
 * screen. Only when start-up does not ask to end are the main window, its window and menu
 * registrations and the shared dialogs made. Teardown runs in reverse: the main window and dialogs
 * go first, then the data modules, the farewell, the global hooks and finally TDM1.
 */
#include "books_double/ui/DoubleEntryMenuWidgets.h"
#include "books_single/ui/TVyber_aktualizace_dokladu.h"
#include "app/Program.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

#include "platform/ui/ActivationReturn.h"
#include "platform/ui/WindowFit.h"
#include "books_double/Tdm_vysledovkarozvaha.h"
#include "books_double/ui/DoubleEntryWindows.h"
#include "books_double/ui/TFVyberCo.h"
#include "books_single/ui/SingleEntryWindows.h"
#include "core/dialogs/LogBuffer.h"
#include "core/dialogs/ui/TDFind.h"
#include "core/dialogs/ui/TDJdi.h"
#include "core/dialogs/ui/TDNewID.h"
#include "core/dialogs/ui/TLW.h"
#include "core/dialogs/ui/TTeplomer.h"
#include "core/reports/ui/TFVyberParametry.h"
#include "core/startup/StartupSequence.h"
#include "core/startup/TDM1.h"
#include "core/startup/ui/TFStartupScreen.h"
#include "core/structure/ui/TUkazatel_Konverze.h"
#include "documents/exchange/ui/DocumentExchangeMenu.h"
#include "documents/retail/ui/RetailWindows.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/derive/ConsumptionNote.h"
#include "documents/listfunctions/ui/DocumentListMenu.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/payments/DocumentPaymentState.h"
#include "documents/yeartransfer/ui/TDPrevodyRoku.h"
#include "money/ui/MoneyWindows.h"
#include "platform/dialogs/DialogService.h"
#include "platform/db/ActionUnit.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/ErrorGuard.h"
#include "platform/os/TerminationSignals.h"
#include "platform/ui/MessageBoxDialogService.h"
#include "platform/ui/TProgressForm.h"
#include "platform/ui/TextInputDialog.h"
#include "platform/zip/TZip.h"
#include "vehicle/Tdm2.h"
#include "shell/backups/ui/BackupMenu.h"
#include "shell/codelists/Tdm_ciselnik.h"
#include "shell/sqlconsole/ui/SqlWindows.h"
#include "shell/help/ui/HelpWindows.h"
#include "shell/settings/ui/AdministrationMenu.h"
#include "shell/datatransfer/ui/TPRUV_EXPIMP_1.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "stock/Tdm_oldcenik.h"
#include "stock/ui/StockMenuWidgets.h"
#include "stock/ui/StockAuthorMenu.h"
#include "stock/ui/TDP_cenik2.h"
#include "vat/TDm_kontrolnihlaseni.h"
#include "vat/ui/VatWindows.h"
#include "vehicle/ui/VehicleAndJobWindows.h"

namespace {

// The data modules that live for the whole run, created in this order after TDM1.
struct DataModules {
    // Members are built in declaration order and destroyed in reverse, so this order is the order
    // of creation.
    Tdm2 dm2;
    Tdm_ciselnik ciselnik;
    Tdm_oldcenik oldcenik;
    TDm_kontrolnihlaseni kontrolnihlaseni;
    Tdm_vysledovkarozvaha vysledovkarozvaha;
};

// The dialogs created once after the main window and kept for the whole run; the start-up
// line names the dialog groups of the program (go-to, find, the line editor and the lines
// window, which are made where they are used, and the report-parameter dialog
// TFVyberParametry that the data module uses).
struct SharedDialogs {
    TDJdi jdi;
    // Reads DialogService::instance() at construction, so the instance must be set before a
    // SharedDialogs is made; runProgram sets it long before.
    TDFind find{DialogService::instance()};
    TTeplomer teplomer;
    TDNewID newId;
    TFVyberCo vyberCo;
    static QString startupLine() {
        return QStringLiteral("Inicializace Ostatních dialogů Jdi,Finc,PolSpec,Spec,VyberParam");
    }
};

// The farewell's lines where nobody watches the screen: one line each on standard error.
struct ErrorOutputProgress : StartupProgress {
    explicit ErrorOutputProgress(QString prefix) : prefix(std::move(prefix)) {}
    void appendLine(const QString& line) override {
        std::fprintf(stderr, "%s%s\n", qPrintable(prefix), qPrintable(line));
        // Flushes after each line so output is not lost if the process ends soon after.
        std::fflush(stderr);
    }
    QString prefix;
};

// A nonzero signal writes the farewell to standard error with the signal's name as prefix and
// shows no window; zero shows a start-up screen for it.
void farewell(int signal) {
    if (signal != 0) {
        ErrorOutputProgress log(TerminationSignals::name(signal) + QStringLiteral(": "));
        StartupSequence::farewell(log, [](int) {});
        return;
    }
    TFStartupScreen screen;
    screen.show();
    StartupSequence::farewell(screen);
}

}  // namespace

int runProgram(const QString& programFolder, const std::function<void(TFmain&)>& mainWindowReady) {
    TerminationSignals termination;
    WindowFit::install();
    ActivationReturn activation;
    MessageBoxDialogService dialogs;
    // Set before any object below asks DialogService::instance(), and cleared only at the very
    // end.
    DialogService::setInstance(&dialogs);
    // The zip runs show their progress window and ask for an archive's password.
    TZip::setProgressWindowFactory([] { return std::make_unique<TProgressForm>(); });
    TZip::setPasswordPrompt([](const QString& question) {
        return AskPasswordInput(QApplication::activeWindow(), DialogService::applicationTitle(), question);
    });

    auto dm1 = std::make_unique<TDM1>();
    // The global DM1 points into the unique_ptr, and it is reset to null before the module is
    // destroyed.
    DM1 = dm1.get();
    // An error no window handled: the action's writes in the shared transaction are taken
    // back, so the next commit cannot save half of it, and the error goes into the log.
    ErrorGuard::setRecovery([&dm = *dm1](const QString& message) {
        LogBuffer::global().AddLine(QStringLiteral("Chyba: ") + message);
        // rollbackRetaining is called only when the transaction is active.
        if (dm.IBTransaction1.isActive()) dm.IBTransaction1.rollbackRetaining();
    });
    db::ActionUnit::setShared(&dm1->IBTransaction1);
    auto screen = std::make_unique<TFStartupScreen>();
    screen->show();
    TUkazatel_Konverze conversion;
    StartupSequence startup(*dm1, *screen, dialogs);
    startup.setConversionProgress(&conversion);
    startup.appendLine(QStringLiteral("Start aplikace"));
    TLW lw(LogBuffer::global(), dialogs, TLW::programLogFile());
    startup.run(programFolder);
    screen->Ukoncit = startup.Ukoncit();
    auto modules = std::make_unique<DataModules>();
    // The code-list module is bound to the system database only when start-up did not ask to end.
    if (!startup.Ukoncit()) modules->ciselnik.bind(dm1->Database_system);
    startup.appendLine(QStringLiteral("Inicializace DM1"));

    std::unique_ptr<TFmain> fmain;
    std::unique_ptr<TFVyberParametry> vyberParametry;
    std::unique_ptr<SharedDialogs> sharedDialogs;
    if (!startup.Ukoncit()) {
        startup.appendLine(QStringLiteral("Inicializace TMain"));
        fmain = std::make_unique<TFmain>(&startup);
        Fmain = fmain.get();
        // ModuleOpener::program() may give null, and then no windows are registered with it.
        if (ModuleOpener* opener = ModuleOpener::program()) {
            RegisterDocumentWindows(*opener);
            RegisterDocumentLifeCycle(*opener);
            DocumentListMenu::Register();
            ConsumptionNote::Register();
            RegisterRetailWindows(*opener);
            RegisterPriceListWindow(*opener);
            RegisterDoubleEntryWindows(*opener);
            RegisterSingleEntryWindows(*opener);
            RegisterMoneyWindows(*opener);
            RegisterVatWindows(*opener);
            RegisterVehicleAndJobWindows(*opener);
        }
        RegisterStockMenu(*fmain);
        StockAuthorMenu::Register(*fmain);
        RegisterDoubleEntryMenu(*fmain);
        // The dialog gives no series (nullopt) when it is not accepted.
        DoubleEntryMenuWidgets::paymentSeriesDialog() =
            [](QWidget* parent) -> std::optional<QStringList> {
            TVyber_aktualizace_dokladu dialog(parent);
            if (dialog.exec() != QDialog::Accepted) return std::nullopt;
            return dialog.seriesToRun();
        };
        RegisterSingleEntryMenu(*fmain);
        RegisterMoneyMenu(*fmain);
        RegisterVatMenu(*fmain);
        RegisterVehicleMenu(*fmain);
        BackupMenu::Register(*fmain);
        SqlWindows::Register(*fmain);
        HelpWindows::Register(*fmain);
        AdministrationMenu::Register(*fmain);
        RegisterPreviousYearImport(*fmain);
        RegisterTransferWizard(*fmain, [](db::Database& firm, const QString& centre) {
            // The payment state of the centre is updated in one unit of work and committed
            // together.
            db::UnitOfWork work(firm);
            DocumentPaymentState::updateCentre(firm, work.tx(), centre);
            work.commit();
        });
        RegisterDocumentExchange(fmain->dispatcher());
        startup.appendLine(SharedDialogs::startupLine());
        sharedDialogs = std::make_unique<SharedDialogs>();
        vyberParametry = std::make_unique<TFVyberParametry>(fmain.get());
        // The data module holds a plain pointer to this dialog, and it is cleared again before the
        // dialog is destroyed.
        dm1->parameterDialog = vyberParametry.get();
        startup.appendLine(QStringLiteral("Inicializace dokončena"));
        startup.writeLog();
    }
    // The start-up screen goes in every case, including after an aborted start.
    screen.reset();

    int rc = 0;
    if (fmain) {
        // One way to end: a termination signal closes the main window as "Konec" does.
        QObject::connect(&termination, &TerminationSignals::endRequested, fmain.get(),
                         &TFmain::endSession);
        if (mainWindowReady) mainWindowReady(*fmain);
        // A signal that arrived during start-up skips showing the window and the event loop,
        // leaving rc at 0.
        if (termination.received() == 0) {
            fmain->show();
            rc = QApplication::exec();
        }
        // The pointers into the dialog and the main window are cleared before their objects are
        // destroyed, so no global pointer is left dangling.
        dm1->parameterDialog = nullptr;
        vyberParametry.reset();
        Fmain = nullptr;
        fmain.reset();
    }
    sharedDialogs.reset();
    modules.reset();
    // The main data module says goodbye as it ends, after an aborted start as well.
    farewell(termination.received());
    // The recovery lambda holds a reference to *dm1, so it is removed before dm1 is destroyed; the
    // other hooks are also cleared in reverse order of setup.
    ErrorGuard::setRecovery({});
    db::ActionUnit::setShared(nullptr);
    DM1 = nullptr;
    dm1.reset();
    TZip::setProgressWindowFactory({});
    TZip::setPasswordPrompt({});
    DialogService::setInstance(nullptr);
    return rc;
}
