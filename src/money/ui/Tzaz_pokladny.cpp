/*
 * Builds the record window of one cash desk: a form of edits and a check bound to the row's
 * fields, with the cost centre shown but not editable.
 */
#include "money/ui/Tzaz_pokladny.h"

#include <QFormLayout>

#include "core/text/Strings.h"

Tzaz_pokladny::Tzaz_pokladny(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_pokladny"));
    setWindowTitle(QStringLiteral("zaz_pokladny"));
    resize(420, 220);
    auto* form = new QFormLayout(body());
    addEdit(form, QStringLiteral("ID_pokladna"), QStringLiteral("ID_POKLADNA"), 8, IdKeyFilter);
    addEdit(form, QStringLiteral("Střed"), QStringLiteral("STRED"), 8);
    // STRED is read-only, so the desk's cost centre can be seen here but not typed over.
    setFieldReadOnly(QStringLiteral("STRED"), true);
    addEdit(form, QStringLiteral("Měna"), QStringLiteral("MENA"), 8);
    addEdit(form, QStringLiteral("Počáteční stav"), QStringLiteral("POCATECNI_STAV"));
    addCheck(form, QStringLiteral("Uzavřeno"), QStringLiteral("UZAVRENO"));
}
