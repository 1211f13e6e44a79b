/*
 * Draws the five letters and the digit once, at construction; accepts compares both strings
 * exactly against what the user gave.
 */
#include "shell/list/ConfirmationCode.h"

#include <QRandomGenerator>

ConfirmationCode::ConfirmationCode(QRandomGenerator& random) {
    for (int i = 0; i < 5; ++i) code_ += QChar(u'A' + random.bounded(20));
    digit_ = QString::number(random.bounded(9));
}

bool ConfirmationCode::accepts(const QString& typed, const QString& pressedDigit) const {
    return typed == code_ && pressedDigit == digit_;
}
