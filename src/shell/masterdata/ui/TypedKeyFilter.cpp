/*
 * Rebuilds each typed text character by character through the filter, dropping null results.
 */
#include "shell/masterdata/ui/TypedKeyFilter.h"

#include <QLineEdit>

#include <algorithm>

void filterTypedKeys(QLineEdit* edit, std::function<QChar(QChar)> filter) {
    if (!edit || !filter) return;
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, filter](const QString& typed) {
        QString out;
        for (QChar c : typed)
            if (const QChar k = filter(c); !k.isNull()) out += k;
        // Unchanged text leaves the edit alone; otherwise the cursor is clamped to the new length.
        if (out == typed) return;
        const int cursor = std::min<int>(edit->cursorPosition(), out.size());
        edit->setText(out);
        edit->setCursorPosition(cursor);
    });
}
