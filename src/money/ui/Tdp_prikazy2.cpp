/*
 * Implements the payment-order list. New orders get today's date and due date, the next number for
 * the cost centre, KS 0558 and, with a system database, the firm's own account. Editing an order
 * first takes its lock through Tzaz_prikaz, and a scope guard ends the change on exit. Copies take
 * a free number and copy the items, and deletion is refused while an order is held. Printing sets
 * report variables from the total and currency. The bank export writes the order's files before
 * the bank's exporter runs.
 */
#include "money/ui/Tdp_prikazy2.h"

#include <QDate>
#include <QScopeGuard>

#include "core/login/PromenneSestav.h"
#include "core/startup/ProgramState.h"
#include "money/OvereniUctu.h"
#include "money/PaymentOrderItems.h"
#include "money/PaymentOrders.h"
#include "money/Tobj_prikaz.h"
#include "money/ui/Tzaz_prikaz.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListWindowLogic.h"
#include "shell/mainwindow/ui/TFmain.h"

Tdp_prikazy2::Tdp_prikazy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new Tzaz_prikaz(this)) {
    setObjectName(QStringLiteral("Tdp_prikazy2"));
    record_->setFirm(logic().env().system, Akt_program.firma);
    exporter = [] { return PaymentOrders::exporterProgram(); };
    addFunction(QStringLiteral("Export příkazu do banky"), QStringLiteral("Exportpkazudobanky1"),
                [this] { Exportpkazudobanky1Click(); });
}

QString Tdp_prikazy2::slozkaExportu() {
    // exedir is joined without a separator, so it must end with one.
    return Akt_program.exedir + QStringLiteral("internetbanking/podklady");
}

void Tdp_prikazy2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    const ListWindowEnv& env = logic().env();
    const QString stred = env.costCentre;
    // A note left by an earlier save is discarded, so the note taken after the edit belongs to
    // this order.
    record_->takeNumberNote();
    const bool saved = editNewIn(*record_, [&](db::Dataset& row) {
        row.setField(QStringLiteral("STRED"), stred);
        row.setField(QStringLiteral("DATUM"), QDate::currentDate());
        row.setField(QStringLiteral("SPLATNOST"), QDate::currentDate());
        // The next number is read inside the initialiser, in the list's transaction, for the
        // list's cost centre.
        row.setField(QStringLiteral("CISLO"), PaymentOrders::nextNumber(database(), tx(), stred));
        row.setField(QStringLiteral("KS"), QStringLiteral("0558"));
        if (env.system) {
            // The firm's accounts live in the system database: read there on their own.
            db::Transaction read(*env.system, db::TxKind::ReadList);
            const PaymentOrders::OwnAccount a = PaymentOrders::ownAccount(*env.system, read, Akt_program.firma, 1);
            row.setField(QStringLiteral("UCET"), a.ucet);
            row.setField(QStringLiteral("KOD_BANKY"), a.kodBanky);
            row.setField(QStringLiteral("SS"), a.ss);
            row.setField(QStringLiteral("MENA"), a.mena);
        }
    });
    // Said once the order is committed under the number it took.
    if (const QString note = record_->takeNumberNote(); saved && !note.isEmpty())
        logic().dialogs().showMessage(note);
}

TZamek* Tdp_prikazy2::editLocks() const {
    // Locks set on the list take precedence, then the main window's; with neither the result is
    // null.
    return locks ? locks : (Fmain ? Fmain->zamek() : nullptr);
}

void Tdp_prikazy2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    bool numbered = false;
    const int cislo = currentValue(QStringLiteral("CISLO")).toInt(&numbered);
    // A current row whose CISLO is not a number opens nothing.
    if (!numbered) return;
    // The order is read after its lock is taken, so its items are those nobody else is
    // changing; another user's open order is shown read-only.
    QString refusal;
    // A failed lock only shows the refusal; the order still opens.
    if (!record_->lockForChange(editLocks(), logic().env().lockOwner(), currentValue(QStringLiteral("STRED")),
                                cislo, refusal))
        logic().dialogs().showMessage(refusal);
    // endChange runs whenever the method leaves, including when editCurrentIn throws.
    const auto done = qScopeGuard([this] { record_->endChange(); });
    editCurrentIn(*record_);
}

QString Tdp_prikazy2::Zvolit_ID_pro_kopii_automat() {
    return QString::number(PaymentOrders::nextCopyNumber(database(), tx()));
}

QString Tdp_prikazy2::insertCopy(const QString& id, const std::function<void(const QString& id)>& insert) {
    // insertUnderFreeNumber gets the proposed number and a callback that inserts under a number
    // passed as text; the number it returns becomes the copy's ID.
    return QString::number(
        PaymentOrders::insertUnderFreeNumber(id.toInt(), [&](int cislo) { insert(QString::number(cislo)); }));
}

void Tdp_prikazy2::Kopie_detailu(const QString& oldId, const QString& newId) {
    PaymentOrders::copyItems(database(), tx(), logic().env().costCentre, oldId.toInt(), newId.toInt());
}

QString Tdp_prikazy2::deleteRefusal(int row) {
    bool numbered = false;
    const int cislo = logic().model().value(row, QStringLiteral("CISLO")).trimmed().toInt(&numbered);
    // A row whose CISLO is not a number gives an empty refusal, so its deletion is not blocked
    // here.
    if (!numbered) return {};
    return PaymentOrderItems::heldRefusal(editLocks(), logic().model().value(row, QStringLiteral("STRED")).trimmed(),
                                          cislo);
}

void Tdp_prikazy2::setPrintVariables() {
    if (currentRow() < 0) return;
    // A total that does not parse is treated as zero.
    const Decimal celkem = Decimal::parse(currentValue(QStringLiteral("CELKOVA_CASTKA"))).value_or(Decimal());
    const QMap<int, QString> vars = PaymentOrders::printVariables(celkem, currentValue(QStringLiteral("MENA")));
    for (auto it = vars.begin(); it != vars.end(); ++it) NastavPromennouSestavy(it.key(), it.value());
}

void Tdp_prikazy2::Tisk_formulare(bool direct) {
    // The variables are set before the base class prints the form, so the report sees them.
    setPrintVariables();
    TDataPohledSeznam::Tisk_formulare(direct);
}

void Tdp_prikazy2::Exportpkazudobanky1Click() {
    // lastExportOk_ is cleared first, so any early return leaves it false.
    lastExportOk_ = false;
    DialogService& dialogs = DialogService::instance();
    const QString stred = currentValue(QStringLiteral("STRED"));
    bool ok = false;
    const int cislo = currentValue(QStringLiteral("CISLO")).toInt(&ok);
    if (!ok) return;
    const ListWindowEnv& env = logic().env();
    QSet<QString> kody;
    // Bank codes come only from the system database; without one an empty set is passed on.
    if (env.system) {
        db::Transaction read(*env.system, db::TxKind::ReadList);
        kody = OvereniUctu::KodyBank(*env.system, read);
    }
    Tobj_prikaz prikaz(database(), tx(), kody, dialogs);
    if (!prikaz.LocatePrikaz(stred, cislo)) return;
    QString guid;
    // ExportUDR1 fills guid, which the pair check uses to find this order's files.
    lastExportOk_ = prikaz.ExportUDR1(slozkaExportu(), guid);
    // The bank's exporter runs only over a complete pair of files of this order.
    if (lastExportOk_ && Tobj_prikaz::PairBelongsTogether(slozkaExportu(), guid))
        PaymentOrders::runExporter(exporter(), slozkaExportu(), dialogs);
}
