#pragma once

#include "shell/masterdata/ui/TZaznamPolozky.h"

class QLineEdit;
class QPushButton;
class UserAdmin;

// The record window of a user. A supervisor edits every field (of SUPER all but ID, JMENO,
// SUPERVISOR and SYSTEM); a user opening his own record only changes his password, giving
// the old one. A new password is put into the edited row as its hash and stored with it.
class Tzaznam_uzivatel : public TZaznamPolozky {
    Q_OBJECT
public:
    explicit Tzaznam_uzivatel(QWidget* parent = nullptr);

    enum class Mode { Supervisor, SuperRecord, OwnPassword };
    // Before the show: the rules and what the logged-in user may change here.
    void prepare(UserAdmin* admin, Mode mode);

    QPushButton* Button1 = nullptr;  // "Vymazat heslo"
    QPushButton* Button2 = nullptr;  // "Změnit heslo"
    QLineEdit* DBEdit3 = nullptr;    // the password, shown as stars

    void Button1Click();
    void Button2Click();
    // The firm pick of F2 in "Firma" (tests replace it).
    std::function<QString(const QString& preselected)> pickFirm;

protected:
    void FormShow() override;
    bool checkBeforeSave() override;

private:
    void showPassword();

    UserAdmin* admin_ = nullptr;
    Mode mode_ = Mode::Supervisor;
};
