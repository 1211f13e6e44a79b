/*
 * The list window of documents waiting to be posted, with one list per user and a bulk change of
 * the posting template. On_FormCreate limits the view's select and delete to the current user and
 * adds UCTO_PREDKONTACE to Pole_vzdy; Barvy_radku reads that column to paint rows without a
 * template red. The bulk change takes the marked rows, or else the current one, and commits the
 * window's transaction while keeping it open. It then sets the template through
 * DocumentsToPostChange and reloads the list.
 */
#include "books_double/ui/TDP_doklady_k_uctovani2.h"

#include <QCheckBox>
#include <QLineEdit>

#include "books_double/DocumentsToPostChange.h"
#include "core/login/SazbyDPH.h"
#include "core/login/Tobj_dph.h"
#include "documents/listfunctions/ui/THZ_doklady.h"
#include "platform/dialogs/BusyScope.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListModel.h"
#include "shell/mainwindow/ui/TFmain.h"

TDP_doklady_k_uctovani2::TDP_doklady_k_uctovani2(ListWindowEnv env, const Tdatapohled& view,
                                                 QWidget* parent)
    : TDataPohledSeznam(std::move(env), view, parent) {
    setObjectName(QStringLiteral("TDP_doklady_k_uctovani2"));
    addFunction(QStringLiteral("Hromadné změny v databázi"),
                QStringLiteral("Hromadnzmnyvdatabzi1"), [this] { Hromadnzmnyvdatabzi1Click(); });
}

void TDP_doklady_k_uctovani2::On_FormCreate() {
    // Each user has a list of his own.
    Tdatapohled& v = Datapohled();
    v.SQL_select = QStringLiteral(
        "select * from DOKLADY_K_UCTOVANI where ID_UZIVATEL = :ID_UZIVATEL order by STRED, "
        "DOKLAD_TYP, CISLO_DOKLADU");
    v.SQL_delete =
        QStringLiteral("delete from DOKLADY_K_UCTOVANI where ID_UZIVATEL = :ID_UZIVATEL");
    // Binds :ID_UZIVATEL, which both the select and the delete statement use.
    v.Parametry.insert(QStringLiteral("ID_UZIVATEL"), logic().env().userId);
    // The case-insensitive check prevents a duplicate; the ';' separator is added only when the
    // list already has entries.
    if (!v.Pole_vzdy.contains(QStringLiteral("UCTO_PREDKONTACE"), Qt::CaseInsensitive))
        v.Pole_vzdy += (v.Pole_vzdy.isEmpty() ? QString() : QStringLiteral(";")) +
                       QStringLiteral("UCTO_PREDKONTACE");
}

void TDP_doklady_k_uctovani2::Barvy_radku(int row, MainWindowServices::CellColours& colours) {
    // Only schema 0 paints rows; other schemas keep their colours.
    if (schema() != 0) return;
    if (logic().model().value(row, QStringLiteral("UCTO_PREDKONTACE")).trimmed().isEmpty())
        colours.text = {255, 0, 0};
}

std::function<bool(THZ_doklady&)>& TDP_doklady_k_uctovani2::showBulkDialog() {
    // A replaceable static hook; by default it shows the dialog modally and reports whether it was
    // accepted.
    static std::function<bool(THZ_doklady&)> show = [](THZ_doklady& d) {
        return d.exec() == QDialog::Accepted;
    };
    return show;
}

void TDP_doklady_k_uctovani2::Hromadnzmnyvdatabzi1Click() {
    THZ_doklady dialog(this);
    // Only the posting template is changed here.
    for (int n = 2; dialog.box(n); ++n) dialog.box(n)->setEnabled(false);
    // Nothing changes unless the dialog is accepted with box 1 checked.
    if (!showBulkDialog()(dialog) || !dialog.box(1)->isChecked()) return;
    const QString predkontace = dialog.inputs().predkontace.trimmed();
    QList<int> rows = markedRows();
    const bool marked = !rows.isEmpty();
    // Without marked rows the current row is used; with no current row either, keys stays empty
    // and the method returns.
    if (!marked && currentRow() >= 0) rows << currentRow();
    QList<DocumentKey> keys;
    for (int r : rows)
        keys << DocumentKey{logic().model().value(r, QStringLiteral("STRED")).trimmed(),
                            logic().model().value(r, QStringLiteral("DOKLAD_TYP")).trimmed(),
                            logic().model().value(r, QStringLiteral("CISLO_DOKLADU")).trimmed()};
    if (keys.isEmpty()) return;
    // Commits the window's active transaction while keeping it open, before the change runs
    // through its own objects.
    if (logic().env().tx && logic().env().tx->isActive()) logic().env().tx->commitRetaining();
    const BusyScope run;
    DocumentsToPostChange change(database(), DialogService::instance(), Obj_dph());
    // Status texts reach the main window only when marked rows are processed.
    const auto status = [marked](const QString& text) {
        if (marked && Fmain) Fmain->ZobrazStatus(text);
    };
    // The counter is incremented only when setTemplate reports success; the list is reloaded
    // either way.
    if (change.setTemplate(logic().env().userId, keys, predkontace, status))
        logic().incrementCounter();
    Nacti_data();
}
