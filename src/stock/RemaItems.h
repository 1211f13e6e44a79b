#pragma once

#include <QString>
#include <QVector>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
}

// The recycling-fee items (type "R") of a cost centre that the REMA pick offers, by ID.
class RemaItems {
public:
    struct Row {
        QString id;
        QString nazev;
        Decimal pcA;
    };
    static QVector<Row> Load(db::Database& firm, const QString& stred);
    // The row to start on: the given ID, else the first row.
    static int StartRow(const QVector<Row>& rows, const QString& id);
};
