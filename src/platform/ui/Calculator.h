#pragma once

#include <QFrame>
#include <QPointer>

#include "platform/decimal/Decimal.h"

class QLabel;
class QLineEdit;

// The calculator under a number field, opened by F2 where a window attaches it: digits,
// + − × ÷, brackets and the decimal comma typed or clicked; the field's number is there to
// go on from, typing a digit first starts anew. Enter or "OK" works the sum out
// (DecimalExpression), rounded to the field's decimals, and writes it into the field as if
// typed there; "=" shows it; Esc closes it leaving the field as it was. A sum that cannot be
// worked out is said in the calculator, which stays open.
class Calculator : public QFrame {
    Q_OBJECT
public:
    // F2 in the field opens its calculator (not while the field is read-only or disabled).
    // `decimals`: those the field keeps (the scale of its column).
    static Calculator* attach(QLineEdit* field, int decimals = Decimal::kScale);
    static Calculator* of(const QLineEdit* field);

    void open();
    QLineEdit* display() const { return display_; }
    QLabel* errorLabel() const { return error_; }
    // A key of the calculator clicked: a digit, "," or an operator; "C" clears, "=" shows the
    // result, "OK" writes it.
    void press(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Calculator(QLineEdit* field, int decimals);
    bool showResult();
    void writeResult();
    void closePopup();

    QPointer<QLineEdit> field_;
    QLineEdit* display_ = nullptr;
    QLabel* error_ = nullptr;
    int decimals_ = Decimal::kScale;
};
