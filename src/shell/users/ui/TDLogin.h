#pragma once

#include <QDialog>

#include <optional>

#include "shell/users/Tobj_user.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Přihlášení do V-ORKA SQL": the user picks a name from the list and types the password,
// under the program's picture (a picture of the Splash folder, else the program's own).
class TDLogin : public QDialog {
    Q_OBJECT
public:
    TDLogin(const QStringList& names, QWidget* parent, const QString& splashFolder);

    // Shows the dialog modally; nothing when cancelled.
    static std::optional<Tobj_user::Credentials> ask(const QStringList& names, QWidget* parent);

    QComboBox* ejmeno = nullptr;
    QLineEdit* eheslo = nullptr;
    QLabel* VER = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Button2 = nullptr;
};
