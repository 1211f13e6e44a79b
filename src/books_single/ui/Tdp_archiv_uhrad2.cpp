/*
 * List window for ARCHIV_UHRAD, the archive of payments from earlier years. New and edited rows
 * open in one Tzaz_archiv_uhrad record dialog owned by the window. Deletions and file imports go
 * through PaymentArchive on the window's database and transaction, which also handles the
 * documents those payments paid.
 */
#include "books_single/ui/Tdp_archiv_uhrad2.h"

#include "books_single/PaymentArchive.h"
#include "books_single/ui/Tzaz_archiv_uhrad.h"
#include "core/dbhelpers/DB_Support.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"

Tdp_archiv_uhrad2::Tdp_archiv_uhrad2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent), record_(new Tzaz_archiv_uhrad(this)) {
    setObjectName(QStringLiteral("Tdp_archiv_uhrad2"));
}

void Tdp_archiv_uhrad2::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    // A new row's AIC is the table's last AIC plus one. For example, a last key of 41 gives 42,
    // read when the record opens.
    editNewIn(*record_, [this](db::Dataset& row) {
        row.setField(QStringLiteral("AIC"),
                     LastAIC(database(), tx(), QStringLiteral("ARCHIV_UHRAD")) + 1);
    });
}

void Tdp_archiv_uhrad2::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);
}

void Tdp_archiv_uhrad2::bt_zrusitClick() {
    if (!isEnabled("bt_zrusit")) return;
    QList<qint64> aics;
    for (const QString& v : markedOrCurrent(QStringLiteral("AIC")))
        if (!v.trimmed().isEmpty()) aics << v.trimmed().toLongLong();
    if (aics.isEmpty()) return;
    // The question defaults to No, so pressing Enter does not delete.
    if (!logic().dialogs().ask(QStringLiteral("Opravdu SMAZAT tento záznam/tyto záznamy ?"), DialogButton::No))
        return;
    try {
        PaymentArchive(database(), tx()).remove(aics);
    } catch (const db::Error& e) {
        logic().dialogs().error(e.message());
        // After a database error the list is not reopened or counted, and it shows the rows as
        // they were.
        return;
    }
    // Reopens the list and bumps the counter only after a successful delete.
    logic().open();
    logic().incrementCounter();
}

void Tdp_archiv_uhrad2::afterRowsImported() { PaymentArchive(database(), tx()).afterRowsReplaced(); }
