/*
 * Sets an edit's Base colour from the application palette for its widget: the Window colour when
 * read-only, Base when editable. Returns early when the colour already matches, so the palette is
 * not set again.
 */
#include "platform/ui/ReadOnlyLook.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The read-only state of an edit; nothing for other objects.
int readOnlyState(const QObject* object) {
    if (const auto* e = qobject_cast<const QLineEdit*>(object)) return e->isReadOnly();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(object)) return p->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(object)) return t->isReadOnly();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(object)) return s->isReadOnly();
    // -1 marks an object that is no edit, and apply ignores it.
    return -1;
}

}  // namespace

void ReadOnlyLook::apply(QObject* object) {
    const int readOnly = readOnlyState(object);
    if (readOnly < 0) return;
    // Each type matched in readOnlyState is a QWidget, so a non-negative state means the object is
    // one.
    auto* w = static_cast<QWidget*>(object);
    QPalette p = w->palette();
    const QPalette standard = QApplication::palette(w);
    const QColor base = readOnly ? standard.color(QPalette::Window) : standard.color(QPalette::Base);
    if (p.color(QPalette::Base) == base) return;
    p.setColor(QPalette::Base, base);
    w->setPalette(p);
}
