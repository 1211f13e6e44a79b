#include "documents/exchange/ui/DocumentExchangeMenu.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include "core/startup/TDM1.h"
#include "documents/exchange/TObj_Doklad.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "shell/users/Tobj_user.h"

namespace {

QString askForXmlFile() {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), {}, {},
                                        QStringLiteral("Datové soubory XML (*.xml *.XML)"));
}

bool isSupervisor() { return Obj_user && Obj_user->Supervisor; }

}  // namespace

void RegisterDocumentExchange(MenuDispatcher& dispatcher, std::function<QString()> pickXml) {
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
        if (doklad.ImportCSV(QDir::current().filePath(QStringLiteral("doklady.csv")),
                             QDir::current().filePath(QStringLiteral("doklady_specifikace.csv"))))
            DialogService::instance().showMessage(QStringLiteral("Hotovo"));
    });
}
