#include "platform/ui/EntrySelection.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QShowEvent>

namespace {

// The window's showings are counted: a field that lost the focus to another window or a
// popup remembers the showing, and gets the focus back as the user left it only within it
// (a window shown anew starts over).
constexpr char kShowing[] = "entrySelectionShowing";
constexpr char kLeftInShowing[] = "entrySelectionLeftInShowing";

// A single-line field of its own (not the edit inside a spin box or a combo box, which
// select their text themselves).
QLineEdit* ownLineEdit(QObject* object) {
    auto* e = qobject_cast<QLineEdit*>(object);
    if (!e) return nullptr;
    QObject* parent = e->parent();
    if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent)) return nullptr;
    return e;
}

int showing(const QWidget* field) { return field->window()->property(kShowing).toInt(); }

bool leftForAWhile(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

void EntrySelection::apply(QObject* receiver, const QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && !event->spontaneous()) {
        if (auto* w = qobject_cast<QWidget*>(receiver); w && w->isWindow())
            w->setProperty(kShowing, w->property(kShowing).toInt() + 1);
        return;
    }
    if (type != QEvent::FocusIn && type != QEvent::FocusOut) return;
    QLineEdit* e = ownLineEdit(receiver);
    if (!e) return;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    if (type == QEvent::FocusOut) {
        e->setProperty(kLeftInShowing, leftForAWhile(reason) ? QVariant(showing(e)) : QVariant());
        return;
    }
    const QVariant left = e->property(kLeftInShowing);
    e->setProperty(kLeftInShowing, QVariant());
    if (leftForAWhile(reason) && left.isValid() && left.toInt() == showing(e)) return;
    switch (reason) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:  // the field selects its text itself
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            return;
        default:
            break;
    }
    if (e->isReadOnly() || e->isModified() || !e->inputMask().isEmpty() || e->text().isEmpty())
        return;
    e->selectAll();
}
