/*
 * A modal form for bulk edits to JDENIK rows. Each of the five fields is paired with a checkbox
 * and stays disabled until the box is ticked. change() then copies only the ticked fields into a
 * JournalFunctions::BulkChange, and the caller applies it to the chosen rows.
 */
#include "books_single/ui/THZ_jdenik.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

#include "core/text/Strings.h"
#include "shell/masterdata/ui/DialogButtons.h"
#include "shell/masterdata/ui/TypedKeyFilter.h"

THZ_jdenik::THZ_jdenik(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THZ_jdenik"));
    setWindowTitle(QStringLiteral("Hromadné změny v JDENIK"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* form = new QFormLayout(this);
    // Links the box to its field: the field starts disabled, and toggled() drives setEnabled, so
    // unticking greys the field out again. The two are added to the form as one row.
    const auto pair = [&](QCheckBox*& box, const QString& caption, QWidget* field) {
        box = new QCheckBox(caption, this);
        field->setEnabled(false);
        connect(box, &QCheckBox::toggled, field, &QWidget::setEnabled);
        form->addRow(box, field);
    };
    const auto edit = [&](int max, const QString& preset) {
        auto* e = new QLineEdit(preset, this);
        e->setMaxLength(max);
        return e;
    };
    // The movement and entry-type code fields open with the preset codes BANKA and PF. They take
    // at most 8 characters and only the keys that IdKeyFilter lets through.
    Pohyb = edit(8, QStringLiteral("BANKA"));
    Konto = edit(8, QStringLiteral("PF"));
    for (QLineEdit* code : {Pohyb, Konto}) {
        code->setStyleSheet(QStringLiteral("background: #c0ffc0"));
        filterTypedKeys(code, IdKeyFilter);
    }
    Popis = edit(50, QString());
    CisloDokladu = edit(16, QString());
    DD = new QCheckBox(QStringLiteral("Daňový doklad"), this);
    pair(ZmenaPohybu, QStringLiteral("Změna POHYBU"), Pohyb);
    pair(ZmenaKonta, QStringLiteral("Změna KONTA"), Konto);
    pair(ZmenaPopisu, QStringLiteral("Změna Popisu"), Popis);
    pair(ZmenaCisla, QStringLiteral("Změna Číslo dokladu"), CisloDokladu);
    pair(ZmenaDD, QStringLiteral("Změna DD"), DD);
    form->addRow(okCancelRow(*this, QStringLiteral("Storno")));
}

JournalFunctions::BulkChange THZ_jdenik::change() const {
    JournalFunctions::BulkChange c;
    // The two codes are trimmed. Popis and CisloDokladu are copied as typed, so leading or
    // trailing spaces are written as they are.
    if (ZmenaPohybu->isChecked()) c.pohyb = Pohyb->text().trimmed();
    if (ZmenaKonta->isChecked()) c.konto = Konto->text().trimmed();
    if (ZmenaPopisu->isChecked()) c.popis = Popis->text();
    if (ZmenaCisla->isChecked()) c.cisloDokladu = CisloDokladu->text();
    // When "Změna DD" is ticked, dd gets the state of the DD box, ticked or not. This lets a bulk
    // change clear the flag as well as set it.
    if (ZmenaDD->isChecked()) c.dd = DD->isChecked();
    return c;
}
