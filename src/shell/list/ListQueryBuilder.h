#pragma once

#include <QString>
#include <QStringList>

// Builds the select of a list window from its view: the view's light column list widened by
// the always-shown fields, the key fields, the fields the list is sorted by and the fields
// of the user's saved grid layout, put in place of the "*" of the view's select.
class ListQueryBuilder {
public:
    struct Input {
        QString select;            // the view's select
        QString columns;           // light column list ("," separated); empty or "*" = all
        QString alwaysFields;      // ";" or "," separated
        QString keyFields;         // ";" or "," separated
        QStringList layoutFields;  // from the user's profile: checked against tableColumns
        QStringList tableColumns;  // the columns of the view's table
    };

    static QString columnList(const Input& in);
    static QString build(const Input& in);

    // Appends the items (split at any of the separator characters, up to the first empty
    // item) that the comma list lacks; a "*" list stays "*".
    static void mergeFieldList(QString& list, const QString& items, const QString& separators);
    // The items of a ";"/"," list, trimmed, without empty ones.
    static QStringList splitFields(const QString& list);
    // Only the names that are columns of the table, as the table spells them.
    static QStringList checkedFields(const QStringList& names, const QStringList& tableColumns);
};
