#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class DateEdit;

// "Datum ?": a date (today proposed) or none, for a limit that may be left out.
class TDVlozitDatum : public QDialog {
    Q_OBJECT
public:
    explicit TDVlozitDatum(QWidget* parent = nullptr);

    // Shows the prompt: nothing for cancel; a null date when the field was left empty.
    static std::optional<QDate> ask(QWidget* parent);

    DateEdit* datum = nullptr;
};
