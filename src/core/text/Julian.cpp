/*
 * Converts month numbers into month lengths and dates into day numbers counted from 1 January
 * 1900. MonthDays range-checks its month and DaysOfMonth does not. MonthEndText reads month and
 * year from a dotted text and puts the month's last day in front.
 */
#include "core/text/Julian.h"

#include <stdexcept>

#include "core/text/Strings.h"

namespace {

const QDate kDayZero(1900, 1, 1);

int wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) throw std::invalid_argument(("'" + text + "' není celé číslo").toStdString());
    return value;
}

}  // namespace

// The check sits here because DaysOfMonth sends every unknown month to its 30-day default.
int MonthDays(int year, int month) {
    if (month < 1 || month > 12) throw std::out_of_range("month outside 1..12");
    return DaysOfMonth(year, month);
}

int DaysOfMonth(int year, int month) {
    switch (month) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            return 31;
        case 2:
            return IsLeap(year) ? 29 : 28;
        default:
            return 30;
    }
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

QDate FirstDayOfMonth(const QDate& date) { return QDate(date.year(), date.month(), 1); }

QDate LastDayOfMonth(const QDate& date) {
    return QDate(date.year(), date.month(), DaysOfMonth(date.year(), date.month()));
}

QString MonthEndText(const QString& monthText) {
    // Only fields 1 and 2 are read, so in "3.2024.x" the extra part is ignored; an empty month or
    // year fails toInt and throws.
    const int month = wholeNumber(GetStrPart(monthText, 1, u"."));
    const int year = wholeNumber(GetStrPart(monthText, 2, u"."));
    return QString::number(DaysOfMonth(year, month)) + u'.' + monthText;
}

// Negative for dates before 1.1.1900; 3.1.1900 is day 2.
int DateToDayNumber(const QDate& date) { return int(kDayZero.daysTo(date)); }

QDate DayNumberToDate(int dayNumber) { return kDayZero.addDays(dayNumber); }

// Positive when a is later than b: DateDiffDays(10.1.1900, 3.1.1900) is 7.
int DateDiffDays(const QDate& a, const QDate& b) { return DateToDayNumber(a) - DateToDayNumber(b); }
