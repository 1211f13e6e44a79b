/*
 * Shows a PasswordChange in a dialog. The three edits feed PasswordChange::apply(), which decides
 * whether the change is valid and stores it. The dialog closes only when apply() succeeds;
 * otherwise it shows the change's message and stays open. ask() returns true only for that
 * success, because Zrušit rejects.
 */
#include "shell/users/ui/TDPassChange.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/dialogs/DialogService.h"
#include "shell/users/PasswordChange.h"

namespace {

QLineEdit* passwordEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    // Every password edit masks its input and takes at most 15 characters, so a longer password
    // cannot be typed here.
    edit->setMaxLength(15);
    return edit;
}

}  // namespace

TDPassChange::TDPassChange(PasswordChange& change, DialogService& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      change_(change),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("TDPassChange"));
    setWindowTitle(QStringLiteral("Změna hesla"));
    e_old = passwordEdit(this, "e_old");
    e_new = passwordEdit(this, "e_new");
    e_new2 = passwordEdit(this, "e_new2");
    // The old-password edit is disabled but is still read, and its empty text is passed to
    // apply().
    if (change.forced()) e_old->setEnabled(false);
    bt_ok = new QPushButton(QStringLiteral("OK"), this);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_ok->setDefault(true);
    bt_zrusit = new QPushButton(QStringLiteral("Zrušit"), this);
    bt_zrusit->setObjectName(QStringLiteral("bt_zrusit"));
    connect(bt_ok, &QPushButton::clicked, this, &TDPassChange::bt_okClick);
    connect(bt_zrusit, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Vložte staré heslo:"), e_old);
    form->addRow(QStringLiteral("Vložte nové heslo"), e_new);
    form->addRow(QStringLiteral("Nové heslo pro kontrolu"), e_new2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_zrusit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    (change.forced() ? e_new : e_old)->setFocus();
}

void TDPassChange::bt_okClick() {
    if (change_.apply(e_old->text(), e_new->text(), e_new2->text())) {
        accept();
        return;
    }
    // The dialog stays open with the typed texts, so the user can correct them and press OK again.
    dialogs_.warning(change_.message());
}

bool TDPassChange::ask(PasswordChange& change, DialogService& dialogs, QWidget* parent) {
    TDPassChange dialog(change, dialogs, parent);
    return dialog.exec() == QDialog::Accepted;
}
