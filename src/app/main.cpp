#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/Program.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/GuardedApplication.h"
#include "platform/xml/XmlDocumentMemory.h"

int main(int argc, char** argv) {
    XmlDocumentMemory::install();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(DialogService::applicationTitle());
    // Decimal comma and Czech names; dates are shown d.M.yyyy by the program's own helpers.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // Qt's own dialogs (print, preview, file choice) speak Czech where the translation is
    // installed; without it they stay as Qt ships them.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    return runProgram(QCoreApplication::applicationDirPath());
}
