#include "platform/text/DateText.h"

#include <QRegularExpression>

std::optional<QDate> DateText::parse(QStringView text) {
    static const QRegularExpression shape(
        QStringLiteral("^\\s*(\\d{1,2})\\s*\\.\\s*(\\d{1,2})\\s*\\.\\s*(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) return std::nullopt;
    int year = m.capturedView(3).toInt();
    if (m.capturedLength(3) == 2) year += 2000;
    const QDate d(year, m.capturedView(2).toInt(), m.capturedView(1).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString DateText::format(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("d.M.yyyy")) : QString();
}
