/*
 * Reads dotted day.month.year text into a QDate and writes one back; a two-digit year is widened
 * by fullYear.
 */
#include "platform/text/DateText.h"

#include <QRegularExpression>

std::optional<QDate> DateText::parse(QStringView text, const QDate& today) {
    static const QRegularExpression shape(
        QStringLiteral("^\\s*(\\d{1,2})\\s*\\.\\s*(\\d{1,2})\\s*\\.\\s*(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) return std::nullopt;
    int year = m.capturedView(3).toInt();
    // Only a two-digit year is widened; "0076" has four digits and stays year 76.
    if (m.capturedLength(3) == 2) year = fullYear(year, today.isValid() ? today : QDate::currentDate());
    // QDate rejects days such as 31.4, so an impossible date returns nothing.
    const QDate d(year, m.capturedView(2).toInt(), m.capturedView(1).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

int DateText::fullYear(int twoDigits, const QDate& today) {
    const int first = today.year() - 50;
    // With today in 2026, first is 1976. For 75 the offset is (-1901 % 100 + 100) % 100 = 99,
    // giving 2075; for 76 it is 0, giving 1976. The added 100 keeps C++'s negative remainder from
    // going below zero.
    return first + ((twoDigits - first) % 100 + 100) % 100;
}

QString DateText::format(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("d.M.yyyy")) : QString();
}
