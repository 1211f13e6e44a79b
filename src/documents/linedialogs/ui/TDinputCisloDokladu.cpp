/*
 * Asks for the kind and number of a document, preset to "VFA" and "200001". The kind field turns
 * to upper case as it is typed. The event filter on both fields opens a document pick on F2. It
 * also checks a field against the LineBulkChange rules when the focus moves from it to the other
 * field. A failed check shows a message and puts the focus back, but OK can still be pressed.
 */
#include "documents/linedialogs/ui/TDinputCisloDokladu.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "documents/linedialogs/LineBulkChange.h"
#include "platform/dialogs/DialogService.h"
#include "shell/mainwindow/ui/ModuleOpener.h"

TDinputCisloDokladu::TDinputCisloDokladu(DialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("DinputCisloDokladu"));
    setWindowTitle(QStringLiteral("Vložte číslo dokladu"));
    auto* row = new QHBoxLayout(this);
    Edit1 = new QLineEdit(QStringLiteral("VFA"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(3);
    // textEdited fires only on user input, so the setText here does not call this handler again.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) Edit1->setText(t.toUpper());
    });
    Edit2 = new QLineEdit(QStringLiteral("200001"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(10);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(Edit1);
    row->addWidget(new QLabel(QStringLiteral("-"), this));
    row->addWidget(Edit2);
    row->addWidget(ok);
    // Both fields' events go through this dialog's eventFilter.
    for (QLineEdit* e : {Edit1, Edit2}) e->installEventFilter(this);
}

QString TDinputCisloDokladu::kind() const { return Edit1->text().trimmed().toUpper(); }
QString TDinputCisloDokladu::number() const { return Edit2->text().trimmed(); }

bool TDinputCisloDokladu::Edit1Exit() {
    if (LineBulkChange::kindAccepted(kind())) return true;
    dialogs_.showMessage(QStringLiteral("Tento typ dokladu není správný"));
    Edit1->setFocus();
    return false;
}

bool TDinputCisloDokladu::Edit2Exit() {
    if (LineBulkChange::numberLengthAccepted(number())) return true;
    dialogs_.showMessage(QStringLiteral("Délka čísla dokladu není správná"));
    Edit2->setFocus();
    return false;
}

void TDinputCisloDokladu::pickDocument() {
    ModuleOpener* opener = ModuleOpener::program();
    // A document can be picked only for a kind the take-over accepts. Otherwise F2 does nothing,
    // though it is still consumed.
    if (!opener || !LineBulkChange::kindAccepted(kind())) return;
    QString description;
    // The picked document's description is filled in here and not used further.
    const QString picked = opener->VyberDoklad(kind(), description);
    if (!picked.isEmpty()) Edit2->setText(picked);
    // Brings the dialog back to the front after the pick window.
    raise();
}

bool TDinputCisloDokladu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        pickDocument();
        // Returning true keeps F2 from reaching the field.
        return true;
    }
    // The isVisible test keeps a focus loss while the dialog is hidden or closing from being
    // checked.
    if (event->type() == QEvent::FocusOut && isVisible()) {
        // Only a move to the other field is checked; the button stays reachable.
        if (watched == Edit1 && Edit2->hasFocus()) Edit1Exit();
        if (watched == Edit2 && Edit1->hasFocus()) Edit2Exit();
    }
    // The event is passed on, so the field still handles its own key presses and focus loss.
    return QDialog::eventFilter(watched, event);
}
