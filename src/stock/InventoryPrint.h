#pragma once

#include <QHash>
#include <QString>

#include "platform/db/Value.h"

namespace db {
class Database;
}

// The rules of the stocktaking print window ("Tisk sestav") over the SKLAD2 rows of the cost
// centre and warehouse: the rows each button prints, the marking of "Skup, Obrat" and the
// report code. The selects bind the centre (:S), warehouse (:K) and group (:G).
class InventoryPrint {
public:
    enum class Rows {
        All,       // "Tisk vše"
        NonZero,   // "Pouze <>0"
        Negative,  // "ZÁPORNÉ"
        Marked,    // "Skup, Obrat" after mark()
    };
    static QString reportCode() { return QStringLiteral("Inventura"); }

    InventoryPrint(db::Database& firm, const QString& stred, const QString& sklad);

    // The grid's rows when the window opens, in item order.
    static QString gridSelect();
    static QString select(Rows rows, bool withGroup);
    QHash<QString, db::Value> params(const QString& group = QString()) const;

    // "Skup, Obrat": the rows (of the group when given) get TISKNOUT "T" when they hold stock
    // or movements before or within the period and, with a turnover limit, their issues of
    // the period (negative) are not above it; the others "F". False (nothing marked) when
    // the limit is not a number.
    bool mark(const QString& group, const QString& turnover);

private:
    db::Database& db_;
    QString stred_;
    QString sklad_;
};
