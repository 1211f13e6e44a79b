#pragma once

#include <QString>

// What the find dialog ("Hledání") searches for and how.
struct FindOptions {
    static QString allColumns() { return QStringLiteral("* (všechna pole)"); }

    QString text;                    // the text to find
    QString column = allColumns();   // a column's shown name, or all columns
    bool down = true;                // "Dolů"; false: "Nahoru"
    bool fromStart = true;           // from the first (down) or last (up) row
    bool caseSensitive = false;      // "Rozlišovat malá/velká"
    bool wholeWord = false;          // "Celé slovo je obsaženo v ..."
    bool wholeField = false;         // "Celé pole přesně rovno"
    bool withoutDiacritics = false;  // "Vyhledávat bez ČJ"
};
