#pragma once

#include <QString>

// A document by its cost centre, kind and number.
struct DocumentKey {
    QString stred;
    QString kind;
    QString number;
    friend bool operator==(const DocumentKey&, const DocumentKey&) = default;
};
