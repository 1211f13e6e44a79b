/*
 * Connects the main window's backup menu items to DataBackup and DataRestore. It also handles
 * sending the support archive and the log file by mail. restore() runs a fixed chain of checks:
 * data module and firm login present, supervisor, chosen archive, then the confirmation code. Only
 * after all of these are the module windows closed and DataRestore run. The support address and
 * sender name come from the [Support] section of the program's INI file.
 */
#include "shell/backups/ui/BackupMenu.h"

#include <QFileInfo>

#include "core/files/FilesUtils.h"
#include "core/files/IniFile.h"
#include "core/files/MailSend.h"
#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/startup/TDM1.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/backups/DataBackup.h"
#include "shell/backups/DataRestore.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "shell/users/Tobj_user.h"

namespace BackupMenu {

namespace {

// When set through setArchivePicker, it is called with the backup folder instead of opening the
// file dialog. An empty answer cancels.
std::function<QString(const QString&)>& picker() {
    static std::function<QString(const QString&)> p;
    return p;
}

// A slash is added only when missing. Example: "D:/Data" or "D:/Data/" both give "D:/Data/Zálohy
// dat". An empty base gives a relative "Zálohy dat".
QString backupFolder() {
    QString base = Akt_program.basedir;
    if (!base.isEmpty() && !base.endsWith(u'/')) base += u'/';
    return base + QStringLiteral("Zálohy dat");
}

// Returns the [Support] value trimmed, or an empty string when it is not set.
QString supportSetting(const char* key) {
    return IniFile(IniFilePath()).readString(QStringLiteral("Support"), QString::fromLatin1(key), {}).trimmed();
}

void backup(TFmain& window, const char* kind) {
    // Without the data module nothing happens. The window serves as the status reporter of the
    // backup.
    if (!DM1) return;
    DataBackup(*DM1, DialogService::instance(), window).BackupData(QString::fromLatin1(kind));
}

// "Obnova dat ze zálohy": a supervisor's action, behind the choice of the archive and the
// confirmation code. True when the data were restored.
bool restore(TFmain& w) {
    // A missing data module, firm login or supervisor right ends it before anything is shown.
    if (!DM1 || !w.firmLogin()) return false;
    if (!w.user() || !w.user()->requireSupervisor()) return false;
    const QString folder = backupFolder();
    // The folder is created first so that the file dialog can open in it.
    ForceFolder(folder);
    const QString archive =
        picker() ? picker()(folder)
                 : AskOpenFileName(&w, QStringLiteral("Obnova dat ze zálohy"), folder,
                                   QStringLiteral("Zálohy dat (*.zip)"));
    if (archive.isEmpty()) return false;
    const ConfirmationCode::Answer code = w.services().askCode(
        QStringLiteral("Data budou nahrazena daty ze zálohy ") + QFileInfo(archive).fileName() +
        QStringLiteral(". Změny provedené po záloze budou ztraceny."));
    // A wrong code is explained. Any other answer that is not a confirmation, such as a cancel,
    // ends without a message.
    if (code == ConfirmationCode::Answer::WrongCode)
        DialogService::instance().warning(DataRestore::wrongCode());
    if (code != ConfirmationCode::Answer::Confirmed) return false;
    // The list windows read the databases that are replaced: they close first and open
    // anew on the restored data.
    if (auto* modules = w.findChild<ModuleOpener*>()) modules->closeAll();
    return DataRestore(*DM1, *w.firmLogin(), DialogService::instance(), w).Restore(archive);
}

}  // namespace

void setArchivePicker(std::function<QString(const QString&)> p) { picker() = std::move(p); }

QString supportAddress() { return supportSetting("Adresa"); }

// The handler names are the menu items' click names, so renaming one unhooks that menu item.
void Register(TFmain& window) {
    MenuDispatcher& d = window.dispatcher();
    TFmain* w = &window;
    d.registerHandler(QStringLiteral("Zlohaaktulnfirmyasystmovdatabze1Click"), [w] { backup(*w, "FL"); });
    d.registerHandler(QStringLiteral("Zlohaaktulnfirmyvechnyrokyasystmovdatabze1Click"),
                      [w] { backup(*w, "FA"); });
    d.registerHandler(QStringLiteral("Zlohavechdatovchsouborvechfiremasystmovdatabze1Click"),
                      [w] { backup(*w, "ALL"); });
    d.registerHandler(QStringLiteral("mnu_obnovaClick"), [w] { restore(*w); });
    // Gives the window the same restore, with its result, for callers outside the menu.
    window.setFirmRestore([w] { return restore(*w); });
    d.registerHandler(QStringLiteral("mnu_odeslatDATAClick"), [w] {
        if (!DM1) return;
        DialogService& dialogs = DialogService::instance();
        const QString archive = DataBackup(*DM1, dialogs, *w).SupportBackup();
        // An empty name means no archive was made, and DataBackup has already told the user why.
        if (archive.isEmpty()) return;
        // The mail program returns once its compose window is open: the archive stays.
        SendMailMAPI(QStringLiteral("Data od firmy ") + Akt_program.firma,
                     QStringLiteral("V příloze zasíláme data ke kontrole. Zde můžete před "
                                    "odesláním doplnit důvod..."),
                     archive, {}, {}, supportSetting("Jmeno"), supportAddress(), dialogs);
    });
    d.registerHandler(QStringLiteral("OdeslatLOGmailem1Click"), [w] {
        DialogService& dialogs = DialogService::instance();
        // The log is saved first, so the attached file holds the current log.
        w->services().saveLog();
        const QString file = w->services().logFilePath();
        if (!QFileInfo::exists(file)) {
            dialogs.showMessage(QStringLiteral("Exportní soubor neexistuje..."));
            return;
        }
        const int code = SendMailList({QStringLiteral("to=") + supportAddress(),
                                       QStringLiteral("subject=LOG soubor ") + Akt_program.nazevfirmy,
                                       QStringLiteral("body=V příloze LOG soubor k posouzení"),
                                       QStringLiteral("attachment0=") + file},
                                      dialogs);
        // A mail program that cannot be reached is reported by SendMailList itself; any other
        // refusal (a wrong support address) is said here.
        if (code != 0 && code != -1 && code != 3)
            dialogs.error(QStringLiteral("Chyba v posílání mailu (%1).\nSoubor %2 pošlete prosím "
                                         "na adresu %3 jiným způsobem (zkontrolujte adresu "
                                         "[Support] Adresa ve VORKA.INI).")
                              .arg(code)
                              .arg(file, supportAddress()));
    });
}

}  // namespace BackupMenu
