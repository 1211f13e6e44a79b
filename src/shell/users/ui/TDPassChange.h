#pragma once

#include <QDialog>

class DialogService;
class PasswordChange;
class QLineEdit;
class QPushButton;

// "Změna hesla": old password, new password and its confirmation. OK closes only when the
// change has been stored; otherwise the reason is shown and the dialog stays. In forced mode
// (the change asked for at login) the old-password edit is disabled.
class TDPassChange : public QDialog {
    Q_OBJECT
public:
    TDPassChange(PasswordChange& change, DialogService& dialogs, QWidget* parent = nullptr);

    static bool ask(PasswordChange& change, DialogService& dialogs, QWidget* parent);

    QLineEdit* e_old = nullptr;
    QLineEdit* e_new = nullptr;
    QLineEdit* e_new2 = nullptr;
    QPushButton* bt_ok = nullptr;
    QPushButton* bt_zrusit = nullptr;

private:
    void bt_okClick();

    PasswordChange& change_;
    DialogService& dialogs_;
};
