#pragma once

#include <QDate>
#include <QDialog>

#include "core/reports/ParameterDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class DateEdit;
class QListWidget;
class QPushButton;

// "Výběrový formulář": the inputs a report or filter asks for (a period with presets, a date,
// a firm, three check boxes, two texts). Created once; what the user entered stays for the
// next use, the presets follow the accounting year of each showing.
class TFVyberParametry : public QDialog, public ParameterDialog {
    Q_OBJECT
public:
    explicit TFVyberParametry(QWidget* parent = nullptr, QDate created = QDate::currentDate());

    bool ask(const ParameterRequest& request, ParameterValues& values) override;
    // Fills the period from a preset (0 leaves it as it is).
    void choosePreset(int item);

    QGroupBox* PObdobi = nullptr;
    QLabel* LObdobi = nullptr;
    DateEdit* Obdobi1 = nullptr;
    DateEdit* Obdobi2 = nullptr;
    QListWidget* RadioGroup1 = nullptr;
    QLabel* LDatum1 = nullptr;
    DateEdit* Datum1 = nullptr;
    QLabel* LFirma = nullptr;
    QLineEdit* Firma1 = nullptr;
    QCheckBox* CHB[3] = {nullptr, nullptr, nullptr};
    QLabel* LText1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* LText2 = nullptr;
    QLineEdit* TExt2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enableOnly(const ParameterRequest& r);
    int year() const;

    QDate created_;
};
