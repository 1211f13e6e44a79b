/*
 * Runs the "Výkaz DPH" list window. bt_dalsiClick gathers the year's period items, asks
 * choosePeriod for one, has VatReport sum VAT by series between its dates, and reloads the list.
 * bt_sestavyClick fills report variables from the current row's period before the base prints. The
 * §92a item writes the reverse-charge listing. choosePeriod defaults to the one TVyb_dph dialog
 * made here, and tests can replace it.
 */
#include "vat/ui/Tdp_vykaz_dph2.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QMenu>

#include "core/dbhelpers/TSyI.h"
#include "core/login/PromenneSestav.h"
#include "core/startup/ProgramState.h"
#include "platform/dialogs/DialogService.h"
#include "core/files/FilesUtils.h"
#include "vat/ReverseChargeListing.h"
#include "vat/Tobj_obdobi.h"
#include "vat/VatReport.h"
#include "vat/ui/TVyb_dph.h"

Tdp_vykaz_dph2::Tdp_vykaz_dph2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), periodDialog_(new TVyb_dph(this)) {
    setObjectName(QStringLiteral("Tdp_vykaz_dph2"));
    logic().model().setTitles(VatReport::columnTitles());
    // The default chooser reuses the single dialog made in the constructor, so the check box keeps
    // its state from the previous run.
    choosePeriod = [this](const QStringList& items) -> std::optional<Choice> {
        periodDialog_->setItems(items);
        if (periodDialog_->exec() != QDialog::Accepted) return std::nullopt;
        return Choice{periodDialog_->picked(), periodDialog_->onlyCurrentCentre()};
    };
    // "Export datové věty" holds the reverse-charge export.
    QAction* reverseCharge = addFunction(QStringLiteral("Přenesená daňová povinnost §92a"),
                                         QStringLiteral("Penesendaovpovinnost92a1"),
                                         [this] { Penesendaovpovinnost92a1Click(); });
    // The §92a action is added among the functions first. The submenu is then inserted at the
    // action's place, and the action is moved into the submenu.
    auto* exports = new QMenu(QStringLiteral("Export datové věty"), this);
    exports->setObjectName(QStringLiteral("Exportdatovvty1"));
    functionsMenu()->insertMenu(reverseCharge, exports);
    functionsMenu()->removeAction(reverseCharge);
    exports->addAction(reverseCharge);
}

void Tdp_vykaz_dph2::bt_dalsiClick() {
    // A disabled "bt_dalsi" ends the click at once; otherwise the base click runs before the
    // period is asked for.
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    DialogService& dialogs = DialogService::instance();
    const ListWindowEnv& env = logic().env();
    QStringList items;
    // The program state's year is used when it is set, else the current calendar year.
    const QString year = Akt_program.rok.isEmpty() ? QString::number(QDate::currentDate().year())
                                                   : Akt_program.rok;
    // Period errors and an out-of-year notice are only shown and do not stop the run. Without
    // counters, an empty Tobj_obdobi still supplies its items.
    if (env.counters) {
        const Tobj_obdobi periods(*env.counters, year);
        if (!periods.error().isEmpty()) dialogs.showMessage(periods.error());
        if (const QString outside = periods.yearOutside(year); !outside.isEmpty())
            dialogs.showMessage(outside);
        items = periods.items();
    } else {
        items = Tobj_obdobi(QString(), QString()).items();
    }
    const std::optional<Choice> choice = choosePeriod(items);
    if (!choice) return;
    // An item that parse cannot read as a period ends the run without a message.
    const std::optional<Tobj_obdobi::Period> period = Tobj_obdobi::parse(choice->item);
    if (!period) return;
    dialogs.showMessage(QStringLiteral("Datum od ") +
                        period->from.toString(QStringLiteral("d.M.yyyy")) +
                        QStringLiteral(" do ") + period->to.toString(QStringLiteral("d.M.yyyy")));
    VatReport report(database(), dialogs);
    // When the check box was left clear, an empty centre is passed.
    report.SumVatBySeries(period->text, period->from, period->to,
                          choice->onlyCurrentCentre ? env.costCentre : QString());
    // Reloading and moving to the last row brings the rows just summed into view.
    Nacti_data();
    goToLastRow();
}

void Tdp_vykaz_dph2::setSummaryVariables() {
    const QString period = currentValue(QStringLiteral("OBDOBI"));
    // A current row without a period sets no variables.
    if (period.isEmpty()) return;
    VatReport report(database(), DialogService::instance());
    const QMap<int, QString> values = report.summary(period);
    // Each key of the summary map is used as the number of a report variable.
    for (auto it = values.begin(); it != values.end(); ++it)
        NastavPromennouSestavy(it.key(), it.value());
}

void Tdp_vykaz_dph2::bt_sestavyClick() {
    setSummaryVariables();
    TDataPohledSeznam::bt_sestavyClick();
}

void Tdp_vykaz_dph2::Penesendaovpovinnost92a1Click() {
    const QString period = currentValue(QStringLiteral("OBDOBI"));
    const ListWindowEnv& env = logic().env();
    // A period on the current row and a system database are both needed; otherwise nothing is
    // written.
    if (period.isEmpty() || !env.system) return;
    const QString root =
        exportRoot.isEmpty() ? SpecialFolderPath(SpecialFolder::Desktop) : exportRoot;
    ReverseChargeListing listing(database(), *env.system, DialogService::instance());
    // For example, with no exportRoot set, the files go to <desktop>/V-ORKA/Exporty pro daňovou
    // správu.
    listing.write(period, Akt_program.firma,
                  QDir(root).filePath(QStringLiteral("V-ORKA/Exporty pro daňovou správu")));
}
