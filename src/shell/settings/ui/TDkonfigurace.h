#pragma once

#include <QDialog>

#include <functional>

#include "shell/settings/ConfigurationForm.h"

class DialogService;
class QLineEdit;
class QTabWidget;
class TSyI;

// "Konfigurace programu V-ORKA SQL": the module settings of VORKA.INI and the two VAT
// period keys, on six tabs. OK, Enter and Esc all store (ConfigurationForm::store); a field
// that cannot be stored keeps the dialog open on it with the reason.
class TDkonfigurace : public QDialog {
    Q_OBJECT
public:
    struct Env {
        TSyI* periods = nullptr;  // the firm's key/value store, none without a firm
        QString systemDatabase;   // the file of each connection, shown on "SYSTEM"
        QString firmDatabase;
        std::function<QString()> pickCashDesk;  // F2 on the cash desk; "" when cancelled
        std::function<void(const QString&)> openFile;  // "Editace" of the receipt form
    };
    TDkonfigurace(DialogService& dialogs, Env env, QWidget* parent = nullptr);

    // Copies the settings into the controls and shows the first tab.
    void FormShow();
    // Stores and closes with OK; on a fault the dialog stays open.
    void Button1Click();
    void Prevkarta();
    void nextkarta();
    void Button2Click();  // "Editace"

    QTabWidget* pages() const { return pages_; }
    const ConfigurationForm& form() const { return form_; }

    void reject() override { Button1Click(); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void toControls();
    void fromControls();
    void fillSystemTab();
    QWidget* controlWidget(const QString& name) const;

    DialogService& dialogs_;
    Env env_;
    ConfigurationForm form_;
    QTabWidget* pages_ = nullptr;
    QLineEdit* period1_ = nullptr;
    QLineEdit* period2_ = nullptr;
    QList<QLineEdit*> systemRows_;
    bool shown_ = false;
};
