#pragma once

#include <QString>
#include <QStringList>

namespace db {

// A statement with its named parameters (:NAME) replaced by '?', and the names in order.
// Quoted strings, quoted identifiers and comments are stepped over.
struct SqlParams {
    QString sql;
    QStringList names;  // upper case, one per '?', repeated names repeat

    static SqlParams parse(const QString& text);
};

}  // namespace db
