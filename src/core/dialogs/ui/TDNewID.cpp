/*
 * New-ID dialog: key presses in the edit go through NewIdInput, which turns a to z into capitals,
 * and OK accepts only a non-empty ID, rejecting otherwise. Each showing clears the input and
 * centres the dialog on the parent's window.
 */
#include "core/dialogs/ui/TDNewID.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/dialogs/NewIdInput.h"

TDNewID::TDNewID(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Změna ID v databázi"));
    auto* text = new QLabel(
        QStringLiteral("Vložte prosím nové ID v databázi\ntoto ID nesmí ještě existovat !!!"),
        this);
    auto* label = new QLabel(QStringLiteral("Nové ID: "), this);
    NewID = new QLineEdit(this);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setDefault(true);
    Storno = new QPushButton(QStringLiteral("Storno"), this);
    auto* layout = new QGridLayout(this);
    layout->addWidget(text, 0, 0, 1, 2);
    layout->addWidget(label, 1, 0);
    layout->addWidget(NewID, 1, 1);
    layout->addWidget(OK, 2, 0);
    layout->addWidget(Storno, 2, 1);
    NewID->installEventFilter(this);
    connect(OK, &QPushButton::clicked, this, [this] {
        if (NewIdInput::accepts(NewID->text()))
            accept();
        else
            reject();
    });
    connect(Storno, &QPushButton::clicked, this, &QDialog::reject);
}

void TDNewID::showEvent(QShowEvent* event) {
    NewID->clear();
    NewID->setFocus();
    // The parent window's centre minus the dialog's own centre gives the top-left corner that
    // centres the dialog on it.
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

bool TDNewID::eventFilter(QObject* watched, QEvent* event) {
    if (watched != NewID || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    // Only single-character key text is filtered; a lower-case letter is inserted as its capital
    // and the key consumed, so no a to z reaches the edit.
    if (typed.size() != 1) return false;
    const QChar c = NewIdInput::filterKey(typed[0]);
    if (c == typed[0]) return false;
    NewID->insert(QString(c));
    return true;
}
