/*
 * Binds three main-menu handlers: an XML document import through a file picker, a CSV import of a
 * fixed file pair in the current folder, and an XML export for cost centre 000. Each handler does
 * nothing while DM1 is null.
 */
#include "documents/exchange/ui/DocumentExchangeMenu.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include "core/files/ExportFolder.h"
#include "core/startup/TDM1.h"
#include "documents/exchange/DocumentSeriesXml.h"
#include "documents/exchange/TObj_Doklad.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "shell/users/Tobj_user.h"

namespace {

QString askForXmlFile() {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), {}, {},
                                        QStringLiteral("Datové soubory XML (*.xml *.XML)"));
}

// With no current user there is no supervisor, so the import may not replace closed or posted
// documents.
bool isSupervisor() { return Obj_user && Obj_user->Supervisor; }

}  // namespace

void RegisterDocumentExchange(MenuDispatcher& dispatcher, std::function<QString()> pickXml) {
    // An empty picker is replaced by the file dialog, so the lambda always copies a callable.
    if (!pickXml) pickXml = askForXmlFile;
    dispatcher.registerHandler(QStringLiteral("Importdoklad1Click"), [pickXml] {
        if (!DM1) return;
        TObj_Doklad doklad(DM1->Database_firma, DialogService::instance());
        doklad.supervisor = isSupervisor();
        doklad.importMode = QStringLiteral("IR");
        doklad.ImportLargeXMLFile(pickXml, DialogService::instance());
    });
    dispatcher.registerHandler(QStringLiteral("ImportdokladCSVZIP1Click"), [] {
        if (!DM1) return;
        TObj_Doklad doklad(DM1->Database_firma, DialogService::instance());
        // Both paths resolve against the process's current folder when the item runs; ImportCSV
        // reports its own errors, so only success is shown here.
        if (doklad.ImportCSV(QDir::current().filePath(QStringLiteral("doklady.csv")),
                             QDir::current().filePath(QStringLiteral("doklady_specifikace.csv"))))
            DialogService::instance().showMessage(QStringLiteral("Hotovo"));
    });
    // The file for another system: the issued and received invoices, stock receipts and
    // delivery notes of cost centre "000", whole, into the export folder.
    dispatcher.registerHandler(QStringLiteral("Exportdokladxml1Click"), [] {
        if (!DM1) return;
        DialogService& dialogs = DialogService::instance();
        const QString folder = ExportFolder::ensure();
        // An empty result means the folder could not be created; the message names
        // ExportFolder::path instead.
        if (folder.isEmpty()) {
            dialogs.error(QStringLiteral("Složku %1 nelze vytvořit.").arg(ExportFolder::path()));
            return;
        }
        const QString path = QDir(folder).filePath(QStringLiteral("komplex.xml"));
        const QString error = DocumentSeriesXml(DM1->Database_firma)
                                  .write(path, QStringLiteral("000"),
                                         {QStringLiteral("VFA"), QStringLiteral("PFA"),
                                          QStringLiteral("PS"), QStringLiteral("DL")});
        // write answers an empty string on success, else the message to show.
        if (error.isEmpty())
            dialogs.showMessage(QStringLiteral("Soubor byl uložen do souboru ") + path);
        else
            dialogs.error(error);
    });
}
