#pragma once

#include <QDate>
#include <QString>

// Month arithmetic and the day-number calendar counted from 1 January 1900 (day 0).

// Length of month 1..12 of the year; throws std::out_of_range for another month.
int MonthDays(int year, int month);
// 31, 30, or 28/29 for February; every month number outside 1..12 counts as 30 days.
int DaysOfMonth(int year, int month);
bool IsLeap(int year);
QDate FirstDayOfMonth(const QDate& date);
QDate LastDayOfMonth(const QDate& date);
// "2.2024" -> "29.2.2024", "01.2016" -> "31.01.2016": the month's last day put in front of
// the text. Throws std::invalid_argument when month or year is no whole number.
QString MonthEndText(const QString& monthText);
// Days since 1.1.1900 (1.3.1900 is day 59, 6.6.2079 day 65535).
int DateToDayNumber(const QDate& date);
QDate DayNumberToDate(int dayNumber);
int DateDiffDays(const QDate& a, const QDate& b);
