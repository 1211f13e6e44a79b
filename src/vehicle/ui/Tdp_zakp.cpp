/*
 * Ties the work-job list to its Tzaz_zakp record window, held by WorkListWindow. The window gets
 * the system database, presets fills a new job, and Barvy_radku colours closed jobs.
 */
#include "vehicle/ui/Tdp_zakp.h"

#include "platform/db/Dataset.h"
#include "vehicle/ui/Tzaz_zakp.h"

Tdp_zakp::Tdp_zakp(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : WorkListWindow(std::move(env), view, parent, new Tzaz_zakp()) {
    setObjectName(QStringLiteral("Tdp_zakp"));
    record()->system = logic().env().system;
}

Tzaz_zakp* Tdp_zakp::record() const { return static_cast<Tzaz_zakp*>(recordWindow()); }

void Tdp_zakp::presets(db::Dataset& row) {
    row.setField(QStringLiteral("STRED"), logic().env().costCentre);
    // The three flags all start as "F", so a new job is shown open.
    for (const char* f : {"UZAVRENO", "FAKTURACE_KOMPLET", "PAUSALNI"})
        row.setField(QString::fromLatin1(f), QStringLiteral("F"));
}

void Tdp_zakp::Barvy_radku(int row, MainWindowServices::CellColours& colours) {
    // Trimming lets a padded "T " count as closed; any other value leaves the colours as they
    // were.
    if (logic().model().value(row, QStringLiteral("UZAVRENO")).trimmed() == u"T")
        colours.background = {192, 192, 192};
}
