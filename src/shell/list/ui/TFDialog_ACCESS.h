#pragma once

#include <QDialog>
#include <QList>

#include <memory>

#include "shell/list/ConfirmationCode.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRandomGenerator;

// "Ověření": confirms an action that destroys data without a way back. The user copies a
// random code and presses the button of a random digit; the first button pressed closes
// the dialog, with OK only when both are right.
class TFDialog_ACCESS : public QDialog {
    Q_OBJECT
public:
    explicit TFDialog_ACCESS(QWidget* parent = nullptr, QRandomGenerator* random = nullptr);
    ~TFDialog_ACCESS() override;

    // Shows the warning in a new dialog; true when confirmed.
    static bool PotvrzeniKodem(const QString& warning, QWidget* parent = nullptr);
    // Shows the warning in a new dialog; how it ended.
    static ConfirmationCode::Answer ask(const QString& warning, QWidget* parent = nullptr);

    // The warning's line breaks ("\r", "\r\n" or "\n") each start a new line.
    void setWarning(const QString& text);
    const ConfirmationCode& current() const { return *code_; }
    // How the last showing ended (Cancelled while it is shown or when it was closed).
    ConfirmationCode::Answer answer() const;

    QLabel* label_upozorneni = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Panel1 = nullptr;
    QList<QPushButton*> digitButtons;  // Button1 .. Button10: "1" .. "9", "0"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void buttonClick(const QString& digit);

    QRandomGenerator* random_;
    std::unique_ptr<ConfirmationCode> code_;
    bool wrongCode_ = false;
};
