#pragma once

#include <QDialog>

#include "money/bank/BankStatementWizard.h"

class QComboBox;
class QDateEdit;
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
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLabel* lab_vysledek = nullptr;
    QWidget* panel_final_import = nullptr;
    QTabWidget* pages = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    void Button1Click();
    void Button2Click() { accept(); }

private:
    void show(const BankStatementWizard::Shown& shown);

    BankStatementWizard wizard_;
};
