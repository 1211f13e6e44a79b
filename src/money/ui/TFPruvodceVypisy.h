#pragma once

#include <QDialog>

#include "money/bank/BankStatementWizard.h"

class QComboBox;
class DateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class QWidget;
class DialogService;

// "Průvodce importem bankovního výpisu": the bank and format, the statement file and the
// import range; page 2 the input, page 3 the decoded items, page 4 the reader's protocol.
// A consistent statement shows "Přenést do programu a zavřít průvodce", which closes the
// wizard with OK for the bank book to import. The rules are BankStatementWizard's.
class TFPruvodceVypisy : public QDialog {
    Q_OBJECT
public:
    TFPruvodceVypisy(DialogService& dialogs, QWidget* parent = nullptr);

    BankStatementWizard& wizard() { return wizard_; }
    QComboBox* ComboBox1 = nullptr;
    QComboBox* kodovani = nullptr;  // "Automaticky", "Windows-1250", "CP852 (Latin 2)"
    QLineEdit* FilenameEdit1 = nullptr;
    QLineEdit* fioToken = nullptr;  // "FIO API": the access token, masked
    DateEdit* DateTimePicker1 = nullptr;
    DateEdit* DateTimePicker2 = nullptr;
    QLabel* lab_vysledek = nullptr;
    QWidget* panel_final_import = nullptr;
    QTabWidget* pages = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    // Both open and transfer refuse a range field that holds no date, naming it.
    void Button1Click();
    void Button2Click();

private:
    void show(const BankStatementWizard::Shown& shown);
    bool rangeTyped();

    DialogService& dialogs_;
    BankStatementWizard wizard_;
};
