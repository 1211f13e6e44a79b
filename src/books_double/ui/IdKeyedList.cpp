/*
 * Gets a new row ID from the test hook when set, otherwise from a modal dialog limited to 8
 * characters.
 */
#include "books_double/ui/IdKeyedList.h"

#include <QLineEdit>

#include "core/dialogs/ui/TDNewID.h"

QString IdKeyedList::newIdFromUser() {
    if (askNewId) return askNewId();
    TDNewID dialog(this);
    dialog.NewID->setMaxLength(8);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.NewID->text();
}

