/*
 * Finds the caption that names a field in messages. It takes the accessible name first, then a
 * label of the same window whose buddy the field is, then a label directly left of it in a grid of
 * its parent's layout, else the object name. Label texts lose their mnemonic ampersands and any
 * closing colons.
 */
#include "platform/ui/FieldCaption.h"

#include <QGridLayout>
#include <QLabel>

namespace {

QString plainCaption(QString text) {
    // "&&" is parked as \x01 so that removing single "&" keeps a literal ampersand: "Č&íslo &&
    // rok:" becomes "Číslo & rok".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    text = text.simplified();
    while (text.endsWith(u':')) text.chop(1);
    return text.trimmed();
}

// The label in the cell before the field in a grid of its parent (searched through nested
// layouts).
const QLabel* labelBefore(const QLayout* layout, const QWidget* field) {
    if (!layout) return nullptr;
    if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
        const int index = grid->indexOf(field);
        if (index >= 0) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            // A grid holding the field decides the answer: a missing cell or a non-label there
            // returns null without searching further.
            const QLayoutItem* before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
            return before ? qobject_cast<const QLabel*>(before->widget()) : nullptr;
        }
    }
    for (int i = 0; i < layout->count(); ++i)
        if (const QLabel* l = labelBefore(layout->itemAt(i)->layout(), field)) return l;
    return nullptr;
}

}  // namespace

QString FieldCaption::of(const QWidget* field) {
    if (!field->accessibleName().isEmpty()) return field->accessibleName();
    const QWidget* window = field->window();
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == field) return plainCaption(l->text());
    if (const QWidget* parent = field->parentWidget())
        if (const QLabel* l = labelBefore(parent->layout(), field)) return plainCaption(l->text());
    return field->objectName();
}
