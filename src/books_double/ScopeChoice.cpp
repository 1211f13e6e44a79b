/*
 * Maps the scope dialog's choice between its enum and its text codes, and turns a code into the
 * rows or field values an action applies to. rowsOf and values both start from fromCode, so
 * callers pass codes rather than enums. values reads "ALL" and "FROM" through the list itself and
 * every other code row by row through rowsOf and the model.
 */
#include "books_double/ScopeChoice.h"

#include <QList>

#include "shell/list/ListModel.h"
#include "shell/list/ListWindowLogic.h"

QString ScopeChoice::code(Scope scope) {
    switch (scope) {
        case Scope::All:
            return QStringLiteral("ALL");
        case Scope::From:
            return QStringLiteral("FROM");
        case Scope::Vyber:
            return QStringLiteral("VYBER");
        case Scope::Jeden:
            return QStringLiteral("JEDEN");
        // Storno, and any value outside the enum, leaves the switch and gets "STORNO".
        case Scope::Storno:
            break;
    }
    return QStringLiteral("STORNO");
}

ScopeChoice::Scope ScopeChoice::fromCode(const QString& code) {
    if (code == QStringLiteral("ALL")) return Scope::All;
    if (code == QStringLiteral("FROM")) return Scope::From;
    if (code == QStringLiteral("VYBER")) return Scope::Vyber;
    if (code == QStringLiteral("STORNO")) return Scope::Storno;
    // Any unknown code, the empty one included, falls back to the current row.
    return Scope::Jeden;
}

ScopeChoice::Scope ScopeChoice::initial(const QString& preset, int marked) {
    const Scope s = fromCode(preset);
    // A cancelled preset opens on one row, and a "VYBER" preset with no marked row becomes Jeden
    // through chosen.
    return s == Scope::Storno ? Scope::Jeden : chosen(s, marked);
}

QList<int> ScopeChoice::rowsOf(const QString& code, int rows, int current,
                               const QList<int>& marked) {
    QList<int> out;
    switch (fromCode(code)) {
        case Scope::All:
            current = 0;
            [[fallthrough]];
        case Scope::From:
            // With rows 5 and current 2 this yields 2, 3, 4, while "ALL" starts at 0 and yields 0
            // to 4; a negative current ends the loop at once with nothing.
            for (int r = current; r >= 0 && r < rows; ++r) out << r;
            break;
        case Scope::Vyber:
            // Marked rows keep their given order and any duplicates; only those outside 0..rows-1
            // are dropped.
            for (int r : marked)
                if (r >= 0 && r < rows) out << r;
            break;
        case Scope::Jeden:
            if (current >= 0 && current < rows) out << current;
            break;
        case Scope::Storno:
            break;
    }
    return out;
}

QList<QVector<db::Value>> ScopeChoice::values(ListWindowLogic& list, const QString& code,
                                              const QStringList& fields, int current,
                                              const QList<int>& marked) {
    switch (fromCode(code)) {
        case Scope::All:
            return list.listValues(fields);
        case Scope::From:
            return current >= 0 ? list.listValues(fields, current) : QList<QVector<db::Value>>();
        // "VYBER", "JEDEN" and "STORNO" are read row by row from the model, bounded by its row
        // count, so "STORNO" gives an empty list.
        default:
            break;
    }
    QList<QVector<db::Value>> out;
    for (int r : rowsOf(code, list.model().rowCount(), current, marked))
        out << list.model().values(r, fields);
    return out;
}
