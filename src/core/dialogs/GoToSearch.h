#pragma once

#include <QString>

class ListRows;

// How the go-to dialog filters what is typed for the list's key column.
enum class KeyKind {
    Any = 0,            // no filter
    UpperCase = 1,      // columns the view keeps in upper case: Czech capitals
    Identifier = 2,     // identifier columns: the key filter of identifier fields
    WholeNumber = 3,    // small integer, integer: digits
    DecimalNumber = 4,  // float, currency: digits, "," and "."
};

// The rules of the go-to dialog ("Jdi na ..."): the typing filter and the search for the
// first row whose key begins with the typed text.
class GoToSearch {
public:
    // The character to insert for a typed one, or QChar(0) to drop the key. Editing keys
    // (backspace and other control characters) always pass, so a typing error can be mended.
    static QChar filterKey(QChar c, KeyKind kind);
    // Row of the first match from the current row (or from the first row), current included;
    // -1 when none. An empty text never matches. Throws std::invalid_argument for a key
    // column the list lacks.
    static int find(ListRows& rows, const QString& keyColumn, const QString& typed, KeyKind kind,
                    bool fromStart);
    // Finds and moves the list to the match; without one the list stays where it was.
    static bool NajdiKlic(ListRows& rows, const QString& keyColumn, const QString& typed,
                          KeyKind kind, bool fromStart);
};
