#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/Value.h"

class ListWindowLogic;

// The rules of the scope dialog TFVyberCo: to which rows of a list an action applies.
// Codes: "ALL" every row (from the first on), "FROM" from the current row down, "VYBER" the
// marked rows, "JEDEN" the current row, "STORNO" nothing (the dialog was cancelled).
class ScopeChoice {
public:
    enum class Scope { All, From, Vyber, Jeden, Storno };

    static QString code(Scope scope);
    static Scope fromCode(const QString& code);

    // The button selected when the dialog opens: the preset's, "Jeden" for any other preset
    // and for "VYBER" when no row is marked.
    static Scope initial(const QString& preset, int marked);
    // Whether "Vybrané záznamy" may be chosen.
    static bool markedEnabled(int marked) { return marked > 0; }
    // The number shown: "0" when not above 0.
    static QString markedText(int marked) { return QString::number(marked > 0 ? marked : 0); }
    // A choice of "Vybrané záznamy" while it is disabled moves to "Jeden".
    static Scope chosen(Scope selected, int marked) {
        return selected == Scope::Vyber && !markedEnabled(marked) ? Scope::Jeden : selected;
    }

    // The rows (0-based) a code applies to, in a list of `rows` rows standing on `current`,
    // with the marked rows given; "ALL" goes to the first row and then works as "FROM".
    static QList<int> rowsOf(const QString& code, int rows, int current, const QList<int>& marked);
    // The fields of the rows a code applies to in the list standing on `current`: for "ALL"
    // and "FROM" read from the list's own query (filter and order applied, every row of the
    // list and not only those the grid has read), for "VYBER" and "JEDEN" from the marked
    // rows and the current row.
    static QList<QVector<db::Value>> values(ListWindowLogic& list, const QString& code,
                                            const QStringList& fields, int current,
                                            const QList<int>& marked);
};
