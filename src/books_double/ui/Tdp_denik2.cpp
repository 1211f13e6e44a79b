/*
 * Journal list window. On top of the shared data-view list it adds an edit mode that opens journal
 * rows with only some fields writable, plus a set of functions: a sum of the marked amounts,
 * reopening a document in the posting window or deleting an internal document's posting, balance
 * and chart checks that print reports, and the bulk change. Actions that change the journal first
 * pass allowed(), which asks the replaceable mayChangeJournal(). Reports and the scope question go
 * through the showReport, appendReport and askScope callbacks set in the constructor. The deletion
 * and the bulk change reload the list with Nacti_data afterwards.
 */
#include "books_double/ui/Tdp_denik2.h"

#include <QDate>

#include "books_double/JournalCheck.h"
#include "books_double/JournalListChecks.h"
#include "books_double/LedgerReportFile.h"
#include "books_double/LedgerRules.h"
#include "books_double/ScopeChoice.h"
#include "books_double/ui/TFUctovaniDenik.h"
#include "books_double/ui/THZ_denik.h"
#include "books_double/ui/TFVyberCo.h"
#include "books_double/ui/Tzaz_denik.h"
#include "core/dialogs/ui/TRTF_tisk.h"
#include "core/startup/MainWindowLink.h"
#include "core/startup/ProgramState.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListModel.h"
#include "shell/users/Tobj_user.h"

std::function<bool()>& Tdp_denik2::mayChangeJournal() {
    // Default rule: a user object must exist and be a supervisor or hold the access letter 'T'.
    // The function is static, so replacing it affects every window.
    static std::function<bool()> may = [] {
        return Obj_user && (Obj_user->Supervisor || Obj_user->access().letters.contains(u'T'));
    };
    return may;
}

Tdp_denik2::Tdp_denik2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new Tzaz_denik(database(), this)) {
    setObjectName(QStringLiteral("Tdp_denik2"));
    // Wide reports print in landscape, all others in portrait.
    showReport = [](const QStringList& lines, bool wide) {
        TRTF_tisk::present(lines, wide ? PrintOrientation::Landscape : PrintOrientation::Portrait);
    };
    // Appends to the one global preview, so successive document checks accumulate in the same
    // window.
    appendReport = [](const QStringList& lines) {
        TRTF_tisk& preview = TRTF_tisk::global();
        preview.appendLines(lines);
        preview.show();
        preview.raise();
    };
    // Without the program's scope chooser the answer is "STORNO", which cancels the check.
    askScope = [](int marked) {
        TFVyberCo* scope = TFVyberCo::program();
        return scope ? scope->Zvolit(QStringLiteral("VYBER"), marked) : QStringLiteral("STORNO");
    };
    addFunction(QStringLiteral("Kontrolní přepočet modře označených"),
                QStringLiteral("Kontrolnprepocet1"), [this] { Kontrolnprepocet1Click(); });
    addFunction(QStringLiteral("Vyeditovat doklad - DOKLAD"), QStringLiteral("VyeditovatdokladDOKLAD1"),
                [this] { VyeditovatdokladDOKLAD1Click(); });
    addFunction(QStringLiteral("Vyeditovat doklad - SYMBOL"), QStringLiteral("VyeditovatdokladSYMBOL1"),
                [this] { VyeditovatdokladSYMBOL1Click(); });
    addFunction(QStringLiteral("Kontrola předvahy dokladu /MD=DAL/ a návaznost celk.částky"),
                QStringLiteral("Kontrolapredvahydokladu1"), [this] { Kontrolapredvahydokladu1Click(); });
    addFunction(QStringLiteral("Kontrola existence účtů v účtové osnově"),
                QStringLiteral("Kontrolaexistenceuctu1"), [this] { Kontrolaexistenceuctu1Click(); });
    addFunction(QStringLiteral("Kontrola předvahy"), QStringLiteral("Kontrolapredvahy1"),
                [this] { Kontrolapredvahy1Click(); });
    addFunction(QStringLiteral("Hromadné změny v DENIK"), QStringLiteral("HromadnezmenyvDENIK1"),
                [this] { HromadnezmenyvDENIK1Click(); });
}

void Tdp_denik2::bt_opravaClick() {
    // Does nothing without the right to edit or without a current row.
    if (!isEnabled("bt_oprava") || currentRow() < 0) return;
    TDataPohledSeznam::bt_opravaClick();
    const QString number = currentValue(QStringLiteral("CISLO_DOKLADU"));
    // Every field starts locked; the branches below unlock only what may change.
    record_->setAllReadOnly(true);
    // A document whose number begins with "IN" opens read-only after the message.
    if (number.startsWith(QStringLiteral("IN"))) {
        DialogService::instance().showMessage(QStringLiteral(
            "Interní doklady nelze editovat ani položkově.\rZrušte zaúčtování tohoto dokladu, "
            "potom jej vyeditujte a znovu zaúčtujte.\rZáznam bude otevřen pouze pro čtení."));
    } else {
        // An account still holding the placeholder from LedgerRules::missingAccount() stays
        // locked, while the other account side and the description are unlocked.
        for (const QString field : {QStringLiteral("UCET_MD"), QStringLiteral("UCET_DAL")})
            if (currentValue(field) != LedgerRules::missingAccount())
                record_->setFieldReadOnly(field, false);
        record_->setFieldReadOnly(QStringLiteral("POPIS"), false);
        record_->setShowOnly(false);
    }
    editCurrentIn(*record_);
}

bool Tdp_denik2::allowed() {
    if (mayChangeJournal()()) return true;
    DialogService::instance().warning(QStringLiteral("K této akci nemáte přístupová práva."));
    return false;
}

void Tdp_denik2::Kontrolnprepocet1Click() {
    QList<int> rows = markedRows();
    // With no marked rows only the current row is summed; with neither, no row is summed and the
    // count is 0.
    if (rows.isEmpty() && currentRow() >= 0) rows = {currentRow()};
    Decimal sum;
    // Example: marked amounts of 100 and 250.50 give the sum 350.50 and the count 2.
    for (int r : rows) sum += logic().model().value(r, QStringLiteral("CASTKA")).toDecimal();
    DialogService::instance().showMessage(QStringLiteral("Kontrolní součet \r\rČástka [pocet] = %1  [%2]")
                                              .arg(sum.toString())
                                              .arg(rows.size()));
}

void Tdp_denik2::VyeditovatdokladDOKLAD1Click() {
    if (!allowed()) return;
    const QString number = currentValue(QStringLiteral("CISLO_DOKLADU"));
    const QString dstred = currentValue(QStringLiteral("DSTRED"));
    if (number.isEmpty()) return;
    DialogService& dialogs = DialogService::instance();
    // Internal "INT-" and "IND-" documents cannot be reopened here; after a yes, every journal row
    // with the number and the current centre is deleted.
    if (number.startsWith(QStringLiteral("INT-")) || number.startsWith(QStringLiteral("IND-"))) {
        if (!dialogs.ask(QStringLiteral("U interních dokladů se dá pouze vymazat zaúčtování a zaúčtovat "
                                        "znovu.\rZnovuzaúčtování provedete přímo u daného dokladu\rChcete "
                                        "provést výmaz zaúčtování tohoto dokladu?")))
            return;
        db::Transaction tx(database());
        try {
            tx.start();
            db::Query q(database(), tx);
            // "is not distinct from" also matches a null DSTRED, and an empty current centre is
            // sent as null, so a document without a centre deletes only rows that also have none.
            q.setSql(QStringLiteral("delete from DENIK where CISLO_DOKLADU = :C and DSTRED is not "
                                    "distinct from :S"));
            q.setParams({{QStringLiteral("C"), number},
                         {QStringLiteral("S"), dstred.isEmpty() ? db::Value() : db::Value(dstred)}});
            q.execute();
            tx.commit();
        } catch (const db::Error& e) {
            // On failure the transaction is rolled back and the error is shown; the list is
            // reloaded either way.
            if (tx.isActive()) tx.rollback();
            dialogs.error(e.message());
        }
        const int row = currentRow();
        Nacti_data();
        // The deleted rows leave the list, so the cursor moves one row up; on the first row it is
        // left where the reload puts it.
        if (row > 0) setCurrentRow(row - 1);
        return;
    }
    // The posting window shared for this user; the list closes once the document has been loaded
    // into it.
    TFUctovaniDenik& posting = TFUctovaniDenik::shared(database(), logic().env().userId);
    posting.show();
    // A bank statement's lines "B-<statement>/<line>" come back together; the "/" keeps
    // statement 12 from taking 120.
    if (number.startsWith(QStringLiteral("B-")) && number.contains(u'/'))
        posting.Vyeditovat_doklad(number.left(number.indexOf(u'/') + 1), {}, true, dstred);
    else
        posting.Vyeditovat_doklad(number, {}, false, dstred);
    close();
}

void Tdp_denik2::VyeditovatdokladSYMBOL1Click() {
    if (!allowed()) return;
    const QString symbol = currentValue(QStringLiteral("SYMBOL"));
    if (symbol.isEmpty()) return;
    // Another centre's documents may carry the same symbol: only this one's rows come back.
    const QString dstred = currentValue(QStringLiteral("DSTRED"));
    TFUctovaniDenik& posting = TFUctovaniDenik::shared(database(), logic().env().userId);
    posting.show();
    // Unlike the DOKLAD path, the list closes before the document is loaded.
    close();
    posting.Vyeditovat_doklad({}, symbol, false, dstred);
}

void Tdp_denik2::Kontrolapredvahydokladu1Click() {
    const QList<int> marked = markedRows();
    // The chooser is told how many rows are marked, and its code then decides which rows
    // ScopeChoice reads.
    const QString code = askScope(int(marked.size()));
    if (code == QStringLiteral("STORNO")) return;
    QList<QPair<QString, QString>> documents;
    try {
        for (const QVector<db::Value>& v :
             ScopeChoice::values(logic(), code, {QStringLiteral("DSTRED"), QStringLiteral("CISLO_DOKLADU")},
                                 currentRow(), marked))
            documents.append({v.value(0).trimmed(), v.value(1).trimmed()});
        // A database error from reading or checking is shown, and nothing is appended to the
        // preview.
        appendReport(JournalListChecks(database()).documentCheck(documents));
    } catch (const db::Error& e) {
        DialogService::instance().error(e.message());
    }
}

void Tdp_denik2::Kontrolaexistenceuctu1Click() {
    QStringList report;
    try {
        const QList<QVector<db::Value>> rows = logic().listValues(
            {QStringLiteral("AIC"), QStringLiteral("UCET_MD"), QStringLiteral("UCET_DAL")});
        // Every listed row's AIC and accounts are checked against the chart as of today's date.
        report = JournalListChecks(database()).accountCheck(rows, QDate::currentDate());
    } catch (const db::Error& e) {
        DialogService::instance().error(e.message());
        // A failed read shows its error and skips the finishing message, the file and the report.
        return;
    }
    DialogService::instance().showMessage(QStringLiteral("Kontrola deníku je ukončena"));
    // The report is saved as Denik_kontrola1.txt in the program's dump directory before it is
    // shown.
    SaveLedgerReport(Akt_program.dumpdir, QStringLiteral("Denik_kontrola1.txt"), report);
    showReport(report, false);
}

void Tdp_denik2::Kontrolapredvahy1Click() {
    const JournalCheck::Result r =
        JournalCheck::Kontrola_predvahy(database(), Akt_program.nazevfirmy, Akt_program.dumpdir,
                                        [](const QString& text) { MainWindowLink::instance().showStatus(text); });
    showReport(r.report, true);
}

void Tdp_denik2::HromadnezmenyvDENIK1Click() {
    if (!allowed()) return;
    QList<int> aics;
    // The AICs of the marked rows, or of the current row when none is marked.
    for (const QString& aic : markedOrCurrent(QStringLiteral("AIC"))) aics << aic.toInt();
    if (aics.isEmpty()) return;
    const std::optional<JournalBulkChange> change = THZ_denik::ask(database(), this);
    // Storno, or a change with nothing ticked, leaves the journal as it is.
    if (!change || change->isEmpty()) return;
    // The list's transaction holds no journal row while the change runs in its own.
    if (logic().env().tx && logic().env().tx->isActive()) logic().env().tx->commitRetaining();
    try {
        change->apply(database(), JournalBulkChange::Table::Journal, aics);
    } catch (const db::Error& e) {
        DialogService::instance().error(e.message());
    }
    // The counter is incremented and the list reloaded even after a failed apply.
    logic().incrementCounter();
    const int row = currentRow();
    Nacti_data();
    // Keeps the row position, clamped to the reloaded list: row 7 with 5 rows left becomes row 4.
    if (row >= 0) setCurrentRow(std::min(row, logic().model().rowCount() - 1));
}
