/*
 * Routes both control-statement menu items into one flow. It reads the firm's VAT period range,
 * lets the user pick a period and a statement ID, builds the statement under its lock and writes
 * its file under the export root. The environment is fetched afresh on each run. An empty period
 * choice, an empty or refused ID, or a failed build ends the run before anything is written.
 */
#include "vat/VatMenu.h"

#include <QDir>

#include <utility>
#include <vector>

#include "core/dbhelpers/TSyI.h"
#include "core/dialogs/LogBuffer.h"
#include "core/files/FilesUtils.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/MenuDispatcher.h"
#include "vat/Tobj_kontrolni_hlaseni.h"
#include "vat/Tobj_obdobi.h"

VatMenu::VatMenu(std::function<ModuleMenuEnv()> env, Ui& ui, DialogService& dialogs)
    : env_(std::move(env)), ui_(ui), dialogs_(dialogs) {}

void VatMenu::registerHandlers(MenuDispatcher& dispatcher) {
    // Handler id and member, one row per item as the module builds it.
    const std::vector<std::pair<const char*, void (VatMenu::*)()>> handlers = {
        {"Kotnrolnhlen1Click", &VatMenu::Kotnrolnhlen1Click},
        {"N35Click", &VatMenu::N35Click},
    };
    // Each lambda captures this, so the VatMenu must outlive any call of the registered handlers.
    for (const auto& [id, handler] : handlers)
        dispatcher.registerHandler(QString::fromLatin1(id), [this, h = handler] { (this->*h)(); });
}

void VatMenu::Kotnrolnhlen1Click() { controlStatement(); }

void VatMenu::N35Click() { controlStatement(); }

void VatMenu::controlStatement() {
    const ModuleMenuEnv env = env_();
    if (!env.firm || !env.system) return;
    TSyI settings(dialogs_);
    settings.SetDatabase(*env.firm);
    const Tobj_obdobi periods(settings, env.year);
    // Both range messages are only shown; the run goes on with whatever range Tobj_obdobi fell
    // back to.
    if (!periods.error().isEmpty()) dialogs_.showMessage(periods.error());
    if (const QString outside = periods.yearOutside(env.year); !outside.isEmpty())
        dialogs_.showMessage(outside);
    Tobj_kontrolni_hlaseni kh(*env.firm, dialogs_);
    if (!kh.setPeriod(ui_.choosePeriod(periods.items()))) return;
    dialogs_.showMessage(kh.periodMessage());

    const QString text = kh.period().text;
    // The period text ("2026-03", "2026-Q1") is the default ID, and checkId then tests the typed
    // ID against that same text.
    const QString id = ui_.inputText(QStringLiteral("Nový ID výkazu kontrolního hlášení"),
                                     QStringLiteral("Vložte ID"), text);
    if (id.isEmpty()) return;
    const QString refused = Tobj_kontrolni_hlaseni::checkId(id, text);
    if (!refused.isEmpty()) {
        dialogs_.showMessage(refused);
        return;
    }
    kh.statementId = id;
    kh.user = env.lockOwner();
    if (!kh.Sestavit_KH()) return;
    LogBuffer::global().requestShow();
    if (!kh.skipped().isEmpty())
        dialogs_.showMessage(QStringLiteral("Tyto doklady nebylo možné načíst, v kontrolním "
                                            "hlášení nejsou:\n") +
                             kh.skipped().join(u'\n'));
    dialogs_.showMessage(QStringLiteral("Sestavení KH hotovo..."));
    // The export folder sits under exportRoot, or under the desktop when exportRoot is empty.
    const QString root =
        exportRoot.isEmpty() ? SpecialFolderPath(SpecialFolder::Desktop) : exportRoot;
    kh.akce(*env.system, env.firmId,
            QDir(root).filePath(QStringLiteral("V-ORKA/Exporty pro daňovou správu")));
}
