#pragma once

#include <QDialog>

#include <optional>

#include "shell/users/Tobj_user.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Přihlášení do V-ORKA SQL": the user picks a name from the list and types the password.
class TDLogin : public QDialog {
    Q_OBJECT
public:
    explicit TDLogin(const QStringList& names, QWidget* parent = nullptr);

    // Shows the dialog modally; nothing when cancelled.
    static std::optional<Tobj_user::Credentials> ask(const QStringList& names, QWidget* parent);

    QComboBox* ejmeno = nullptr;
    QLineEdit* eheslo = nullptr;
    QLabel* VER = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Button2 = nullptr;
};
