#pragma once

#include <QDialog>

class DateEdit;
class QLineEdit;

// "Hodnoty JDENIK": values preset into every new journal row of the run.
class THodnoty_JDENIK : public QDialog {
    Q_OBJECT
public:
    explicit THodnoty_JDENIK(QWidget* parent = nullptr);

    QLineEdit* Konto = nullptr;
    QLineEdit* Pohyb = nullptr;
    QLineEdit* Popis = nullptr;
    QLineEdit* CisloDokladu = nullptr;
    DateEdit* Datum = nullptr;  // empty presets no date

    // OK: kept open on a date that is no date.
    void bt_okClick();
};
