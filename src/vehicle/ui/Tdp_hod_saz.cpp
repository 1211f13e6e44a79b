/*
 * Hourly-rate list built on WorkListWindow with a Tzaz_hod_saz record window passed at
 * construction; record() casts it back.
 */
#include "vehicle/ui/Tdp_hod_saz.h"

#include "platform/db/Dataset.h"
#include "vehicle/ui/Tzaz_hod_saz.h"

Tdp_hod_saz::Tdp_hod_saz(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : WorkListWindow(std::move(env), view, parent, new Tzaz_hod_saz()) {
    setObjectName(QStringLiteral("Tdp_hod_saz"));
}

// The cast holds because the constructor passes a Tzaz_hod_saz.
Tzaz_hod_saz* Tdp_hod_saz::record() const { return static_cast<Tzaz_hod_saz*>(recordWindow()); }
