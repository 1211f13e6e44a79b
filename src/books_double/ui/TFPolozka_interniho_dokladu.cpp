/*
 * Builds a modal editor for one line of an internal document. setLine copies an InternalLine into
 * the edits and lets ChangesQuestion note the loaded state. bt_okClick, from the button or F10,
 * writes the trimmed and normalised texts back into that copy, which line() returns, and then
 * accepts. The two account edits and the "Zakázka" edit are watched by eventFilter for F2, which
 * opens a picker through ModuleOpener. Leaving an account edit runs accountExit, which checks the
 * account format and refreshes the names beside both accounts through the optional accountName
 * callback.
 */
#include "books_double/ui/TFPolozka_interniho_dokladu.h"

#include "shell/help/ui/HelpTopics.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "books_double/LedgerRoutines.h"
#include "books_double/LedgerRules.h"
#include "core/text/Strings.h"
#include "platform/dialogs/DialogService.h"
#include "platform/ui/NumberInput.h"
#include "shell/list/ui/ChangesQuestion.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

TFPolozka_interniho_dokladu::TFPolozka_interniho_dokladu(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFPolozka_interniho_dokladu"));
    setWindowTitle(QStringLiteral("Položka interního dokladu"));
    auto* all = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    all->addLayout(form);
    // Creates a named edit and caps its length only when max is above zero. With a widget beside
    // it, the edit and that widget share one form row, and the widget takes all the stretch.
    auto edit = [&](const QString& label, const char* name, int max, QWidget* beside = nullptr) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (max > 0) e->setMaxLength(max);
        // Only the two account edits pass a label beside them. With max 8, the minimum width is
        // the advance of eleven '0' characters.
        if (beside) {
            // A long account name beside the field never squeezes the account itself.
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(max + 3, u'0')));
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(beside, 1);
            form->addRow(label, row);
        } else {
            form->addRow(label, e);
        }
        return e;
    };
    lab_md = new QLabel(this);
    lab_dal = new QLabel(this);
    // No length cap and always read-only: setLine fills it, but bt_okClick never reads it back, so
    // line_ keeps the order it was given.
    ed_poradi = edit(QStringLiteral("Pořadí"), "PORADI", 0);
    ed_poradi->setReadOnly(true);
    ed_popis = edit(QStringLiteral("Popis"), "POPIS", 120);
    ed_md = edit(QStringLiteral("Účet MD"), "UCET_MD", 8, lab_md);
    ed_dal = edit(QStringLiteral("Účet DAL"), "UCET_DAL", 8, lab_dal);
    // No length cap here; whether the text is a number is checked only at OK, by
    // NumberInput::refuse.
    ed_castka = edit(QStringLiteral("Částka"), "CASTKA", 0);
    ed_symbol = edit(QStringLiteral("SYMBOL"), "SYMBOL", 30);
    ed_symbol2 = edit(QStringLiteral("SYMBOL2"), "SYMBOL2", 30);
    ed_zakazka = edit(QStringLiteral("Zakázka"), "ZAKAZKA", 22);
    ed_stred = edit(QStringLiteral("Středisko"), "STRED2", 8);
    form->addRow(QString(), new QLabel(QStringLiteral(
                                "Pokud nebude uvedeno středisko\r\nuplatní se DOKLADOVÉ."),
                                       this));
    // Upper-cases typed text in place. The early return skips setText when nothing would change,
    // and the cursor is put back because setText moves it to the end. setText does not emit
    // textEdited, so this does not call itself again.
    connect(ed_zakazka, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t == t.toUpper()) return;
        const int at = ed_zakazka->cursorPosition();
        ed_zakazka->setText(t.toUpper());
        ed_zakazka->setCursorPosition(at);
    });
    // editingFinished fires when focus leaves the edit or Enter is pressed. The event filter adds
    // F2 picking to the same two edits.
    for (QLineEdit* e : {ed_md, ed_dal}) {
        connect(e, &QLineEdit::editingFinished, this, [this, e] { accountExit(e); });
        e->installEventFilter(this);
    }
    ed_zakazka->installEventFilter(this);
    HelpTopics::attach(ed_zakazka, QStringLiteral("MM Jak na zakázkovou evidenci"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bt_ok = new QPushButton(QStringLiteral("OK (F10)"), this);
    bt_ok->setObjectName(QStringLiteral("bt_ok"));
    bt_zavrit = new QPushButton(QStringLiteral("Zavřít"), this);
    bt_zavrit->setObjectName(QStringLiteral("bt_zavrit"));
    bt_zavrit->setAutoDefault(false);
    buttons->addWidget(bt_ok);
    buttons->addWidget(bt_zavrit);
    all->addLayout(buttons);
    connect(bt_ok, &QPushButton::clicked, this, &TFPolozka_interniho_dokladu::bt_okClick);
    // "Zavřít" goes to ChangesQuestion::closeAsked instead of straight to reject, so closing
    // passes through its question.
    question_ = new ChangesQuestion(*this, *this, DialogService::instance());
    connect(bt_zavrit, &QPushButton::clicked, question_, &ChangesQuestion::closeAsked);
    // F10 is a window-wide action that calls bt_okClick directly, so it works from any edit in the
    // dialog.
    auto* f10 = new QAction(this);
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    connect(f10, &QAction::triggered, this, &TFPolozka_interniho_dokladu::bt_okClick);
    addAction(f10);
}

// The whole line is kept, and bt_okClick overwrites only the members that have an edit. Every
// other member, including poradi, comes back from line() unchanged.
void TFPolozka_interniho_dokladu::setLine(const InternalLine& line, bool readOnly) {
    line_ = line;
    ed_poradi->setText(QString::number(line.poradi));
    ed_popis->setText(line.popis);
    ed_md->setText(line.md);
    ed_dal->setText(line.dal);
    // The amount is blank only for an empty line: a zero amount with both accounts empty. A zero
    // amount on a line that has an account shows as castka.toString(2).
    ed_castka->setText(line.castka.isZero() && line.md.isEmpty() && line.dal.isEmpty()
                           ? QString()
                           : line.castka.toString(2));
    ed_symbol->setText(line.symbol);
    ed_symbol2->setText(line.symbol2);
    ed_zakazka->setText(line.zakazka);
    ed_stred->setText(line.stred2);
    // All edits but "Pořadí" follow readOnly, and bt_ok is disabled with them.
    for (QLineEdit* e : {ed_popis, ed_md, ed_dal, ed_castka, ed_symbol, ed_symbol2, ed_zakazka,
                         ed_stred})
        e->setReadOnly(readOnly);
    bt_ok->setEnabled(!readOnly);
    showNames();
    ed_popis->setFocus();
    // Comes after every edit has been filled, so the state ChangesQuestion keeps is the one just
    // loaded.
    question_->remember();
}

void TFPolozka_interniho_dokladu::showNames() {
    // Without the callback, the labels keep whatever text they had.
    if (!accountName) return;
    lab_md->setText(accountName(ed_md->text().trimmed()));
    lab_dal->setText(accountName(ed_dal->text().trimmed()));
}

// Read-only edits are left alone. An empty account skips the format check, but both names are
// still refreshed.
void TFPolozka_interniho_dokladu::accountExit(QLineEdit* edit) {
    if (edit->isReadOnly()) return;
    const QString typed = edit->text().trimmed();
    if (!typed.isEmpty()) {
        const QString normalised =
            LedgerRoutines::Kontrola_formatu_uctu(typed, DialogService::instance());
        // Compared with the untrimmed text, so surrounding spaces alone also cause the normalised
        // text to be written back.
        if (normalised != edit->text()) edit->setText(normalised);
    }
    showNames();
}

bool TFPolozka_interniho_dokladu::eventFilter(QObject* watched, QEvent* event) {
    // F2 is swallowed on every watched edit, even a read-only one or when no ModuleOpener exists;
    // all other events go on to QDialog.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        auto* e = qobject_cast<QLineEdit*>(watched);
        ModuleOpener* opener = ModuleOpener::program();
        if (e && !e->isReadOnly() && opener) {
            const QString picked =
                e == ed_zakazka ? opener->VyberZakazku() : opener->VyberUcet(QString());
            if (!picked.isEmpty()) {
                e->setText(picked.trimmed());
                // A picked account goes through the same format check and name refresh as leaving
                // the edit; a picked job is only trimmed.
                if (e != ed_zakazka) accountExit(e);
            }
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFPolozka_interniho_dokladu::bt_okClick() {
    // An amount that NumberInput refuses leaves the dialog open with nothing copied into line_.
    if (NumberInput::refuse(ed_castka, DialogService::instance())) return;
    line_.popis = ed_popis->text().trimmed();
    // Accounts are normalised here as well, so an account whose edit never lost focus is still
    // normalised.
    line_.md = LedgerRules::normaliseAccount(ed_md->text().trimmed());
    line_.dal = LedgerRules::normaliseAccount(ed_dal->text().trimmed());
    // Money is kept in hellers: the line, the footer and the journal carry one figure.
    line_.castka = RoundMoney(Decimal::parse(ed_castka->text().trimmed()).value_or(Decimal()));
    line_.symbol = ed_symbol->text().trimmed();
    line_.symbol2 = ed_symbol2->text().trimmed();
    line_.zakazka = ed_zakazka->text().trimmed();
    line_.stred2 = ed_stred->text().trimmed();
    accept();
}
