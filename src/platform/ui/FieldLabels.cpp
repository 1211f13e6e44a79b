/*
 * Gives the labels that caption controls the name nameFor builds from the control's object name.
 * captionedControls gathers candidate pairs in this order: buddies, form rows, grid neighbours and
 * box neighbours. The list may hold duplicates, nulls and pairs whose left item is no label;
 * nameAll filters them. The first pair that names a label wins, and a name already held by any
 * label is never given again.
 */
#include "platform/ui/FieldLabels.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QSet>

#include <utility>
#include <vector>

namespace {

QWidget* widgetOf(QLayoutItem* item) { return item ? item->widget() : nullptr; }

// The label and the control it captions, as the window's layouts place them.
std::vector<std::pair<QLabel*, QWidget*>> captionedControls(QWidget& window) {
    std::vector<std::pair<QLabel*, QWidget*>> pairs;
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->buddy()) pairs.emplace_back(label, label->buddy());
    for (QLayout* layout : window.findChildren<QLayout*>()) {
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            for (int row = 0; row < form->rowCount(); ++row)
                pairs.emplace_back(qobject_cast<QLabel*>(widgetOf(form->itemAt(row, QFormLayout::LabelRole))),
                                   widgetOf(form->itemAt(row, QFormLayout::FieldRole)));
        } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            for (int i = 0; i < grid->count(); ++i) {
                int row = 0, column = 0, rows = 0, columns = 0;
                grid->getItemPosition(i, &row, &column, &rows, &columns);
                // The right neighbour is the cell just past the item's span: a label spanning
                // columns 0 and 1 pairs with column 2. Past the last column itemAtPosition gives
                // null.
                pairs.emplace_back(qobject_cast<QLabel*>(widgetOf(grid->itemAt(i))),
                                   widgetOf(grid->itemAtPosition(row, column + columns)));
            }
        } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
            // Each item is paired with the next one in the box, label or not; nameAll drops the
            // pairs that do not fit.
            for (int i = 0; i + 1 < box->count(); ++i)
                pairs.emplace_back(qobject_cast<QLabel*>(widgetOf(box->itemAt(i))),
                                   widgetOf(box->itemAt(i + 1)));
        }
    }
    return pairs;
}

}  // namespace

void FieldLabels::nameAll(QWidget& window) {
    QSet<QString> taken;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (!label->objectName().isEmpty()) taken.insert(label->objectName());
    for (const auto& [label, control] : captionedControls(window)) {
        // Skips null sides (empty cells, non-label items) and labels that caption another label.
        if (!label || !control || qobject_cast<QLabel*>(control)) continue;
        // A label that already has a name keeps it, and a control without a name gives none.
        if (!label->objectName().isEmpty() || control->objectName().isEmpty()) continue;
        const QString name = nameFor(control->objectName());
        // When two controls lead to one name, only the first label gets it.
        if (taken.contains(name)) continue;
        label->setObjectName(name);
        taken.insert(name);
    }
}
