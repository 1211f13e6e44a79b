/*
 * Builds the record window of an accounting job: a form whose fields are bound to the job's
 * columns, with the cost centre and the end date shown but not editable.
 */
#include "vehicle/ui/Tzaz_zakazky.h"

#include <QFormLayout>

#include "core/text/Strings.h"

Tzaz_zakazky::Tzaz_zakazky(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_zakazky"));
    setWindowTitle(QStringLiteral("Zakázky"));
    resize(480, 320);
    auto* form = new QFormLayout(body());
    addEdit(form, QStringLiteral("ID"), QStringLiteral("ID"), 22, IdKeyFilter);
    addEdit(form, QStringLiteral("Stred"), QStringLiteral("STRED"), 8);
    addEdit(form, QStringLiteral("Popis"), QStringLiteral("POPIS"), 60);
    addEdit(form, QStringLiteral("Náklady"), QStringLiteral("NAKLADY"));
    addEdit(form, QStringLiteral("Výnosy"), QStringLiteral("VYNOSY"));
    addDate(form, QStringLiteral("datum od"), QStringLiteral("DATUM_OD"));
    addDate(form, QStringLiteral("datum do"), QStringLiteral("DATUM_DO"));
    addCheck(form, QStringLiteral("Uzavřeno"), QStringLiteral("UZAVRENO"));
    // These two fields stay visible but cannot be typed into in this window.
    setFieldReadOnly(QStringLiteral("STRED"), true);
    setFieldReadOnly(QStringLiteral("DATUM_DO"), true);
}
