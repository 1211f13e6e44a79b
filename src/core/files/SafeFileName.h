#pragma once

#include <QString>

// A name that comes from data (a firm, a login, a document number, a report title) made into
// the name of a file in a folder the program chose, so it never leaves that folder nor names
// something else: no path separator, none of the characters a file name may not hold on
// Windows or Linux (: * ? " < > |), no control character and no leading "." (so neither "."
// nor ".." nor a hidden file can come out).
class SafeFileName {
public:
    // Each unsafe character as "_", blanks around trimmed; an empty name is "_".
    static QString replaced(const QString& name);
    // One to one, so two names never share a file (a user's profile): each unsafe character
    // and "%" itself as "%" and its code in two hex digits; an empty name is "%".
    static QString escaped(const QString& name);
    static bool isUnsafe(QChar c, bool first);
};
