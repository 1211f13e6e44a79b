#pragma once

#include <QDialog>

#include "shell/masterdata/UserAdmin.h"

class QCheckBox;
class QLineEdit;

// "Hromadné změny Uživatelé": the default firm, year and cost centre of several users.
class Thz_uzivatele : public QDialog {
    Q_OBJECT
public:
    explicit Thz_uzivatele(QWidget* parent = nullptr);

    UserAdmin::BulkChange change() const;

    QCheckBox* Z1 = nullptr;
    QCheckBox* Z2 = nullptr;
    QCheckBox* Z3 = nullptr;
    QLineEdit* Str1 = nullptr;
    QLineEdit* Str2 = nullptr;
    QLineEdit* Str3 = nullptr;
};
