#pragma once

#include <QDialog>

#include <functional>

#include "books_double/InternalDocuments.h"

class ChangesQuestion;
class QLabel;
class QLineEdit;
class QPushButton;

// "Položka interního dokladu": one line of an internal document. Leaving an account edit
// normalises the account and shows its name; F2 picks an account (F2 in "Zakázka" a job).
// The amount must be a number; nothing else is checked here. Esc and "Zavřít" ask first when
// something was typed.
class TFPolozka_interniho_dokladu : public QDialog {
    Q_OBJECT
public:
    explicit TFPolozka_interniho_dokladu(QWidget* parent = nullptr);

    void setLine(const InternalLine& line, bool readOnly);
    InternalLine line() const { return line_; }

    // The name of an account as shown beside its edit (Najdi_ucet), given by the window.
    std::function<QString(const QString&)> accountName;

    QLineEdit *ed_popis, *ed_md, *ed_dal, *ed_castka, *ed_symbol, *ed_symbol2, *ed_zakazka,
        *ed_stred, *ed_poradi;
    QLabel *lab_md, *lab_dal;
    QPushButton *bt_ok, *bt_zavrit;

    void bt_okClick();
    void accountExit(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNames();
    InternalLine line_;
    ChangesQuestion* question_ = nullptr;
};
