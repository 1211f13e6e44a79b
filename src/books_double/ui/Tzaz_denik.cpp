/*
 * Runs the record window for one journal row. The constructor builds the form through
 * TZaznamPolozky's field helpers, puts a name label beside each of the MD and DAL account edits,
 * hides the AIC and job fields, and binds F2 to the account and job picks. Leaving an account
 * edit, opening the window and saving all normalise the accounts and refresh their name labels
 * from rules_. Saving is refused while readOnly_ is set and otherwise runs rules_.check before the
 * base save.
 */
#include "books_double/ui/Tzaz_denik.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "books_double/LedgerRules.h"
#include "core/startup/ProgramState.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/Calculator.h"
#include "shell/mainwindow/ui/ModuleOpener.h"
#include "shell/mainwindow/ui/TFmain.h"

namespace {

// The account edit with the label of its name beside it, in one row of the form.
QLabel* nameBeside(QFormLayout* form, QWidget* parent) {
    // Must be called right after the edit's row is added, since the field of the form's last row
    // is taken. With no widget there, the returned label is in no layout.
    const int row = form->rowCount() - 1;
    QLayoutItem* item = form->itemAt(row, QFormLayout::FieldRole);
    QWidget* edit = item ? item->widget() : nullptr;
    auto* label = new QLabel(parent);
    if (!edit) return label;
    form->removeWidget(edit);
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    edit->setParent(box);
    h->addWidget(edit);
    h->addWidget(label, 1);
    // The edit and the label share one row in a box that replaces the edit as the row's field; the
    // label takes all the spare width.
    form->setWidget(row, QFormLayout::FieldRole, box);
    return label;
}

}  // namespace

Tzaz_denik::Tzaz_denik(db::Database& firm, QWidget* parent)
    : TZaznamPolozky(parent), rules_(firm) {
    setObjectName(QStringLiteral("zaz_denik"));
    setWindowTitle(QStringLiteral("Záznam DENÍK"));
    // The default picks go through the program window and give an empty text when there is none,
    // so F2 then does nothing.
    pickAccount = [] {
        return ModuleOpener::program() ? ModuleOpener::program()->VyberUcet(QString()) : QString();
    };
    pickJob = [] {
        return ModuleOpener::program() ? ModuleOpener::program()->VyberZakazku() : QString();
    };
    auto* form = new QFormLayout(body());
    addDate(form, QStringLiteral("Datum"), QStringLiteral("DATUM"));
    addEdit(form, QStringLiteral("Částka"), QStringLiteral("CASTKA"));
    addEdit(form, QStringLiteral("Popis"), QStringLiteral("POPIS"), 120);
    addEdit(form, QStringLiteral("Číslo dokladu"), QStringLiteral("CISLO_DOKLADU"), 30);
    addEdit(form, QStringLiteral("MD"), QStringLiteral("UCET_MD"), 8);
    mdName_ = nameBeside(form, this);
    addEdit(form, QStringLiteral("DAL"), QStringLiteral("UCET_DAL"), 8);
    dalName_ = nameBeside(form, this);
    addEdit(form, QStringLiteral("Symbol (primární doklad)"), QStringLiteral("SYMBOL"), 30);
    addEdit(form, QStringLiteral("Středisko účtování"), QStringLiteral("STRED"), 8);
    addEdit(form, QStringLiteral("a jeho STRED"), QStringLiteral("DSTRED"), 8);
    addEdit(form, QStringLiteral("AIC"), QStringLiteral("AIC"));
    addEdit(form, QStringLiteral("Zakázka"), QStringLiteral("ZAKAZKA"), 22, upperKey);
    // AIC and the job are hidden together with their form labels; AIC is also read-only, and
    // setAllReadOnly leaves it out, so it stays that way.
    for (const char* hidden : {"AIC", "ZAKAZKA"}) {
        QWidget* w = control(QString::fromLatin1(hidden));
        if (QWidget* label = form->labelForField(w)) label->hide();
        w->hide();
    }
    setFieldReadOnly(QStringLiteral("AIC"), true);
    for (const QString& field : {QStringLiteral("UCET_MD"), QStringLiteral("UCET_DAL")}) {
        connect(edit(field), &QLineEdit::editingFinished, this, [this, field] { accountExit(field); });
        onF2(field, [this, field] {
            QLineEdit* e = edit(field);
            // A read-only account edit ignores F2, so a row that is only shown cannot be changed
            // through the pick.
            if (!e || e->isReadOnly() || !pickAccount) return;
            const QString picked = pickAccount();
            if (picked.isEmpty()) return;
            e->setText(picked);
            accountExit(field);
        });
    }
    Calculator::attach(edit(QStringLiteral("CASTKA")), 4);
    onF2(QStringLiteral("ZAKAZKA"), [this] {
        QLineEdit* e = edit(QStringLiteral("ZAKAZKA"));
        if (e->isReadOnly() || !pickJob) return;
        const QString picked = pickJob();
        if (!picked.isEmpty()) e->setText(picked);
    });
    helpTopic(QStringLiteral("ZAKAZKA"), QStringLiteral("MM Jak na zakázkovou evidenci"));
}

QLabel* Tzaz_denik::accountName(const QString& field) const {
    return field == QStringLiteral("UCET_MD") ? mdName_ : dalName_;
}

void Tzaz_denik::setAllReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    for (const char* f : {"DATUM", "CASTKA", "POPIS", "CISLO_DOKLADU", "UCET_MD", "UCET_DAL",
                          "SYMBOL", "STRED", "DSTRED", "ZAKAZKA"})
        setFieldReadOnly(QString::fromLatin1(f), readOnly);
}

// Read-only edits are skipped, so a row that is only shown keeps its texts as stored.
void Tzaz_denik::accountExit(const QString& field) {
    QLineEdit* e = edit(field);
    if (!e || e->isReadOnly()) return;
    const QString account = LedgerRules::normaliseAccount(e->text().trimmed());
    // The text is written back only when normalisation changed it.
    if (account != e->text()) e->setText(account);
    accountName(field)->setText(rules_.accountLabel(account));
}

void Tzaz_denik::FormShow() {
    TZaznamPolozky::FormShow();
    // The labels are filled here from the loaded values, since accountExit runs only when an edit
    // is left.
    for (const QString& field : {QStringLiteral("UCET_MD"), QStringLiteral("UCET_DAL")})
        accountName(field)->setText(rules_.accountLabel(value(field).trimmed()));
    if (QWidget* d = control(QStringLiteral("DATUM"))) d->setFocus();
}

void Tzaz_denik::bt_okClick() {
    if (readOnly_) {  // shown only: nothing to save
        reject();
        return;
    }
    // The accounts are normalised first, so the check sees what will be saved even when focus
    // never left an edit.
    for (const QString& field : {QStringLiteral("UCET_MD"), QStringLiteral("UCET_DAL")}) accountExit(field);
    const auto fault = rules_.check({value(QStringLiteral("DATUM")), value(QStringLiteral("CISLO_DOKLADU")),
                                     value(QStringLiteral("UCET_MD")).trimmed(),
                                     value(QStringLiteral("UCET_DAL")).trimmed(),
                                     value(QStringLiteral("STRED"))});
    if (fault) {
        DialogService::instance().warning(fault->message);
        // A fault in the cost centre puts the program's current cost centre back into the field
        // before focus moves there.
        if (fault->field == QStringLiteral("STRED"))
            setValue(QStringLiteral("STRED"), Akt_program.stred);
        if (QWidget* w = control(fault->field)) w->setFocus();
        return;
    }
    // The base save runs only when the check finds no fault.
    TZaznamPolozky::bt_okClick();
}
