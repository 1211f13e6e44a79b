#pragma once

#include <QString>

class QRandomGenerator;

// The code and the digit of one showing of the confirmation-code dialog: five capital
// letters A..T to copy and a digit 0..8 whose button must be pressed.
class ConfirmationCode {
public:
    // How a showing of the dialog ended: a wrong code (or digit) is told apart from a cancel,
    // so a caller may say that nothing was done.
    enum class Answer { Confirmed, Cancelled, WrongCode };

    explicit ConfirmationCode(QRandomGenerator& random);

    const QString& code() const { return code_; }
    const QString& digit() const { return digit_; }
    // The typed copy must equal the code exactly (no trimming, no case folding) and the
    // pressed button must carry the digit.
    bool accepts(const QString& typed, const QString& pressedDigit) const;

private:
    QString code_;
    QString digit_;
};
