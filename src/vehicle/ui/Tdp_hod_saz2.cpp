/*
 * Adjusted hourly-rate list built on WorkListWindow with a Tzaz_hod_saz2 record window; record()
 * casts it back.
 */
#include "vehicle/ui/Tdp_hod_saz2.h"

#include "platform/db/Dataset.h"
#include "vehicle/ui/Tzaz_hod_saz2.h"

Tdp_hod_saz2::Tdp_hod_saz2(ListWindowEnv env, const Tdatapohled& view, QWidget* parent)
    : WorkListWindow(std::move(env), view, parent, new Tzaz_hod_saz2()) {
    setObjectName(QStringLiteral("Tdp_hod_saz2"));
}

// The cast holds because the constructor passes a Tzaz_hod_saz2.
Tzaz_hod_saz2* Tdp_hod_saz2::record() const { return static_cast<Tzaz_hod_saz2*>(recordWindow()); }
