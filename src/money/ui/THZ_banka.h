#pragma once

#include <QDialog>

#include "money/bank/BankBook.h"

class QCheckBox;
class QLineEdit;

// "Hromadné změny "Bankovní výpis"": a check box per change, its input enabled while ticked.
class THZ_banka : public QDialog {
    Q_OBJECT
public:
    explicit THZ_banka(QWidget* parent = nullptr);

    QCheckBox* box[7] = {};
    QLineEdit* str1 = nullptr;
    QLineEdit* str2 = nullptr;
    QLineEdit* str3 = nullptr;
    QLineEdit* str4 = nullptr;
    QLineEdit* STR7 = nullptr;
    QCheckBox* zauctovano1 = nullptr;
    QCheckBox* zauctovano2 = nullptr;

    // The ticked changes.
    BankBook::BulkChange change() const;
    // F2 in the template fields: the pick (entry types or posting templates); empty: none.
    std::function<QString()> pickTemplate;
};
