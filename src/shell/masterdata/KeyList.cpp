/*
 * Turns a list of keys into SQL text with numbered :K parameters and binds the values to those
 * same names, so the text and the binding must come from the same list or batch size. inList and
 * bind serve one whole list. batchList, batchTable and bindBatch serve a fixed batch of kBatch
 * slots that one prepared statement reuses.
 */
#include "shell/masterdata/KeyList.h"

#include <algorithm>

#include "platform/db/Query.h"

QString KeyList::inList(const char* column) const {
    if (values_.isEmpty()) return QStringLiteral("1 = 0");
    // The server takes at most 1,500 values in one IN list: longer lists are joined by OR.
    constexpr int kChunk = 1000;
    QStringList parts;
    // Parameter names run over the whole list, not per chunk: 2,300 keys give "(ID in (:K0, ...,
    // :K999) or ID in (:K1000, ..., :K1999) or ID in (:K2000, ..., :K2299))".
    for (int start = 0; start < values_.size(); start += kChunk) {
        QStringList params;
        for (int i = start; i < std::min(int(values_.size()), start + kChunk); ++i)
            params << QStringLiteral(":K%1").arg(i);
        parts << QString::fromLatin1(column) + QStringLiteral(" in (") +
                     params.join(QStringLiteral(", ")) + u')';
    }
    return u'(' + parts.join(QStringLiteral(" or ")) + u')';
}

void KeyList::bind(db::Query& q) const {
    for (int i = 0; i < values_.size(); ++i)
        q.setParam(QStringLiteral("K%1").arg(i), values_[i].trimmed());
}

// A list of kBatch empty strings only lends its size, so the text is "(column in (:K0, ...,
// :K24))", outer parentheses included.
QString KeyList::batchList(const char* column) { return KeyList(QStringList(kBatch)).inList(column); }

QString KeyList::batchTable(const char* alias, int length) {
    QStringList rows;
    for (qsizetype i = 0; i < kBatch; ++i)
        rows << QStringLiteral("select cast(:K%1 as varchar(%2)) K from RDB$DATABASE").arg(i).arg(length);
    return u'(' + rows.join(QStringLiteral(" union all ")) + QStringLiteral(") ") + QString::fromLatin1(alias);
}

void KeyList::bindBatch(db::Query& q, const QStringList& keys, qsizetype start) {
    // With 60 keys and start 50, K0 to K9 get keys 50 to 59 and K10 to K24 get NULL; unlike bind,
    // the keys are not trimmed.
    for (qsizetype i = 0; i < kBatch; ++i)
        q.setParam(QStringLiteral("K%1").arg(i),
                   start + i < keys.size() ? db::Value(keys[start + i]) : db::Value());
}
