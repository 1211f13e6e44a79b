/*
 * Holds the global report-variable list and keeps it at its fixed size of 101 entries.
 */
#include "core/login/PromenneSestav.h"

QStringList Promenne_sestav;

void VyprazdniPromenneSestav() {
    Promenne_sestav.clear();
    for (int i = 0; i < PocetPromennychSestav; ++i) Promenne_sestav << QString();
}

void NastavPromennouSestavy(int index, const QString& value) {
    while (Promenne_sestav.size() < PocetPromennychSestav) Promenne_sestav << QString();
    // An index outside the list is ignored without notice.
    if (index >= 0 && index < Promenne_sestav.size()) Promenne_sestav[index] = value;
}
