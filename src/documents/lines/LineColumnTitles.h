#pragma once

#include <QString>

// The titles of the lines list's columns: the captions the line editor gives its fields; a
// column without one keeps its field name.
class LineColumnTitles {
public:
    static QString title(const QString& field);
};
