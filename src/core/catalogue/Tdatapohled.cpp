/*
 * Resolves a view record's code through its fallbacks and binds the record's parameter values to a
 * query that names them.
 */
#include "core/catalogue/Tdatapohled.h"

#include "platform/db/Query.h"

QString Tdatapohled::kodPohledu() const {
    if (!Kod.isEmpty()) return Kod;
    if (!Kod_nahradni.isEmpty()) return Kod_nahradni;
    return Titulek;
}

void Tdatapohled::bindTo(db::Query& query) const {
    for (auto it = Parametry.cbegin(); it != Parametry.cend(); ++it)
        if (query.hasParam(it.key())) query.setParam(it.key(), it.value());
}
