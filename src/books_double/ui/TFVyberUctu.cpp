/*
 * Lets the user enter one account that must begin with a prefix the caller gives, shows the
 * account's name beside the edit, and returns it through account(). The caller sets prefix and
 * defaultAccount before showing the dialog. showEvent then replaces a text that does not begin
 * with the prefix by the normalised default. Edit1Exit normalises and names the account when the
 * edit is left, after F2 and before OK.
 */
#include "books_double/ui/TFVyberUctu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include "books_double/JournalRecordRules.h"
#include "books_double/LedgerRules.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

TFVyberUctu::TFVyberUctu(db::Database& firm, QWidget* parent) : QDialog(parent), firm_(firm) {
    setObjectName(QStringLiteral("TFVyberUctu"));
    setWindowTitle(QStringLiteral("Výběr účtu"));
    // The default F2 pick goes to the program's account chooser with the prefix. With no program
    // it returns an empty string, which the F2 handler ignores.
    pickAccount = [](const QString& p) {
        return ModuleOpener::program() ? ModuleOpener::program()->VyberUcet(p) : QString();
    };
    auto* all = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(8);
    lb_nazev = new QLabel(this);
    row->addWidget(Edit1);
    row->addWidget(lb_nazev, 1);
    all->addLayout(row);
    auto* buttons = new QHBoxLayout;
    bt_ok = new QPushButton(QStringLiteral("OK"), this);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_ok->setDefault(true);
    bt_esc = new QPushButton(QStringLiteral("Esc"), this);
    bt_esc->setObjectName(QStringLiteral("bt_esc"));
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_esc);
    all->addLayout(buttons);
    // Normalises the edit before accepting, so account() returns the normalised form even if the
    // edit never lost focus.
    connect(bt_ok, &QPushButton::clicked, this, [this] {
        Edit1Exit();
        accept();
    });
    connect(bt_esc, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit1, &QLineEdit::editingFinished, this, &TFVyberUctu::Edit1Exit);
    // A widget shortcut: F2 works only while Edit1 has focus.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), Edit1, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f2, &QShortcut::activated, this, [this] {
        if (!pickAccount) return;
        const QString picked = pickAccount(prefix);
        if (picked.isEmpty()) return;
        Edit1->setText(picked);
        Edit1Exit();
    });
}

QString TFVyberUctu::startAccount(const QString& typed, const QString& prefix,
                                  const QString& defaultAccount) {
    const QString t = typed.trimmed();
    // Example with prefix "211." and default "211.0000": typed "211.0005" comes back as it is,
    // while typed "311.0001" or an empty edit gives the normalised default.
    if ((t.isEmpty() && !defaultAccount.isEmpty()) || !t.startsWith(prefix))
        return LedgerRules::normaliseAccount(defaultAccount);
    return t;
}

QString TFVyberUctu::account() const { return Edit1->text().trimmed(); }

void TFVyberUctu::Edit1Exit() {
    const QString typed = Edit1->text().trimmed();
    if (typed.isEmpty()) {
        lb_nazev->clear();
        return;
    }
    const QString account = LedgerRules::normaliseAccount(typed);
    if (account != Edit1->text()) Edit1->setText(account);
    lb_nazev->setText(JournalRecordRules(firm_).accountLabel(account));
}

void TFVyberUctu::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Only a show started by the program resets the edit, so a restore keeps what the
    // user typed.
    if (event->spontaneous()) return;
    Edit1->setText(startAccount(Edit1->text(), prefix, defaultAccount));
    Edit1Exit();
    Edit1->setFocus();
}
