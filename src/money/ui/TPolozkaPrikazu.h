#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

#include "money/PaymentOrderItems.h"

class ChangesQuestion;
class DateEdit;
class QLineEdit;
class QPushButton;
namespace db {
class Database;
class Transaction;
}  // namespace db

// "Položka příkazu k úhradě": one item of a payment order, filled by hand, from a received
// invoice or credit note ("&PFA", "&DVF") or from the address book ("&Adresář"). "OK (F10)"
// checks the item (PaymentOrderItems::checkItem) and keeps the dialog open on a fault; an
// amount of 0 closes it as cancelled. Esc asks first when something was typed.
class TPolozkaPrikazu : public QDialog {
    Q_OBJECT
public:
    TPolozkaPrikazu(db::Database& firm, db::Transaction& tx, QString stred, QWidget* parent = nullptr);

    void setItem(const PaymentOrderItems::Item& item);
    PaymentOrderItems::Item item() const;
    // Shows the dialog over the item; true (and the item changed) when confirmed.
    bool edit(PaymentOrderItems::Item& item);

    QLineEdit* field(const QString& name) const { return edits_.value(name); }
    DateEdit* splatnost() const { return splatnost_; }

    void bt_pfaClick() { pickDocument(QStringLiteral("PFA")); }
    void bt_dvfClick() { pickDocument(QStringLiteral("DVF")); }
    void bt_adresarClick();
    void bt_okClick();

    // The picks (ModuleOpener::VyberDoklad / VyberAdresu of the program); tests answer them.
    std::function<QString(const QString& kind)> pickDoklad;
    std::function<QString()> pickAdresa;

private:
    void pickDocument(const QString& kind);
    QLineEdit* addEdit(class QFormLayout* form, const QString& label, const QString& name, int maxLength);

    db::Database& firm_;
    db::Transaction& tx_;
    QString stred_;
    QHash<QString, QLineEdit*> edits_;
    DateEdit* splatnost_ = nullptr;
    ChangesQuestion* question_ = nullptr;
};
