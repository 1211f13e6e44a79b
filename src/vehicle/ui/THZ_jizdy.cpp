/*
 * Builds four checkbox and field pairs for a bulk change of trips; each field stays disabled until
 * its box is ticked. change() copies only the ticked fields into a BulkChange, trimming the two ID
 * fields. F2 on a field calls one of the public pick members, which the owner sets before running
 * the dialog; an unset pick does nothing.
 */
#include "vehicle/ui/THZ_jizdy.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QShortcut>

#include "core/text/Strings.h"
#include "shell/masterdata/ui/DialogButtons.h"
#include "shell/masterdata/ui/TypedKeyFilter.h"

THZ_jizdy::THZ_jizdy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THZ_jizdy"));
    setWindowTitle(QStringLiteral("Hromadné změny v databázi JÍZDY"));
    auto* form = new QFormLayout(this);
    const auto pair = [&](QCheckBox*& box, const QString& caption, QLineEdit*& field, int max,
                          bool idField, std::function<QString()> THZ_jizdy::*pick) {
        field = new QLineEdit(this);
        field->setMaxLength(max);
        field->setEnabled(false);
        if (idField) filterTypedKeys(field, IdKeyFilter);
        if (pick) {
            auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), field, nullptr, nullptr,
                                     Qt::WidgetShortcut);
            QLineEdit* e = field;
            connect(f2, &QShortcut::activated, this, [this, e, pick] {
                // An empty picker makes F2 do nothing.
                if (!(this->*pick)) return;
                const QString picked = (this->*pick)();
                if (!picked.isEmpty()) e->setText(picked);  // a cancelled pick keeps the field
            });
        }
        box = new QCheckBox(caption, this);
        // The field's enabled state follows its checkbox.
        connect(box, &QCheckBox::toggled, field, &QWidget::setEnabled);
        form->addRow(box, field);
    };
    pair(ZmenaSPZ, QStringLiteral("Změna SPZ auto"), SPZ, 12, true, &THZ_jizdy::pickCar);
    pair(ZmenaZakaznika, QStringLiteral("Změna ZAKAZNIK ID"), Zakaznik, 12, true,
         &THZ_jizdy::pickPartner);
    // Účel has no F2 picker.
    pair(ZmenaUcelu, QStringLiteral("Změna účelu"), Ucel, 100, false, nullptr);
    pair(ZmenaPopisu, QStringLiteral("Změna Popisu"), Popis, 100, false,
         &THZ_jizdy::pickTransportText);
    form->addRow(okCancelRow(*this, QStringLiteral("Storno")));
}

TripLog::BulkChange THZ_jizdy::change() const {
    TripLog::BulkChange c;
    if (ZmenaSPZ->isChecked()) c.car = SPZ->text().trimmed();
    if (ZmenaZakaznika->isChecked()) c.customer = Zakaznik->text().trimmed();
    // Texts of Účel and Popis keep their spaces, unlike the IDs.
    if (ZmenaUcelu->isChecked()) c.ucel = Ucel->text();
    if (ZmenaPopisu->isChecked()) c.popis = Popis->text();
    return c;
}
