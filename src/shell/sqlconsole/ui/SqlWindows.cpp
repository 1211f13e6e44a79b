/*
 * Puts two menu actions on the main window's dispatcher by name. One is the supervisor-only SQL
 * console, shown after a warning. The other asks for a serial number and opens a query window over
 * pohyb with the statement hidden and six sort orders to choose from. A serial-number prompt that
 * has been set replaces the input box.
 */
#include "shell/sqlconsole/ui/SqlWindows.h"

#include "core/startup/TDM1.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/TextInputDialog.h"
#include "shell/mainwindow/ui/TFmain.h"
#include "shell/sqlconsole/ui/TDLookDB.h"
#include "shell/sqlconsole/ui/TDSQL_user.h"
#include "shell/users/Tobj_user.h"

namespace SqlWindows {

namespace {

// Function-local static holding the replacement prompt. While it is empty, the handler asks
// through AskTextInput.
std::function<std::optional<QString>()>& prompt() {
    static std::function<std::optional<QString>()> p;
    return p;
}

}  // namespace

void setSerialNumberPrompt(std::function<std::optional<QString>()> p) { prompt() = std::move(p); }

void Register(TFmain& window) {
    TFmain* w = &window;
    window.dispatcher().registerHandler(QStringLiteral("mnu_sqlClick"), [w] {
        // Nothing happens without a data module, a signed-in user, or supervisor rights.
        if (!DM1 || !w->user() || !w->user()->requireSupervisor()) return;
        DialogService::instance().showMessage(
            QStringLiteral("POZOR !!\rtento příkaz může způsobit ztrátu dat!!!"));
        // The console is deleted when it closes. open() returns at once without waiting.
        auto* console = new TDSQL_user(w);
        console->setAttribute(Qt::WA_DeleteOnClose);
        console->open();
    });
    window.dispatcher().registerHandler(QStringLiteral("mnu_vyrcislaClick"), [w] {
        if (!DM1) return;
        const std::optional<QString> answer =
            prompt() ? prompt()()
                     : AskTextInput(w, QStringLiteral("Evidence výrobních čísel"),
                                    QStringLiteral("Hledané výrobní číslo"));
        if (!answer || answer->isEmpty()) return;
        const QString number = *answer;
        auto* look = new TDLookDB(w);
        look->setDatabase(&DM1->Database_firma);
        look->setWindowTitle(QStringLiteral("Výpis výrobních čísel ") + number);
        look->setFreeOnClose(true);
        // The number is found as a whole item of the ";"-list, as plain text (bound).
        look->setSqlLines({QStringLiteral("Select doklad_typ, cislo_dokladu, stred, datum, id_firma, "
                                          "ID_CENIK,  vrobni_cisla, TEXT, zaruka_mes from pohyb"),
                           QStringLiteral("where"),
                           QStringLiteral("position(:CISLO in ';' || vrobni_cisla || ';') > 0"),
                           QStringLiteral("order by datum")});
        // The number is bound with ';' on both sides. Example: vrobni_cisla "B2;A1" becomes
        // ";B2;A1;", which contains ";A1;", so "A1" is found, while "A12" (";A12;") does not match
        // it.
        look->setParams({{QStringLiteral("CISLO"), db::Value(u';' + number + u';')}});
        look->HideSQL();
        look->setOrderChoices({QStringLiteral("DATUM"), QStringLiteral("ID_CENIK,DATUM"),
                               QStringLiteral("STRED,ID_CENIK,DATUM"),
                               QStringLiteral("DATUM,DOKLAD_TYP,CISLO_DOKLADU"),
                               QStringLiteral("ID_CENIK,DATUM,DOKLAD_TYP,CISLO_DOKLADU"),
                               QStringLiteral("STRED,ID_CENIK,DATUM,DOKLAD_TYP,CISLO_DOKLADU")});
        look->show();
    });
}

}  // namespace SqlWindows
