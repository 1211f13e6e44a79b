/*
 * Dialog for a bulk change of users' firm, year and cost centre: each checkbox enables its own
 * 16-character edit, and change() returns only the values whose box is ticked. The single OK
 * button accepts the dialog.
 */
#include "shell/masterdata/ui/Thz_uzivatele.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each edit starts disabled and follows its checkbox. With capitals set, every user edit is
// upper-cased, e.g. "2025a" becomes "2025A"; setText does not emit textEdited, so the rewrite does
// not run again.
QLineEdit* valueEdit(QWidget* parent, QCheckBox* box, const char* name, bool capitals) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(16);
    e->setEnabled(false);
    QObject::connect(box, &QCheckBox::toggled, e, &QWidget::setEnabled);
    if (capitals)
        QObject::connect(e, &QLineEdit::textEdited, e,
                         [e](const QString& t) { e->setText(t.toUpper()); });
    return e;
}

}  // namespace

Thz_uzivatele::Thz_uzivatele(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Thz_uzivatele"));
    setWindowTitle(QStringLiteral("Hromadné změny Uživatelé"));
    Z1 = new QCheckBox(QStringLiteral("Změna FIRMA"), this);
    Z2 = new QCheckBox(QStringLiteral("Změna ROK"), this);
    Z3 = new QCheckBox(QStringLiteral("Změna STREDISKO"), this);
    Str1 = valueEdit(this, Z1, "Str1", false);
    // Only the year field is forced to capitals.
    Str2 = valueEdit(this, Z2, "Str2", true);
    Str3 = valueEdit(this, Z3, "Str3", false);
    auto* form = new QFormLayout;
    form->addRow(Z1, Str1);
    form->addRow(Z2, Str2);
    form->addRow(Z3, Str3);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

// An unticked box leaves its member of BulkChange at its default, so only the chosen columns
// change.
UserAdmin::BulkChange Thz_uzivatele::change() const {
    UserAdmin::BulkChange c;
    if (Z1->isChecked()) c.firma = Str1->text();
    if (Z2->isChecked()) c.rok = Str2->text();
    if (Z3->isChecked()) c.stredisko = Str3->text();
    return c;
}
