/*
 * Turns a name taken from data into one file-name component, either lossily with "_" in place of
 * each unsafe character or reversibly with "%XX" escapes. Both ways use the same unsafe-character
 * test.
 */
#include "core/files/SafeFileName.h"

bool SafeFileName::isUnsafe(QChar c, bool first) {
    return c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
           c == u'<' || c == u'>' || c == u'|' || c.unicode() < 32 || c.unicode() == 127 ||
           (first && c == u'.');
}

QString SafeFileName::replaced(const QString& name) {
    // Trimming comes first, so a dot that follows leading blanks is still caught: " .x" gives
    // "_x".
    QString out = name.trimmed();
    for (qsizetype i = 0; i < out.size(); ++i)
        if (isUnsafe(out[i], i == 0)) out[i] = u'_';
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QString SafeFileName::escaped(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("%");
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == u'%' || isUnsafe(c, i == 0))
            out += u'%' + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            out += c;
    }
    return out;
}
