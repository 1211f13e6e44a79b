/*
 * Dialog for bulk changes in the partner address book: each of four checkboxes enables its own
 * input, and three radio buttons choose the current, the marked or all records. The caller reads
 * change() and scope() once the dialog closes; F2 in the clerk field fills it from pickUser or
 * from the user-name list.
 */
#include "shell/masterdata/ui/Thz_adresar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/users/Tobj_user.h"
#include "shell/masterdata/ui/DialogButtons.h"
#include "shell/masterdata/ui/UserNamePick.h"

namespace {

// A line edit of at most maxLength characters that starts disabled and is enabled or disabled with
// each toggle of the box; whatever text it holds stays in it meanwhile.
QLineEdit* input(QWidget* parent, QCheckBox* box, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    e->setEnabled(false);
    QObject::connect(box, &QCheckBox::toggled, e, &QWidget::setEnabled);
    return e;
}

}  // namespace

Thz_adresar::Thz_adresar(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Thz_adresar"));
    setWindowTitle(QStringLiteral("Hromadné změny v adresáři"));
    ZmenaHladiny = new QCheckBox(QStringLiteral("Změna Cenová hladina a koef"), this);
    Hladina = new QComboBox(this);
    // Eight levels, PC_A to PC_H, then SKLAD; the coefficient beside them follows the same
    // checkbox.
    for (char c = 'A'; c <= 'H'; ++c) Hladina->addItem(QStringLiteral("PC_") + QLatin1Char(c));
    Hladina->addItem(QStringLiteral("SKLAD"));
    Hladina->setEnabled(false);
    connect(ZmenaHladiny, &QCheckBox::toggled, Hladina, &QWidget::setEnabled);
    Koeficient = input(this, ZmenaHladiny, 8);
    ZmenaSplatnosti = new QCheckBox(QStringLiteral("Změna splatnost faktur"), this);
    Splatnost = input(this, ZmenaSplatnosti, 3);
    ZmenaZpravy = new QCheckBox(QStringLiteral("Změna zpráva"), this);
    Zprava = input(this, ZmenaZpravy, 60);
    ZmenaReferenta = new QCheckBox(QStringLiteral("Změna referent"), this);
    Referent = input(this, ZmenaReferenta, 60);
    Referent->installEventFilter(this);
    auto* level = new QHBoxLayout;
    level->addWidget(Hladina);
    level->addWidget(Koeficient);
    auto* form = new QFormLayout;
    form->addRow(ZmenaHladiny, level);
    form->addRow(ZmenaSplatnosti, Splatnost);
    form->addRow(ZmenaZpravy, Zprava);
    form->addRow(ZmenaReferenta, Referent);

    auto* scope = new QGroupBox(QStringLiteral("  Následující změnu provést u  "), this);
    Aktualni = new QRadioButton(QStringLiteral("aktuálního záznamu"), scope);
    Oznacene = new QRadioButton(QStringLiteral("modře označených záznamů"), scope);
    Vsechny = new QRadioButton(QStringLiteral("všech záznamů"), scope);
    // Marked records are the preset scope.
    Oznacene->setChecked(true);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->addWidget(Aktualni);
    scopeLayout->addWidget(Oznacene);
    scopeLayout->addWidget(Vsechny);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(scope);
    layout->addLayout(okCancelRow(*this, QStringLiteral("Zrušit")));
}

// Only F2 in Referent is handled, and it is consumed even when the choice returns nothing, which
// leaves the text unchanged. pickUser comes first; otherwise the user-name list opens with the
// logged-in user's name preselected, or with none when there is no Obj_user.
bool Thz_adresar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Referent && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        const QString chosen =
            pickUser ? pickUser() : pickUserName(Obj_user ? Obj_user->Jmeno : QString());
        if (!chosen.isEmpty()) Referent->setText(chosen);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A member of the Bulk is set only when its box is ticked, so unticked columns keep their
// defaults; the level carries the level name and the coefficient text together.
AdresarChanges::Bulk Thz_adresar::change() const {
    AdresarChanges::Bulk b;
    if (ZmenaHladiny->isChecked()) b.level = {{Hladina->currentText(), Koeficient->text()}};
    if (ZmenaSplatnosti->isChecked()) b.splatnost = Splatnost->text();
    if (ZmenaZpravy->isChecked()) b.zprava = Zprava->text();
    if (ZmenaReferenta->isChecked()) b.referent = Referent->text();
    return b;
}

// Any state other than Current or All, even none checked, gives Marked.
AdresarChanges::Scope Thz_adresar::scope() const {
    if (Aktualni->isChecked()) return AdresarChanges::Scope::Current;
    if (Vsechny->isChecked()) return AdresarChanges::Scope::All;
    return AdresarChanges::Scope::Marked;
}
