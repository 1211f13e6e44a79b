/*
 * Adds two statistics actions to the document list's function menu through the list's hook chain.
 * Register installs the hook once. Each action is refused while another action runs. Both handlers
 * end in recount, which runs DocumentStatistics::recount under a BusyScope, shows progress in the
 * main window's status and then reloads the list.
 */
#include "documents/statistics/ui/StatisticsMenu.h"

#include <QAction>
#include <QMenu>

#include "documents/DocumentKinds.h"
#include "documents/statistics/DocumentStatistics.h"
#include "documents/ui/TDP_doklady2.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/BusyScope.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/TFmain.h"

void StatisticsMenu::Register() {
    // The static flag keeps repeated calls from wrapping the hook again, which would add the items
    // twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto& hooks = TDP_doklady2::hooks();
    // The earlier hook is captured by value and runs first, so items registered before stay ahead
    // of these.
    hooks.functions = [previous = hooks.functions](TDP_doklady2& list, QMenu& menu) {
        if (previous) previous(list, menu);
        addItems(list, menu);
    };
}

void StatisticsMenu::addItems(TDP_doklady2& list, QMenu& menu) {
    auto add = [&](const char* name, const QString& caption, void (*handler)(TDP_doklady2&)) {
        QAction* a = menu.addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        // Asked for under a running action (a recount too), it is refused.
        QObject::connect(a, &QAction::triggered, &list, [&list, handler] {
            if (!BusyScope::refuse(list.logic().dialogs())) handler(list);
        });
        return a;
    };
    QAction* all = add("mnu_prepocetzbozi", QStringLiteral("Přepočítej zboží... #"),
                       &StatisticsMenu::mnu_prepocetzboziClick);
    const QString kind = KindCode(list.kind());
    // For PRO, NAB, OBC and OBV the whole-list recount is both hidden and disabled.
    const bool hidden = kind == u"PRO" || kind == u"NAB" || kind == u"OBC" || kind == u"OBV";
    all->setVisible(!hidden);
    all->setEnabled(!hidden);
    add("pepoettohotodokladusvpisem1", QStringLiteral("přepočet tohoto dokladu s výpisem"),
        &StatisticsMenu::pepoettohotodokladusvpisem1Click);
}

void StatisticsMenu::mnu_prepocetzboziClick(TDP_doklady2& list) {
    list.logic().dialogs().information(
        QStringLiteral("Od aktuálního dokladu do konce dokladové řady provede přepočet "
                       "Statistiky ZBOŽÍ"));
    // The notice is shown even when there is no current row to start from.
    if (list.currentRow() < 0) return;
    // Every document of the list from the current one on, not only the rows read so far.
    QStringList numbers;
    for (const QVector<db::Value>& row :
         list.logic().listValues({QStringLiteral("CISLO_DOKLADU")}, list.currentRow()))
        numbers << row.value(0).trimmed();
    // Uses the environment's cost centre, whereas the single-document action uses the centre from
    // the document's key.
    recount(list, list.logic().env().costCentre, list.kind(), numbers);
}

void StatisticsMenu::pepoettohotodokladusvpisem1Click(TDP_doklady2& list) {
    // With no key for the current row, nothing is recounted.
    if (const auto key = list.documentKey(list.currentRow()))
        recount(list, key->stred, key->kind, {key->number});
}

void StatisticsMenu::recount(TDP_doklady2& list, const QString& centre, const QString& kind,
                             const QStringList& numbers) {
    const ListWindowEnv& env = list.logic().env();
    // An empty list returns before the BusyScope is taken.
    if (numbers.isEmpty()) return;
    const BusyScope run;
    DocumentStatistics(*env.firm, *env.tx, list.logic().dialogs(), centre)
        .recount(kind, numbers, [](const QString& text) {
            // With no main window, progress goes unreported.
            if (Fmain) Fmain->ZobrazStatus(text);
        });
    // Reached only when recount returns normally; a thrown error skips the reload.
    list.Nacti_data();
}
