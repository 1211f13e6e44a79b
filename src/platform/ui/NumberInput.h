#pragma once

#include <QString>

class DialogService;
class QLineEdit;
class QWidget;

// What a number field does with a text it cannot read (read by Decimal::parse: decimal comma
// or point, blanks between thousands): the text is refused aloud, naming the field, and stays
// as typed for the user to mend. Never emptied, never taken as zero.
class NumberInput {
public:
    // An empty text or one that reads as a number.
    static bool readable(const QString& text);
    // "<text>" v poli "<caption>" není platné číslo (FieldCaption).
    static QString refusal(const QWidget* field, const QString& text);
    // True when the edit holds a text that is no number: the refusal is shown and the edit
    // takes the focus, keeping the text.
    static bool refuse(QLineEdit* edit, DialogService& dialogs);
};
