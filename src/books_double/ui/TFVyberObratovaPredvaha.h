#pragma once

#include <QDialog>

#include "books_double/FinancialClosing.h"
#include "books_double/TrialBalance.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class PeriodEdits;

// "Výběrový formulář" of the trial balance (Typ_formulare 1) and the financial closing (2):
// the period, what to include, analytic accounts, cost centre and job.
class TFVyberObratovaPredvaha : public QDialog {
    Q_OBJECT
public:
    explicit TFVyberObratovaPredvaha(QWidget* parent = nullptr);

    int Typ_formulare = 1;

    PeriodEdits* period = nullptr;
    QCheckBox *chb_pocatky = nullptr, *chb_pred = nullptr, *chb_obdobi = nullptr,
              *chb_analytika = nullptr, *chb_strediska = nullptr, *chb_provozni = nullptr,
              *chb_financni = nullptr, *chb_mimoradna = nullptr;
    QLineEdit *EStred = nullptr, *EZakazka = nullptr;
    QPushButton *bt_vybrat = nullptr, *bt_zrusit = nullptr;

    // "Vybrat... ": closes with OK when both dates are there.
    void bt_vybratClick();
    // The options as chosen (valid after OK).
    TrialBalanceOptions options() const { return options_; }
    // The closing's options as chosen (mode 2, valid after OK).
    ClosingOptions closingOptions() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TrialBalanceOptions options_;
};
