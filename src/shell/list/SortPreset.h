#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Database;
}

// A sort preset of a list window, kept in the code-list group "TRIDENI_" + view code as
// "label;fields". Its field list ends up in an ORDER BY, so only columns of the view's table
// are accepted, each quoted as the table spells it, with an optional ASC or DESC.
struct SortPreset {
    QString label;
    QString fields;  // "NAZEV, DATUM desc" as stored

    static SortPreset parse(const QString& stored);  // "label;fields"
    static QString groupOf(const QString& viewCode) {
        return QStringLiteral("TRIDENI_") + viewCode;
    }

    // The ORDER BY list for the table's columns ("\"NAZEV\", \"DATUM\" DESC"), or nullopt
    // when an item is not a column of the table or the list is empty.
    static std::optional<QString> orderBy(const QString& fields, const QStringList& tableColumns);
    static std::optional<QString> orderBy(db::Database& database, const QString& table,
                                          const QString& fields);

    // Stores the default "label;fields" as the group's first preset (PORADI 0) when that row
    // is missing or has no label, in one statement committed at once. Another workstation
    // seeding the same group at the same moment keeps its row; nothing is reported then.
    static void seed(db::Database& system, const QString& group, const QString& stored);
};
