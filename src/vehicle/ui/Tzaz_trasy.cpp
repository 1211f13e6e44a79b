/*
 * Builds the usual-route record window. Its dataset-bound fields are the texts, the customer, a
 * firm and a private kilometre range and a time. It adds a read-only job field that addEdit does
 * not bind.
 */
#include "vehicle/ui/Tzaz_trasy.h"

#include <QFormLayout>
#include <QLineEdit>

#include "core/text/Strings.h"

Tzaz_trasy::Tzaz_trasy(QWidget* parent) : TZaznamPolozky(parent) {
    setObjectName(QStringLiteral("zaz_trasy"));
    setWindowTitle(QStringLiteral("Obvyklé trasy"));
    resize(500, 420);
    auto* form = new QFormLayout(body());
    addEdit(form, QStringLiteral("ID"), QStringLiteral("ID"), 20, IdKeyFilter);
    addEdit(form, QStringLiteral("Popis"), QStringLiteral("POPIS"), 120);
    addEdit(form, QStringLiteral("Zákazník ID"), QStringLiteral("ZAKAZNIK_ID"), 16, IdKeyFilter);
    addEdit(form, QStringLiteral("Účel"), QStringLiteral("UCEL"), 45);
    // Each from/to pair is a range. When a trip takes this route, Tzaz_jizda passes KM_1 and KM_2,
    // and KMS_1 and KMS_2, to TripLog::randomKm.
    addEdit(form, QStringLiteral("km firemní  od "), QStringLiteral("KM_1"));
    addEdit(form, QStringLiteral("do"), QStringLiteral("KM_2"));
    addEdit(form, QStringLiteral("km SOUKROMÉ  od "), QStringLiteral("KMS_1"));
    addEdit(form, QStringLiteral("do"), QStringLiteral("KMS_2"));
    addEdit(form, QStringLiteral("Čas"), QStringLiteral("CAS"));
    // Shown for the route's job, not stored with it.
    auto* zakazka = new QLineEdit(body());
    // The edit is added with addRow, not addEdit, so no code here writes a dataset field to it or
    // stores it back.
    zakazka->setObjectName(QStringLiteral("ed_zakazka"));
    zakazka->setReadOnly(true);
    form->addRow(QStringLiteral("Zakázka"), zakazka);
}
