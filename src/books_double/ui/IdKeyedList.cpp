#include "books_double/ui/IdKeyedList.h"

#include <QLineEdit>

#include "core/dialogs/ui/TDNewID.h"
#include "shell/list/ListModel.h"

QString IdKeyedList::newIdFromUser() {
    if (askNewId) return askNewId();
    TDNewID dialog(this);
    dialog.NewID->setMaxLength(8);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.NewID->text();
}

bool IdKeyedList::standOn(const QString& id) {
    for (int r = 0; r < logic().model().rowCount(); ++r)
        if (logic().model().value(r, QStringLiteral("ID")).trimmed() == id) {
            setCurrentRow(r);
            return true;
        }
    return false;
}
