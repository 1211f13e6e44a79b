/*
 * Walks a statement once, copying it into sql while turning each :NAME outside quotes and comments
 * into '?' and collecting the upper-cased names in order.
 */
#include "platform/db/SqlParams.h"

namespace db {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

}  // namespace

SqlParams SqlParams::parse(const QString& text) {
    SqlParams out;
    out.sql.reserve(text.size());
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // Quoted text; a doubled quote stays inside.
            int j = i + 1;
            // An unclosed quote runs to the end of the text: j reaches n, and mid copies what
            // remains.
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.sql += text.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            int j = text.indexOf(u'\n', i);
            if (j < 0) j = n;
            out.sql += text.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            // An unclosed block comment takes the rest of the text.
            int j = text.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += text.mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && isNameStart(text[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(text[j])) ++j;
            out.names << text.mid(i + 1, j - i - 1).toUpper();
            out.sql += u'?';
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

}  // namespace db
