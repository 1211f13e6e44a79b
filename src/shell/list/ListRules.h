#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The plain rules of a list window, free of any window or database.
class ListRules {
public:
    // The byte that precedes each value of a pick with several position fields.
    static constexpr QChar kPickSeparator = QChar(0xDF);

    // The list actions a view may disable, by their letters.
    enum class Action {
        Delete,
        Functions,
        Filters,
        PrintForms,
        New,
        Edit,
        Reports,
        Copy,
        Find,
        Sort,
        GoTo
    };
    static QChar letter(Action action);
    static bool isDisabled(const QString& disabledLetters, Action action);

    // The view code: the code, else the substitute code, else the title.
    static QString viewCode(const QString& kod, const QString& kodNahradni, const QString& titulek);
    static QString caption(const QString& titulek) {
        return QStringLiteral("Přehled databáze ") + titulek;
    }

    // Keys in SYSTEMINFO_F: the last row of a view per user and cost centre, the user's sort.
    static QString positionKey(const QString& userId, const QString& costCentre,
                               const QString& code);
    static QString sortKey(const QString& userId, const QString& code);
    // The stored position: the values joined with ";"; read back as at most ten values.
    static QString joinPosition(const QStringList& values);
    static QStringList splitPosition(const QString& stored);

    // A pick of one row: one position field gives its bare value, several give each value
    // preceded by the separator byte.
    static QString encodePick(const QStringList& values);
    static QStringList decodePick(const QString& picked);

    // The ID proposed for a copy: the number after the last of "-./_" counted up with its
    // leading zeros (FA-0099 -> FA-0100), else the old ID + "-1".
    static QString proposeCopyId(const QString& oldId);

    // The select with its outer ORDER BY (not a sub-select's) replaced by the field list;
    // an empty list leaves the select unordered.
    static QString withOrderBy(const QString& select, const QString& fields);
    // Whether a ";"-separated list holds the field as a whole item (any letter case).
    static bool listHasField(const QString& list, const QString& field);
    // The go-to dialog's kind of key for a field: 3 whole numbers, 4 decimal numbers, else 2
    // for the view's upper-case fields, 1 for its Czech upper-case fields, 0 otherwise.
    enum class FieldType { Text, WholeNumber, DecimalNumber };
    static int goToKind(const QString& field, FieldType type, const QString& upperFields,
                        const QString& czechUpperFields);

    // Rows a wheel turn moves (negative: up); one 120-unit notch moves 13 rows.
    static int wheelRows(int angleDelta);
    // Rows to scroll past the current one so it stands centred (or on the first line).
    static int centreOffset(int currentLine, int visibleLines, bool firstLine);
};
