/*
 * Offers the UZIVATEL names, in order, in a choice dialog and returns the chosen name. The result
 * is empty without a connected system database, after a database error (shown as an error
 * message), or when the choice sets no name.
 */
#include "shell/masterdata/ui/UserNamePick.h"

#include "core/dialogs/ui/TDVolba.h"
#include "core/startup/TDM1.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"

QString pickUserName(const QString& preselected) {
    if (!DM1 || !DM1->Database_system.isConnected()) return {};
    QString chosen;
    try {
        // The read runs in DM1's shared transaction, which is started here if it is not already
        // running.
        DM1->IBTransaction1.ensureStarted();
        db::Dataset names(DM1->Database_system, DM1->IBTransaction1);
        names.setSelectSql(
            QStringLiteral("select JMENO from UZIVATEL where JMENO is not null order by JMENO"));
        names.open();
        TDVolba volba(DialogService::instance());
        volba.VyberDataset(QStringLiteral("Vyberte prosím..."), names, QStringLiteral("JMENO"),
                           QStringLiteral("JMENO"), preselected, chosen);
    } catch (const db::Error& e) {
        DialogService::instance().error(e.message());
    }
    return chosen;
}
