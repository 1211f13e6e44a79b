/*
 * Maps a year onto a grid of months as rows and weekday-aligned day columns, keeps the sorted list
 * of chosen days and marks weekends and holidays red.
 */
#include "vehicle/YearCalendar.h"

#include <algorithm>

#include "vehicle/TripLog.h"

QStringList YearCalendar::czechHolidays() {
    // Day and month without leading zeros, each followed by a point, the form isHoliday builds.
    return {QStringLiteral("1.1."),   QStringLiteral("1.5."),   QStringLiteral("8.5."),
            QStringLiteral("5.7."),   QStringLiteral("6.7."),   QStringLiteral("28.9."),
            QStringLiteral("28.10."), QStringLiteral("17.11."), QStringLiteral("24.12."),
            QStringLiteral("25.12."), QStringLiteral("26.12.")};
}

QString YearCalendar::dateText(const QDate& date) {
    // No zero padding: 5 July 2024 gives "5.7.2024".
    return QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QDate YearCalendar::parseDate(const QString& text) {
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 3) return {};
    bool okD = false, okM = false, okY = false;
    // Day, month, year order; an impossible date such as "31.2.2024" gives an invalid QDate.
    const QDate d(parts[2].toInt(&okY), parts[1].toInt(&okM), parts[0].toInt(&okD));
    return okD && okM && okY ? d : QDate();
}

QString YearCalendar::columnHeader(int column) {
    if (column < 1 || column >= kColumns) return {};
    // Columns repeat the week, so column 8 is Monday again.
    return TripLog::dayOfWeek(QDate(2024, 1, 1).addDays((column - 1) % 7));  // a Monday
}

int YearCalendar::columnOf(const QDate& date) {
    // The 1st of the month sits in the column of its weekday: a month starting on Wednesday (3)
    // puts the 10th in column 12.
    return QDate(date.year(), date.month(), 1).dayOfWeek() + date.day() - 1;
}

QDate YearCalendar::dateAt(int year, int row, int column) {
    if (row < 1 || row >= kRows || column < 1 || column >= kColumns) return {};
    const QDate first(year, row, 1);
    // The inverse of columnOf; cells before the 1st or after the month's last day are empty.
    const int day = column - first.dayOfWeek() + 1;
    if (day < 1 || day > first.daysInMonth()) return {};
    return QDate(year, row, day);
}

YearCalendar::YearCalendar(int year) : year_(year) {}

void YearCalendar::setChosen(const QList<QDate>& days) {
    chosen_.clear();
    for (const QDate& d : days)
        if (d.isValid() && !chosen_.contains(d)) chosen_ << d;
    std::sort(chosen_.begin(), chosen_.end());
}

void YearCalendar::click(const QDate& day, Mode mode) {
    if (!day.isValid()) return;
    const bool has = chosen_.contains(day);
    // Add only adds and Remove only removes; any other mode toggles the day.
    if (has && mode != Mode::Add) {
        chosen_.removeAll(day);
    } else if (!has && mode != Mode::Remove) {
        // Inserted at its sorted place, keeping the list ordered.
        chosen_.insert(std::lower_bound(chosen_.begin(), chosen_.end(), day), day);
    }
}

bool YearCalendar::isHoliday(const QDate& day) const {
    // Built in the same form as czechHolidays, so the year plays no part.
    return holidays.contains(QStringLiteral("%1.%2.").arg(day.day()).arg(day.month()));
}

// Qt numbers Saturday 6 and Sunday 7.
bool YearCalendar::isRed(const QDate& day) const { return day.dayOfWeek() >= 6 || isHoliday(day); }
