#pragma once

#include <QDate>
#include <QDialog>

class QCheckBox;
class QPushButton;
class PeriodEdits;

// The period of the costs-and-revenues report: "Datum OD", "Datum DO" with F2 (period
// dialog), F3 (the accounting year) and F4 (from 1980); the boxes "Střediska" and "Analytické
// účty" are hidden and have no effect.
class TFVyberNaklVynos : public QDialog {
    Q_OBJECT
public:
    explicit TFVyberNaklVynos(QWidget* parent = nullptr);

    PeriodEdits* period = nullptr;
    QCheckBox *chb_strediska = nullptr, *chb_analytika = nullptr;
    QPushButton *bt_vybrat = nullptr, *bt_zrusit = nullptr;

    // "Vybrat... ": closes with OK when both dates are there.
    void bt_vybratClick();
    QDate from() const { return from_; }
    QDate to() const { return to_; }

private:
    QDate from_, to_;
};
