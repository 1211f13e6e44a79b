/*
 * Builds a work-record list from the view Tdm2 makes for the current cost centre, and sends both
 * new rows and edits to the record window it takes over.
 */
#include "vehicle/ui/WorkListWindow.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/masterdata/ui/TZaznamPolozky.h"
#include "vehicle/Tdm2.h"

WorkListWindow::WorkListWindow(ListWindowEnv env, const Tdatapohled& view, QWidget* parent,
                               TZaznamPolozky* record)
    // The list reads the database its view names from the start, so the view is whole
    // before the base is built.
    : TDataPohledSeznam(env, Tdm2::ownView(view.Kod, env.costCentre), parent), record_(record) {
    // The list becomes the record window's parent, and the record window keeps its own window
    // flags so it stays a separate window.
    record_->setParent(this, record_->windowFlags());
}

void WorkListWindow::On_FormCreate() {
    setWindowTitle(QStringLiteral("Přehled databáze ") + Datapohled().Titulek);
}

void WorkListWindow::bt_dalsiClick() {
    if (!isEnabled("bt_dalsi")) return;
    TDataPohledSeznam::bt_dalsiClick();
    // AIC is made read-only for a new row because it comes from the table's generator; a table
    // that Tdm2 does not list leaves AIC unset.
    record_->setFieldReadOnly(QStringLiteral("AIC"), true);
    editNewIn(*record_, [this](db::Dataset& row) {
        if (const Tdm2::WorkTable* t = Tdm2::findWorkTable(Datapohled().Tabulka))
            row.setField(QStringLiteral("AIC"), database().nextGeneratorValue(t->generator));
        presets(row);
    });
}

void WorkListWindow::bt_opravaClick() {
    if (!isEnabled("bt_oprava")) return;
    TDataPohledSeznam::bt_opravaClick();
    editCurrentIn(*record_);
}
