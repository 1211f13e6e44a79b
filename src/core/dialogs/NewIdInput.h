#pragma once

#include <QChar>
#include <QString>

// The rules of the new-ID dialog: IDs are typed in upper case and may not be empty.
class NewIdInput {
public:
    static QChar filterKey(QChar c) {
        return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
    }
    static bool accepts(const QString& id) { return !id.isEmpty(); }
};
