#pragma once

#include <QDialog>

#include "stock/PriceListBulkChange.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace db {
class Database;
}

// "Hromadné změny v CENÍKU": which columns to change, to what, and on which rows. Each change
// is a check box enabling its input; OK accepts.
class THZ_cenik : public QDialog {
    Q_OBJECT
public:
    // The firm and centre for the REMA pick (F2 in "Změna REMA kódu"); none: no pick.
    THZ_cenik(db::Database* firm, const QString& stred, QWidget* parent = nullptr);

    PriceListBulkChange::Changes changes() const;
    PriceListBulkChange::Scope scope() const;

    QCheckBox *Z1, *Z2, *Z3, *Z4, *Z6, *Z7, *z7_verB, *Z8, *Z9, *Z10, *Z11, *Z12, *Z13, *Z14, *Z15,
        *Z16;
    QLineEdit *Str1, *Str3, *Str4, *Str6, *Edit1, *str9, *str10, *str11, *Str12, *STR13, *str14,
        *Str16;
    QRadioButton *DPH0, *DPH5, *DPH22;
    QComboBox *CB3, *ComboBox1, *ComboBox2, *ComboBox3;
    QCheckBox* CHB15;
    QRadioButton *Aktualni, *Oznacene, *Vsechny;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Database* firm_;
    QString stred_;
};
