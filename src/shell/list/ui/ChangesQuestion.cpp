/*
 * Watches an editing dialog for Esc and for user close requests, and asks the drop-changes
 * question only when something changed. fieldState takes a snapshot of the text each edit widget
 * shows. remember keeps that snapshot as the unchanged state, and hasChanges compares a fresh
 * snapshot against it and also asks the held callback. Until remember has run, the remembered
 * state is empty, so any window with fields counts as changed.
 */
#include "shell/list/ui/ChangesQuestion.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/dialogs/DialogService.h"
#include "shell/list/RecordWindowLogic.h"

ChangesQuestion::ChangesQuestion(QDialog& window, const QWidget& fields, DialogService& dialogs)
    : QObject(&window), window_(window), fields_(fields), dialogs_(dialogs) {
    // The filter sits on the dialog itself, so eventFilter sees only events delivered to the
    // window, including keys that no field took.
    window.installEventFilter(this);
}

ChangesQuestion::FieldState ChangesQuestion::fieldState() const {
    FieldState state;
    // Every descendant of fields_ is visited, so fields on tab pages and in group boxes count too.
    for (const QWidget* w : fields_.findChildren<QWidget*>()) {
        // A window opened over this one (a line's dialog) holds its own changes.
        if (w->window() != fields_.window()) continue;
        // Checkable buttons are stored as "0" or "1". Plain buttons, labels and other widgets are
        // skipped, so they never count as changes.
        if (const auto* e = qobject_cast<const QLineEdit*>(w))
            state.insert(w, e->text());
        else if (const auto* p = qobject_cast<const QPlainTextEdit*>(w))
            state.insert(w, p->toPlainText());
        else if (const auto* t = qobject_cast<const QTextEdit*>(w))
            state.insert(w, t->toPlainText());
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            state.insert(w, c->currentText());
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
            state.insert(w, QString::number(b->isChecked()));
        else if (const auto* n = qobject_cast<const QAbstractSpinBox*>(w))
            state.insert(w, n->text());
    }
    return state;
}

void ChangesQuestion::remember() { remembered_ = fieldState(); }

bool ChangesQuestion::hasChanges() const {
    // Keys are widget pointers, so a field created or destroyed after remember() also makes the
    // two states differ.
    return fieldState() != remembered_ || (held_ && held_());
}

bool ChangesQuestion::mayDrop() const {
    // The question is asked with No as its default button.
    return !hasChanges() || dialogs_.ask(RecordWindowLogic::dropChangesText(), DialogButton::No);
}

bool ChangesQuestion::closeAsked() {
    if (!mayDrop()) return false;
    window_.reject();
    return true;
}

bool ChangesQuestion::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    if (event->type() == QEvent::KeyPress) {
        // Esc that reaches the window as a key (no field took it).
        auto* key = static_cast<QKeyEvent*>(event);
        // Esc with a modifier, or any other key, is left to the window as usual.
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        key->accept();
        closeAsked();
        return true;
    }
    // Only spontaneous closes, which come from the window system, are asked about; ignoring the
    // event keeps the window open.
    if (event->type() == QEvent::Close && event->spontaneous() && !mayDrop()) {
        event->ignore();
        return true;
    }
    return false;
}
