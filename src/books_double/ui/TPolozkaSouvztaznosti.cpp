/*
 * Edits one posting-template row: the amount code, the debit and credit accounts, and their
 * variable-account flags. setRow fills the controls and keeps the whole row in row_. Leaving an
 * account edit, or picking one with F2, normalises the text and calls showNames, which refreshes
 * the name labels and decides which variable boxes are enabled. bt_okClick, from the button or
 * F10, checks the code and both accounts and writes the edited fields back into row_, which row()
 * returns. Account names and existence come from the accountName and accountExists callbacks the
 * caller sets.
 */
#include "books_double/ui/TPolozkaSouvztaznosti.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "books_double/LedgerRules.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

TPolozkaSouvztaznosti::TPolozkaSouvztaznosti(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPolozkaSouvztaznosti"));
    setWindowTitle(QStringLiteral("Položka souvztažnosti"));
    auto* all = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    all->addLayout(form);
    ed_id = new QLineEdit(this);
    // ID and order are shown but cannot be edited, and bt_okClick never reads them back.
    ed_id->setEnabled(false);
    ed_poradi = new QLineEdit(this);
    ed_poradi->setEnabled(false);
    form->addRow(QStringLiteral("ID"), ed_id);
    form->addRow(QStringLiteral("Pořadí"), ed_poradi);
    cb_polozka = new QComboBox(this);
    cb_polozka->setObjectName(QStringLiteral("POLOZKA"));
    // Each item's data is its amount code, which setRow looks up with findData and bt_okClick
    // stores.
    for (const auto& [code, label] : PostingTemplateEdit::amountCodes()) cb_polozka->addItem(label, code);
    form->addRow(QStringLiteral("Položka"), cb_polozka);
    form->addRow(QString(), new QLabel(QStringLiteral("POZOR! U POKLADNY (v případě úhrady dokladu) "
                                                      "\r\nnebo u BANKY vyberte CS (celková částka vč DPH)"),
                                       this));
    auto account = [&](const QString& label, const char* name, QLabel*& nameLabel) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(8);
        nameLabel = new QLabel(this);
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(nameLabel, 1);
        form->addRow(label, row);
        connect(e, &QLineEdit::editingFinished, this, [this, e] { accountExit(e); });
        // The dialog filters this edit's key presses so that F2 opens the account chooser.
        e->installEventFilter(this);
        return e;
    };
    ed_md = account(QStringLiteral("Účet MD"), "UCET_MD", lab_md);
    ed_dal = account(QStringLiteral("Účet DAL"), "UCET_DAL", lab_dal);
    chb_var_md = new QCheckBox(QStringLiteral("Variabilní účet MD (5xx - náklady)"), this);
    chb_var_dal = new QCheckBox(QStringLiteral("Variabilní účet DAL (6xx výnosy)"), this);
    form->addRow(QString(), chb_var_md);
    form->addRow(QString(), chb_var_dal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bt_ok = new QPushButton(QStringLiteral("OK (F10)"), this);
    bt_zavrit = new QPushButton(QStringLiteral("Zavřít"), this);
    // Keeps "Zavřít" from becoming the default button when it has focus, so Enter does not trigger
    // it.
    bt_zavrit->setAutoDefault(false);
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_zavrit);
    all->addLayout(buttons);
    connect(bt_ok, &QPushButton::clicked, this, &TPolozkaSouvztaznosti::bt_okClick);
    connect(bt_zavrit, &QPushButton::clicked, this, &QDialog::reject);
    auto* f10 = new QAction(this);
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    // The action belongs to the dialog, so F10 runs OK from any of its controls.
    connect(f10, &QAction::triggered, this, &TPolozkaSouvztaznosti::bt_okClick);
    addAction(f10);
}

void TPolozkaSouvztaznosti::setRow(const QString& id, const TemplateRow& row) {
    // row_ is kept whole, and bt_okClick overwrites only the code, accounts and flags, so the rest
    // of the row passes through to row() unchanged.
    row_ = row;
    ed_id->setText(id);
    ed_poradi->setText(QString::number(row.poradi));
    // A code that is not in the list gives index -1, an empty combo that OK refuses.
    cb_polozka->setCurrentIndex(cb_polozka->findData(row.polozka));
    ed_md->setText(row.md);
    ed_dal->setText(row.dal);
    chb_var_md->setChecked(row.varMd);
    chb_var_dal->setChecked(row.varDal);
    // Refreshes the labels and the enabled state of the variable boxes for the loaded accounts.
    // The ticks set above stay even on a box that ends up disabled.
    showNames();
}

void TPolozkaSouvztaznosti::showNames() {
    const QString md = ed_md->text().trimmed();
    const QString dal = ed_dal->text().trimmed();
    for (const auto& [account, label] : {std::pair{md, lab_md}, std::pair{dal, lab_dal}}) {
        // A non-empty account outside the mask gets the format warning. Otherwise, an empty
        // account included, the label takes accountName's answer, or nothing when no callback is
        // set.
        if (!account.isEmpty() && !LedgerRules::fitsAccountMask(account))
            label->setText(QStringLiteral("Chybný formát čísla účtu !!! "));
        else
            label->setText(accountName ? accountName(account) : QString());
    }
    // Each box is usable only when PostingTemplateEdit allows its account to vary; bt_okClick
    // treats a disabled box as unticked.
    chb_var_md->setEnabled(PostingTemplateEdit::mayVaryMd(md));
    chb_var_dal->setEnabled(PostingTemplateEdit::mayVaryDal(dal));
}

void TPolozkaSouvztaznosti::accountExit(QLineEdit* edit) {
    const QString normalised = LedgerRules::normaliseAccount(edit->text());
    if (normalised != edit->text()) edit->setText(normalised);
    showNames();
}

bool TPolozkaSouvztaznosti::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (auto* e = qobject_cast<QLineEdit*>(watched); e && ModuleOpener::program()) {
            const QString picked = ModuleOpener::program()->VyberUcet(QString());
            if (!picked.isEmpty()) {
                e->setText(picked.trimmed());
                accountExit(e);
            }
        }
        // F2 is consumed on every watched widget, even when nothing was picked or there is no
        // program, so it never reaches the edit itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPolozkaSouvztaznosti::bt_okClick() {
    // Both edits are normalised before they are read, so text that never fired editingFinished is
    // still checked in its final form.
    accountExit(ed_md);
    accountExit(ed_dal);
    DialogService& dialogs = DialogService::instance();
    const QString md = ed_md->text().trimmed();
    const QString dal = ed_dal->text().trimmed();
    // Both accounts must be in the chart; the placeholder "000.0000" only when the chart has it.
    auto known = [this](const QString& a) { return !a.isEmpty() && accountExists && accountExists(a); };
    // Checks run in order: code, then debit, then credit. The first failure shows its message,
    // focuses its control and keeps the dialog open with row_ untouched. Without the accountExists
    // callback, known() refuses every account.
    if (cb_polozka->currentIndex() < 0) {
        dialogs.showMessage(QStringLiteral("Položka TYP položky musí být vyplněna ! "));
        cb_polozka->setFocus();
        return;
    }
    if (!known(md)) {
        dialogs.showMessage(QStringLiteral("Položka Účet MD musí být vyplněna a účet musí existovat v osnově ! "));
        ed_md->setFocus();
        return;
    }
    if (!known(dal)) {
        dialogs.showMessage(QStringLiteral("Položka Účet DAL musí být vyplněna ! "));
        ed_dal->setFocus();
        return;
    }
    row_.polozka = cb_polozka->currentData().toString();
    row_.md = md;
    row_.dal = dal;
    // A box the account does not allow is off, whatever it showed before.
    row_.varMd = chb_var_md->isEnabled() && chb_var_md->isChecked();
    row_.varDal = chb_var_dal->isEnabled() && chb_var_dal->isChecked();
    accept();
}
