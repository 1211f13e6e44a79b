#pragma once

#include <QDialog>

#include "platform/decimal/Decimal.h"

class QLineEdit;

// "Oddělení částky BANKA": the amount to split off a bank line or, the other way, the amount
// the line keeps (each sets the other to the line's amount minus it), and the VS of the part
// split off.
class T_DBankaOddeleniCastky : public QDialog {
    Q_OBJECT
public:
    T_DBankaOddeleniCastky(const Decimal& castka, QWidget* parent = nullptr);

    QLineEdit* puvodni = nullptr;
    QLineEdit* oddelit = nullptr;
    QLineEdit* ponechat = nullptr;
    QLineEdit* vs = nullptr;

    Decimal ponechatCastku() const;
    // Refuses (with a message, staying open) an amount that is no number.
    void accept() override;

private:
    Decimal castka_;
};
