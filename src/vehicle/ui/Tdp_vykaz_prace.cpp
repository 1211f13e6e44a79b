/*
 * Ties the work-report list to its Tzaz_vykaz_prace record window, which WorkListWindow holds. The
 * window gets the environment's cost centre and system database once. Each button copies the
 * centre again before the base opens the window, and presets fills a new row.
 */
#include "vehicle/ui/Tdp_vykaz_prace.h"

#include "platform/db/Dataset.h"
#include "vehicle/ui/Tzaz_vykaz_prace.h"

Tdp_vykaz_prace::Tdp_vykaz_prace(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : WorkListWindow(std::move(env), view, parent, new Tzaz_vykaz_prace()) {
    setObjectName(QStringLiteral("Tdp_vykaz_prace"));
    record()->centre = logic().env().costCentre;
    record()->system = logic().env().system;
}

// The record window looks jobs up in the list's cost centre, which follows "Volba střediska".
void Tdp_vykaz_prace::bt_dalsiClick() {
    record()->centre = logic().env().costCentre;
    WorkListWindow::bt_dalsiClick();
}

void Tdp_vykaz_prace::bt_opravaClick() {
    record()->centre = logic().env().costCentre;
    WorkListWindow::bt_opravaClick();
}

// The cast holds because the constructor hands WorkListWindow a Tzaz_vykaz_prace as the record
// window.
Tzaz_vykaz_prace* Tdp_vykaz_prace::record() const { return static_cast<Tzaz_vykaz_prace*>(recordWindow()); }

void Tdp_vykaz_prace::presets(db::Dataset& row) {
    row.setField(QStringLiteral("K_VYUCT"), QStringLiteral("F"));
    row.setField(QStringLiteral("STRED"), logic().env().costCentre);

}
