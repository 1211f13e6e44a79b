#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/dialogs/FindOptions.h"

class DialogService;
class ListRows;

// The rules of the find dialog: how texts are compared and how the list is walked.
class FindSearch {
public:
    explicit FindSearch(const FindOptions& options);

    // The text as the comparison sees it: upper case unless case-sensitive, blanks around
    // for whole words, folded to lower-case ASCII without diacritics.
    QString prepare(const QString& text) const;
    // Whether a value matches the searched text under the options.
    bool matches(const QString& value) const;

    // The column items of the dialog: all columns first, then the visible columns' shown
    // names in sorted order.
    static QStringList columnItems(const ListRows& rows);
    // The columns to examine: all columns (hidden ones too) or the last column shown under
    // the chosen name.
    static QVector<int> chosenColumns(const ListRows& rows, const QString& column);

    // Walks the list from the current row (or from the first / last row) in the direction
    // until a row matches, and leaves the list there. Without a match it shows "Hledaný text
    // nebyl nalezen.", returns the list to the row where it began and empties the text.
    // fromStart is cleared either way. Returns the row found, or -1.
    static int findit(ListRows& rows, FindOptions& options, DialogService& dialogs);

private:
    bool rowMatches(ListRows& rows, int row, const QVector<int>& columns) const;

    FindOptions options_;
    QString searched_;
};
