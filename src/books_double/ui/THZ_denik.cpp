/*
 * Collects a bulk change for journal rows. Each of date, debit account, credit account, centre and
 * job has a check box that enables its field. bt_okClick refuses a ticked date change without a
 * valid date, unticks any account change it will not allow, and then accepts. change() turns the
 * still-ticked fields into a JournalBulkChange. ask() runs the dialog through the replaceable
 * showDialog() and returns the change only when that reports OK.
 */
#include "books_double/ui/THZ_denik.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "books_double/JournalRecordRules.h"
#include "books_double/LedgerRules.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/DateEdit.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

THZ_denik::THZ_denik(db::Database& firm, QWidget* parent) : QDialog(parent), firm_(firm) {
    setObjectName(QStringLiteral("THZ_denik"));
    setWindowTitle(QStringLiteral("Hromadné změny v DENIK"));
    // Default F2 pick: the program's account chooser with no prefix, or an empty string when there
    // is no program, which leaves the edit unchanged.
    pickAccount = [] {
        return ModuleOpener::program() ? ModuleOpener::program()->VyberUcet(QString()) : QString();
    };
    auto* form = new QFormLayout(this);
    // Each field starts disabled and follows its box through toggled, so unticking a box locks its
    // field again. beside, when given, is the name label placed to the right of the field.
    const auto pair = [&](QCheckBox*& box, const QString& caption, QWidget* field, QLabel* beside = nullptr) {
        box = new QCheckBox(caption, this);
        field->setEnabled(false);
        connect(box, &QCheckBox::toggled, field, &QWidget::setEnabled);
        if (!beside) {
            form->addRow(box, field);
            return;
        }
        auto* row = new QHBoxLayout;
        row->addWidget(field);
        row->addWidget(beside, 1);
        form->addRow(box, row);
    };
    Datum = new DateEdit(this);
    str2 = new QLineEdit(this);
    Str3 = new QLineEdit(this);
    Str4 = new QLineEdit(this);
    str5 = new QLineEdit(this);
    lb_md = new QLabel(this);
    lb_dal = new QLabel(this);
    str2->setMaxLength(8);
    Str3->setMaxLength(8);
    Str4->setMaxLength(8);
    str5->setMaxLength(22);
    pair(chb_datum, QStringLiteral("Změna Datumu"), Datum);
    pair(chb_md, QStringLiteral("Změna ÚČET MD"), str2, lb_md);
    pair(chb_dal, QStringLiteral("Změna ÚČET DAL"), Str3, lb_dal);
    pair(chb_stred, QStringLiteral("Změna STŘED"), Str4);
    pair(chb_zakazka, QStringLiteral("Změna ZAKÁZKA"), str5);
    for (QLineEdit* account : {str2, Str3}) {
        // textEdited fires only for user edits, so the upper-casing setText does not trigger this
        // handler again.
        connect(account, &QLineEdit::textEdited, account, [account](const QString& t) {
            if (t != t.toUpper()) account->setText(t.toUpper());
        });
        connect(account, &QLineEdit::editingFinished, this, [this, account] { accountExit(account); });
        // A widget shortcut on each account edit, so F2 fills the edit that has focus and names it
        // in its own label.
        auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), account, nullptr, nullptr, Qt::WidgetShortcut);
        connect(f2, &QShortcut::activated, this, [this, account] {
            if (!pickAccount) return;
            const QString picked = pickAccount();
            if (picked.isEmpty()) return;
            account->setText(picked);
            accountExit(account);
        });
    }
    auto* warning = new QLabel(QStringLiteral("!!! NELZE ZMĚNIT řádky mající jako účet 000.0000, ať "
                                              "již v pův. záznamu nebo jako požadavek !!!"),
                               this);
    warning->setWordWrap(true);
    form->addRow(warning);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("bt_ok"));
    ok->setDefault(true);
    auto* storno = new QPushButton(QStringLiteral("Storno"), this);
    storno->setObjectName(QStringLiteral("bt_storno"));
    connect(ok, &QPushButton::clicked, this, &THZ_denik::bt_okClick);
    connect(storno, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(storno);
    form->addRow(buttons);
}

void THZ_denik::accountExit(QLineEdit* edit) {
    const QString account = LedgerRules::normaliseAccount(edit->text().trimmed());
    if (account != edit->text()) edit->setText(account);
    (edit == str2 ? lb_md : lb_dal)->setText(JournalRecordRules(firm_).accountLabel(account));
}

QString THZ_denik::dateRefusal() {
    return QStringLiteral("Změna Datumu: datum není vyplněno nebo není platné - zadejte platné "
                          "datum, nebo změnu data zrušte. Nic nebylo změněno.");
}

void THZ_denik::bt_okClick() {
    DialogService& dialogs = DialogService::instance();
    // A ticked date change without a date is refused whole: the other changes do not run
    // without it either, and the dialog stays open.
    if (chb_datum->isChecked() && !Datum->date().isValid()) {
        dialogs.warning(dateRefusal());
        Datum->setFocus();
        return;
    }
    const auto checkAccount = [&](QCheckBox* box, QLineEdit* edit, QLabel* label, const QString& side) {
        if (!box->isChecked()) return;
        // accountExit runs first, so the label checked below shows the name of the normalised
        // account rather than a stale one.
        accountExit(edit);
        const QString account = edit->text().trimmed();
        const QString name = label->text().trimmed();
        // Refused cases: an empty account, the placeholder from LedgerRules::missingAccount(), an
        // account with no name or with the "Nenalezeno..." label, or one outside the account mask.
        // The box is unticked and OK still goes on.
        if (account.isEmpty() || account == LedgerRules::missingAccount() || name.isEmpty() ||
            name == QStringLiteral("Nenalezeno...") || !LedgerRules::fitsAccountMask(account)) {
            dialogs.warning(QStringLiteral("Tuto změnu u účtu %1 nelze připustit - proběhne "
                                           "deaktivace požadavku").arg(side));
            box->setChecked(false);
            return;
        }
        // An allowed change only shows this reminder; nothing is written to the database here.
        dialogs.showMessage(QStringLiteral("Změna UCET_%1 bude provedena POUZE u těch záznamů, kde "
                                           "není původní účet 000.000").arg(side));
    };
    checkAccount(chb_md, str2, lb_md, QStringLiteral("MD"));
    checkAccount(chb_dal, Str3, lb_dal, QStringLiteral("DAL"));
    // Reached even when both account checks unticked their boxes; change() then holds only what is
    // still ticked.
    accept();
}

JournalBulkChange THZ_denik::change() const {
    JournalBulkChange c;
    // Repeats the validity test of bt_okClick, so change() never carries an invalid date.
    if (chb_datum->isChecked() && Datum->date().isValid()) c.datum = Datum->date();
    if (chb_md->isChecked()) c.ucetMd = str2->text().trimmed();
    if (chb_dal->isChecked()) c.ucetDal = Str3->text().trimmed();
    if (chb_stred->isChecked()) c.stred = Str4->text().trimmed();
    // Only the job is upper-cased here; the account edits are upper-cased while the user types.
    if (chb_zakazka->isChecked()) c.zakazka = str5->text().trimmed().toUpper();
    return c;
}

std::function<bool(THZ_denik&)>& THZ_denik::showDialog() {
    // A static function object: replacing it through the returned reference changes how every
    // later ask() shows the dialog.
    static std::function<bool(THZ_denik&)> show = [](THZ_denik& d) {
        return d.exec() == QDialog::Accepted;
    };
    return show;
}

std::optional<JournalBulkChange> THZ_denik::ask(db::Database& firm, QWidget* parent) {
    THZ_denik dialog(firm, parent);
    // The dialog lives on the stack, so change() is read before it is destroyed. A false from
    // showDialog gives nullopt.
    if (!showDialog()(dialog)) return std::nullopt;
    return dialog.change();
}
