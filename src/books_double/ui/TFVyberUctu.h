#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Database;
}

// "Výběr účtu": the counter account the cash-desk and bank postings ask for. The caller sets
// the prefix the account must begin with ("211.") and the default ("211.0000") before showing
// it; OK gives the edit's account (account()), Esc cancels.
class TFVyberUctu : public QDialog {
    Q_OBJECT
public:
    explicit TFVyberUctu(db::Database& firm, QWidget* parent = nullptr);

    QString prefix;
    QString defaultAccount;

    QLineEdit* Edit1 = nullptr;
    QLabel* lb_nazev = nullptr;
    QPushButton *bt_ok = nullptr, *bt_esc = nullptr;

    QString account() const;
    // Leaving the edit: the account normalised and its name shown (an empty edit, none).
    void Edit1Exit();
    // F2: the chart's accounts of the prefix (tests answer it).
    std::function<QString(const QString& prefix)> pickAccount;

    // The account the dialog opens on: the typed one when it begins with the prefix, else
    // the normalised default.
    static QString startAccount(const QString& typed, const QString& prefix,
                                const QString& defaultAccount);

protected:
    void showEvent(QShowEvent* event) override;

private:
    db::Database& firm_;
};
