#pragma once

#include <QString>

class QWidget;

// The caption a user sees for a field, for messages that name it: its accessible name when
// set, else its label (the label whose buddy it is, else the label before it in its grid)
// without the "&" of an Alt key and a closing ":"; its object name when it has none.
class FieldCaption {
public:
    static QString of(const QWidget* field);
};
