#include "money/ui/Tdp_prikazy2.h"

#include "core/startup/ProgramState.h"
#include "money/OvereniUctu.h"
#include "money/Tobj_prikaz.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListWindowLogic.h"

namespace {

Tdatapohled withoutEditing(Tdatapohled view) {
    for (const QChar letter : QStringLiteral("DOKZ"))
        if (!view.Zakazane_akce.contains(letter)) view.Zakazane_akce += letter;
    return view;
}

}  // namespace

Tdp_prikazy2::Tdp_prikazy2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : TDataPohledSeznam(std::move(env), withoutEditing(view), parent) {
    setObjectName(QStringLiteral("Tdp_prikazy2"));
    addFunction(QStringLiteral("Export příkazu do banky"), QStringLiteral("Exportpkazudobanky1"),
                [this] { Exportpkazudobanky1Click(); });
}

QString Tdp_prikazy2::slozkaExportu() {
    return Akt_program.exedir + QStringLiteral("internetbanking/podklady");
}

void Tdp_prikazy2::Exportpkazudobanky1Click() {
    lastExportOk_ = false;
    DialogService& dialogs = DialogService::instance();
    const QString stred = currentValue(QStringLiteral("STRED"));
    bool ok = false;
    const int cislo = currentValue(QStringLiteral("CISLO")).toInt(&ok);
    if (!ok) return;
    const ListWindowEnv& env = logic().env();
    QSet<QString> kody;
    if (env.system) {
        db::Transaction read(*env.system, db::TxKind::ReadList);
        kody = OvereniUctu::KodyBank(*env.system, read);
    }
    Tobj_prikaz prikaz(database(), tx(), kody, dialogs);
    if (!prikaz.LocatePrikaz(stred, cislo)) return;
    QString guid;
    lastExportOk_ = prikaz.ExportUDR1(slozkaExportu(), guid);
    // The bank's exporter runs only over a complete pair of files; none is set up on this system.
    if (lastExportOk_)
        dialogs.information(QStringLiteral("Soubory příkazu jsou připraveny ve složce ") + slozkaExportu() +
                            QStringLiteral(".\rProgram pro export do systémů přímého bankovnictví není k dispozici."));
}
