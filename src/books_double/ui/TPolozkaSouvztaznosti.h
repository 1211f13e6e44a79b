#pragma once

#include <QDialog>

#include <functional>

#include "books_double/PostingTemplateEdit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Položka souvztažnosti": one row of a posting template. The variable-account boxes are
// offered only for an expense debit (5xx) or a revenue credit (6xx) account; OK needs the
// amount code and both accounts in the chart.
class TPolozkaSouvztaznosti : public QDialog {
    Q_OBJECT
public:
    explicit TPolozkaSouvztaznosti(QWidget* parent = nullptr);

    void setRow(const QString& id, const TemplateRow& row);
    TemplateRow row() const { return row_; }

    // The name of an account (Najdi_ucet) and whether the chart has it, given by the window.
    std::function<QString(const QString&)> accountName;
    std::function<bool(const QString&)> accountExists;

    QComboBox* cb_polozka;
    QLineEdit *ed_id, *ed_poradi, *ed_md, *ed_dal;
    QLabel *lab_md, *lab_dal;
    QCheckBox *chb_var_md, *chb_var_dal;
    QPushButton *bt_ok, *bt_zavrit;

    void accountExit(QLineEdit* edit);
    void bt_okClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNames();
    TemplateRow row_;
};
