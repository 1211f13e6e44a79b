/*
 * Shows the chart of accounts and adds to its functions menu the turnover windows, the change of
 * an account ID, the reset of opening balances and three text prints of turnovers. A print asks
 * for a period through askPeriod, writes its lines straight into a QSaveFile in the dump folder
 * and hands the path to showFile; askPeriod, showFile and dumpDir can each be set from outside.
 * The accounts for a synthetic print, or for a filtered complete print, come from re-running the
 * list's own SQL with its parameters. Before the ID change and the reset, the list's transaction
 * is committed with retaining, and afterwards the list is reloaded.
 */
#include "books_double/ui/Tdp_osnova2.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>
#include <QLineEdit>
#include <QSet>

#include "books_double/GeneralLedgerPrint.h"
#include "books_double/OsnovaListRules.h"
#include "books_double/ui/TDObratUctu.h"
#include "books_double/ui/Tzaz_osnova.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/startup/TDM1.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListModel.h"

Tdp_osnova2::Tdp_osnova2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : IdKeyedList(std::move(env), view, parent), record_(new Tzaz_osnova(this)) {
    setObjectName(QStringLiteral("Tdp_osnova2"));
    year = Akt_program.rok.toInt();
    // A missing or non-numeric program year falls back to the current calendar year.
    if (year <= 0) year = QDate::currentDate().year();
    addFunction(QStringLiteral("Obrat celého syntetického účtu"),
                QStringLiteral("Obratcelhosyntetickhotu1"), [this] { Obratcelhosyntetickhotu1Click(); });
    addFunction(QStringLiteral("Obrat tohoto analytického účtu"),
                QStringLiteral("Obrattohototu1"), [this] { Obrattohototu1Click(); });
    addFunction(QStringLiteral("Změna ID tohoto účtu"), QStringLiteral("ZmnaIDtohototu1"),
                [this] { ZmnaIDtohototu1Click(); });
    addFunction(QStringLiteral("Inicializace Počátečních stavů OSNOVY"),
                QStringLiteral("InicializacePotenchstavOSNOVY1"),
                [this] { InicializacePotenchstavOSNOVY1Click(); });
    addFunction(QStringLiteral("Tisk obratů analytického účtu"),
                QStringLiteral("TiskObratuAnalytickeho1"), [this] { TiskObratuAnalytickeho1Click(); });
    addFunction(QStringLiteral("Tisk obratů syntetického účtu"),
                QStringLiteral("TiskObratuSyntetickeho1"), [this] { TiskObratuSyntetickeho1Click(); });
    addFunction(QStringLiteral("Tisk kompletní hlavní knihy"), QStringLiteral("TiskHlavniKnihy1"),
                [this] { TiskHlavniKnihy1Click(); });
    // The default period comes from the shared period macros: expanding a query that holds the two
    // period placeholders leaves two parameters whose values are the chosen dates. The names are
    // sorted so that the first gives "from" and the second "to". With no DM1, a failed expansion,
    // fewer than two parameters or an invalid date, there is no period, which cancels the print.
    askPeriod = []() -> std::optional<std::pair<QDate, QDate>> {
        if (!DM1) return std::nullopt;
        const auto expanded = DM1->ExpandSqlMacros(
            {QStringLiteral("select * from DENIK where datum>='\u00DFVOBD1' and datum<='\u00DFVOBD2'")});
        if (!expanded || expanded->params.size() < 2) return std::nullopt;
        QStringList names = expanded->params.keys();
        names.sort();
        const QDate from = expanded->params.value(names.value(0)).toDate();
        const QDate to = expanded->params.value(names.value(1)).toDate();
        if (!from.isValid() || !to.isValid()) return std::nullopt;
        return std::pair{from, to};
    };
    // The default viewer is the shared text preview in landscape; a file it cannot load is simply
    // not shown.
    showFile = [](const QString& file) {
        TRTF_tisk& preview = TRTF_tisk::global();
        preview.setOrientation(PrintOrientation::Landscape);
        if (preview.loadFile(file)) {
            preview.show();
            preview.raise();
        }
    };
}

QStringList Tdp_osnova2::listAccounts() {
    // Every account of the list as it is filtered, in its order.
    QStringList ids;
    // A report transaction of its own, separate from the list's.
    db::Transaction tx(database(), db::TxKind::Report);
    db::Query q(database(), tx);
    // Only the parameters the statement actually declares are set, so extra entries in params()
    // are skipped rather than failing the query.
    q.setSql(logic().sql());
    const QHash<QString, db::Value> params = logic().params();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
    q.execute();
    while (q.next()) ids << q.value(QStringLiteral("ID")).trimmed();
    return ids;
}

void Tdp_osnova2::printTurnovers(LedgerPrint kind) {
    const QString current = currentValue(QStringLiteral("ID"));
    // The analytic and synthetic prints need a current account; the complete print runs without
    // one.
    if (kind != LedgerPrint::Complete && current.isEmpty()) return;
    // When askPeriod is unset, this counts the same as a cancelled dialog.
    const auto period = askPeriod ? askPeriod() : std::nullopt;
    if (!period) return;
    const QString folder = dumpDir.isEmpty() ? Akt_program.dumpdir : dumpDir;
    QDir().mkpath(folder);
    const QString name = kind == LedgerPrint::Analytic    ? GeneralLedgerPrint::analyticFile(current)
                         : kind == LedgerPrint::Synthetic ? GeneralLedgerPrint::syntheticFile(current)
                                                          : GeneralLedgerPrint::completeFile();
    const QString path = QDir(folder).filePath(name);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // cancelled print leaves any earlier file of the same name in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        logic().dialogs().error(QStringLiteral("Soubor nelze zapsat: ") + path);
        return;
    }
    // Each line goes to the file as it is made.
    const auto sink = [&file](const QString& line) { file.write((line + QStringLiteral("\r\n")).toUtf8()); };
    try {
        db::Transaction tx(database(), db::TxKind::Report);
        GeneralLedgerPrint print(database(), tx);
        const QString firm = Akt_program.firma;
        // The synthetic print gets the accounts of the filtered list along with the current one.
        // The complete print uses the ledger's own account list when there is no filter, and only
        // the listed accounts when there is one.
        if (kind == LedgerPrint::Analytic)
            print.analytic(current, period->first, period->second, firm, sink);
        else if (kind == LedgerPrint::Synthetic)
            print.synthetic(current, listAccounts(), period->first, period->second, firm, sink);
        else
            // The whole chart also names the accounts the journal books and the chart lacks.
            print.complete(logic().filterName().isEmpty() ? print.ledgerAccounts(true) : listAccounts(),
                           period->first, period->second, firm, sink);
        // The reading transaction is committed before the file is.
        tx.commit();
    } catch (const db::Error& e) {
        // A database error discards the partly written file.
        file.cancelWriting();
        logic().dialogs().error(e.message());
        return;
    }
    if (!file.commit()) {
        logic().dialogs().error(QStringLiteral("Soubor nelze zapsat: ") + path);
        return;
    }
    // The list is put back on the printed account; the complete print has no single account to
    // return to.
    if (kind != LedgerPrint::Complete) standOn(current);
    if (showFile) showFile(path);
}

void Tdp_osnova2::TiskObratuAnalytickeho1Click() { printTurnovers(LedgerPrint::Analytic); }

void Tdp_osnova2::TiskObratuSyntetickeho1Click() { printTurnovers(LedgerPrint::Synthetic); }

void Tdp_osnova2::TiskHlavniKnihy1Click() { printTurnovers(LedgerPrint::Complete); }

void Tdp_osnova2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    editNewIn(*record_);
}

void Tdp_osnova2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    // A row without an ID, such as in an empty list, is not edited.
    if (currentValue(QStringLiteral("ID")).isEmpty()) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);
}

void Tdp_osnova2::showTurnover(bool synthetic) {
    const QString id = currentValue(QStringLiteral("ID"));
    if (id.isEmpty()) return;
    OsnovaListRules rules(database());
    TDObratUctu window(this);
    // The turnover view depends on the account's ID and TYP, on the synthetic flag and on the
    // year; the window runs modally.
    window.setView(rules.turnover(id, currentValue(QStringLiteral("TYP")), synthetic, year));
    window.exec();
}

void Tdp_osnova2::Obratcelhosyntetickhotu1Click() { showTurnover(true); }

void Tdp_osnova2::Obrattohototu1Click() { showTurnover(false); }

bool Tdp_osnova2::ZmenaID(const QString& oldId, const QString& newId, QString& message) {
    // The list's transaction holds no row of OSNOVA while the change runs in its own.
    if (logic().env().tx && logic().env().tx->isActive()) logic().env().tx->commitRetaining();
    return OsnovaListRules(database()).ZmenaID(oldId, newId, message);
}

void Tdp_osnova2::ZmnaIDtohototu1Click() {
    const QString oldId = currentValue(QStringLiteral("ID"));
    if (oldId.isEmpty()) return;
    const QString newId = newIdFromUser();
    if (newId.isEmpty()) return;
    // Afterwards the list stands on the account before the old ID (the first row when the
    // old ID was first), whatever the new ID sorts under.
    const QString before =
        currentRow() > 0 ? logic().model().value(currentRow() - 1, QStringLiteral("ID")).trimmed()
                         : QString();
    QString message;
    const bool ok = ZmenaID(oldId, newId, message);
    // The message is shown whether or not the change succeeded.
    DialogService::instance().showMessage(message);
    // Only a successful change bumps the list counter; the data is reloaded either way.
    if (ok) logic().incrementCounter();
    Nacti_data();
    // standOn fails when the account before is no longer listed, and then the list goes to row 0.
    if (before.isEmpty() || !standOn(before)) setCurrentRow(0);
}

void Tdp_osnova2::InicializacePotenchstavOSNOVY1Click() {
    const auto& confirm = logic().env().confirmCode;
    // Without a confirmCode callback the reset never runs.
    if (!confirm || !confirm(QStringLiteral("Funkce VYMAŽE všechny počáteční stavy na účtech "
                                            "osnovy\rBEZ MOŽNOSTI obnovení !!!")))
        return;
    QStringList ids;  // empty: every account
    try {
        // With no filter, the empty ids means every account. A filtered list with no rows resets
        // nothing, and its early return also skips the counter and the reload below.
        if (!logic().filterName().isEmpty()) {
            // Only the accounts the filtered list shows.
            ids = listAccounts();
            if (ids.isEmpty()) return;
        }
        // Committed with retaining, as in ZmenaID, so the reset runs while the list's transaction
        // holds no OSNOVA rows.
        if (logic().env().tx && logic().env().tx->isActive()) logic().env().tx->commitRetaining();
        OsnovaListRules(database()).resetOpeningBalances(ids);
    } catch (const db::Error& e) {
        DialogService::instance().error(e.message());
    }
    // The reload runs after an error as well, so the list shows what the database now holds.
    logic().incrementCounter();
    Nacti_data();
}
