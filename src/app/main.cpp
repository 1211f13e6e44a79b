#include <QApplication>
#include <QLocale>

#include "app/Program.h"
#include "platform/dialogs/DialogService.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(DialogService::applicationTitle());
    // Decimal comma and Czech names; dates are shown d.M.yyyy by the program's own helpers.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    return runProgram(QCoreApplication::applicationDirPath());
}
