#pragma once

#include <QDialog>

#include "platform/decimal/Decimal.h"

class QLabel;
class QLineEdit;

// "Finance :-)": the change calculator after a cash document was saved. It changes no data.
class TDVratka : public QDialog {
    Q_OBJECT
public:
    explicit TDVratka(QWidget* parent = nullptr);
    // Fills the amounts and empties what was handed over.
    void prepare(Decimal amount, Decimal card);
    QLineEdit* EdDoklad = nullptr;
    QLineEdit* EdKartou = nullptr;
    QLineEdit* EdHotove = nullptr;
    QLineEdit* EdZaplaceno = nullptr;
    QLineEdit* EdVratit = nullptr;
    QLabel* LabVratit = nullptr;

private:
    void recount();
    Decimal cash_;
};
