/*
 * Binds five main-menu actions of the main window to handlers: the configuration dialog, the two
 * data wipes, the system tables import and the remote help program. The handlers read the shared
 * program state Akt_program and the data module DM1. Each handler shows its own messages through
 * the dialog service. The import handler is also handed to the firm login, so the login runs the
 * same import and saves the same report.
 */
#include "shell/settings/ui/AdministrationMenu.h"

#include <QFileInfo>

#include "core/files/DesktopPrograms.h"
#include "core/files/FilesUtils.h"
#include "core/login/FirmLogin.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "core/transfer/ui/TTestBatchMove.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "shell/settings/DataWipe.h"
#include "shell/settings/SystemTablesImport.h"
#include "shell/settings/ui/TDkonfigurace.h"
#include "shell/users/Tobj_user.h"

namespace AdministrationMenu {

namespace {

DialogService& dialogs() { return DialogService::instance(); }

// System and firm paths are filled only when DM1 exists. The period store is given only when the
// firm database is connected, so without it the dialog shows its period edits disabled.
void configuration(TFmain* w) {
    TDkonfigurace::Env env;
    if (DM1 != nullptr) {
        env.systemDatabase = DM1->Database_system.path();
        if (DM1->Database_firma.isConnected()) {
            env.firmDatabase = DM1->Database_firma.path();
            env.periods = w->syI();
        }
    }
    // With no program opener the picker returns an empty string, which the dialog ignores and
    // leaves the edit unchanged.
    env.pickCashDesk = [] {
        ModuleOpener* opener = ModuleOpener::program();
        return opener != nullptr ? opener->VyberPokladnu() : QString();
    };
    env.openFile = [](const QString& file) { ShellOpen(file, &dialogs()); };
    // open() returns at once, and the dialog deletes itself when closed, so the pointer is not
    // kept here.
    auto* dialog = new TDkonfigurace(dialogs(), env, w);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// The wipes: the exact user name, the code, then one unit of work on the firm database.
void wipe(TFmain* w, bool wholeFirm) {
    Tobj_user* user = w->user();
    // A missing user or data module gets the same refusal message as a user without the rights.
    if (user == nullptr || DM1 == nullptr ||
        !DataWipe::mayWipe(user->Supervisor, user->Jmeno)) {
        dialogs().showMessage(DataWipe::refusalText());
        return;
    }
    const QString warning = wholeFirm ? DataWipe::firmWarning() : DataWipe::centreWarning();
    // Anything but OK from the code confirmation cancels before the database is touched.
    if (w->PotvrzeniKodem(warning) != DialogButton::Ok) return;
    DataWipe wiper(DM1->Database_firma, dialogs());
    // The cost-centre wipe uses the current centre from Akt_program.stred. Its result is not
    // needed here, as DataWipe shows its own messages.
    wholeFirm ? wiper.wipeFirm() : wiper.wipeCostCentre(Akt_program.stred);
}

bool importSystemTables(TFmain* w) {
    if (DM1 == nullptr) return false;
    // The window supplies the mover whose target is the system database, and begin() is called on
    // it before the run.
    TTestBatchMove window(DM1->Database_system, dialogs(), w);
    window.begin();
    const bool done = SystemTablesImport::run(window.mover(), dialogs(), SystemTablesImport::sourcePath());
    // The report is saved to the dump folder after every run, whatever its outcome, including when
    // the source file was missing.
    window.mover().saveReport(JoinPath(Akt_program.dumpdir, QStringLiteral("Import systémových tabulek.txt")),
                              QStringLiteral("Import systémových tabulek"));
    return done;
}

// Remote help: the remote-access program of the program folder, started as the user.
void remoteHelp() {
    const QString program = JoinPath(Akt_program.exedir, QStringLiteral("ShowMyPC/ShowMyPC"));
    // A missing or non-executable program is reported with its path, and nothing is started.
    if (!QFileInfo(program).isExecutable()) {
        dialogs().showMessage(
            QStringLiteral("Není přítomný program pro přístup ke vzdálené ploše...\r") + program);
        return;
    }
    dialogs().showMessage(QStringLiteral(
        "Po odkliknutí této položky menu aplikace se spustí software na vzdálený přístup na "
        "tento PC\r\rV něm stiskněte tlačítko zpřístupnit počítač a v něm zobrazený kód "
        "nahlašte\rprotistraně. Příklad kódu: 1234-5678-9012. Sdílení případně ukončíte "
        "tlačítkem STOP vpravo vedle kódu.\r\rPo dobu servisního zásahu nebudete moci s PC "
        "pracovat, a pro případ potřeby\rrestartu PC si prosím uložte veškerou práci. "
        "(dokumenty...)\r\rDěkuji za spolupráci. autor programu"));
    // The session runs beside the program until the user or the helper ends it: it is
    // started and left running, with no time limit of its own.
    const RunResult run = RunElevated(program, {}, {}, 0);
    // Only a failed start is reported; a started session needs no further message.
    if (!run.started) dialogs().error(run.error);
}

}  // namespace

void Register(TFmain& window) {
    TFmain* w = &window;
    MenuDispatcher& d = window.dispatcher();
    d.registerHandler(QStringLiteral("mnu_konfigClick"), [w] { configuration(w); });
    d.registerHandler(QStringLiteral("mnu_initstredClick"), [w] { wipe(w, false); });
    d.registerHandler(QStringLiteral("mnu_initfirmaClick"), [w] { wipe(w, true); });
    d.registerHandler(QStringLiteral("mnu_importsestavClick"), [w] { importSystemTables(w); });
    d.registerHandler(QStringLiteral("mnu_vzdalenapomocspcClick"), [] { remoteHelp(); });
    // Without a firm login object, only the menu item runs the import. The login version returns
    // the import's result, where the menu handler drops it.
    if (FirmLogin* login = window.firmLogin())
        login->setSystemTablesImport([w] { return importSystemTables(w); });
}

}  // namespace AdministrationMenu
