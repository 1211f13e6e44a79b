#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include <memory>

#include "books_double/Tdm_vysledovkarozvaha.h"
#include "core/dialogs/LogBuffer.h"
#include "core/dialogs/ui/TLW.h"
#include "core/startup/StartupSequence.h"
#include "core/startup/TDM1.h"
#include "core/startup/ui/TFStartupScreen.h"
#include "core/structure/ui/TUkazatel_Konverze.h"
#include "documents/lifecycle/ui/DocumentListWindow.h"
#include "documents/ui/DocumentWindows.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/MessageBoxDialogService.h"
#include "registers/Tdm2.h"
#include "shell/Tdm_ciselnik.h"
#include "shell/ui/ModuleOpener.h"
#include "shell/ui/TFmain.h"
#include "stock/Tdm_oldcenik.h"
#include "vat/TDm_kontrolnihlaseni.h"

namespace {

// The data modules that live for the whole run, created in this order after TDM1.
struct DataModules {
    Tdm2 dm2;
    Tdm_ciselnik ciselnik;
    Tdm_oldcenik oldcenik;
    TDm_kontrolnihlaseni kontrolnihlaseni;
    Tdm_vysledovkarozvaha vysledovkarozvaha;
};

// The log window saves its lines into the user's private folder.
QString logWindowFile() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("lw.txt"));
}

void farewell() {
    TFStartupScreen screen;
    screen.show();
    StartupSequence::farewell(screen);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(DialogService::applicationTitle());
    // Decimal comma and Czech names; dates are shown d.M.yyyy by the program's own helpers.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));

    MessageBoxDialogService dialogs;
    DialogService::setInstance(&dialogs);

    auto dm1 = std::make_unique<TDM1>();
    DM1 = dm1.get();
    auto screen = std::make_unique<TFStartupScreen>();
    screen->show();
    TUkazatel_Konverze conversion;
    StartupSequence startup(*dm1, *screen, dialogs);
    startup.setConversionProgress(&conversion);
    startup.appendLine(QStringLiteral("Start aplikace"));
    TLW lw(LogBuffer::global(), dialogs, logWindowFile());
    startup.run(QCoreApplication::applicationDirPath());
    screen->Ukoncit = startup.Ukoncit();
    auto modules = std::make_unique<DataModules>();
    if (!startup.Ukoncit()) modules->ciselnik.bind(dm1->Database_system);
    startup.appendLine(QStringLiteral("Inicializace DM1"));

    std::unique_ptr<TFmain> fmain;
    if (!startup.Ukoncit()) {
        startup.appendLine(QStringLiteral("Inicializace TMain"));
        fmain = std::make_unique<TFmain>(&startup);
        Fmain = fmain.get();
        if (ModuleOpener* opener = ModuleOpener::program()) {
            RegisterDocumentWindows(*opener);
            RegisterDocumentLifeCycle(*opener);
        }
        startup.appendLine(
            QStringLiteral("Inicializace Ostatních dialogů Jdi,Finc,PolSpec,Spec,VyberParam"));
        startup.appendLine(QStringLiteral("Inicializace dokončena"));
        startup.writeLog();
    }
    screen.reset();

    int rc = 0;
    if (fmain) {
        fmain->show();
        rc = app.exec();
        Fmain = nullptr;
        fmain.reset();
    }
    modules.reset();
    // The main data module says goodbye as it ends, after an aborted start as well.
    farewell();
    DM1 = nullptr;
    dm1.reset();
    DialogService::setInstance(nullptr);
    return rc;
}
