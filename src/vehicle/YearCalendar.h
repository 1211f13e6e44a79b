#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The year calendar of regular trips: a grid of 13 rows (weekday header, then the months)
// and 38 columns (month numbers, then five weeks and two days), the chosen days, the
// holidays and the days that already hold a trip. Dates are written as "5.7.2026".
class YearCalendar {
public:
    enum class Mode { Add, Remove, Toggle };
    static constexpr int kRows = 13;
    static constexpr int kColumns = 38;

    // The fixed Czech holidays as "day.month.".
    static QStringList czechHolidays();
    // "5.7.2026" and back (an invalid date for any other text).
    static QString dateText(const QDate& date);
    static QDate parseDate(const QString& text);
    // "Po" ... "Ne" heading column 1 to 37; empty for column 0.
    static QString columnHeader(int column);
    // The column of a month's day: the 1st stands in the column of its weekday.
    static int columnOf(const QDate& date);
    // The day in a cell of the year's grid; invalid for the header, the month column and
    // the empty cells.
    static QDate dateAt(int year, int row, int column);

    explicit YearCalendar(int year = QDate::currentDate().year());

    int year() const { return year_; }
    // Chosen days, sorted as dates.
    const QList<QDate>& chosen() const { return chosen_; }
    void setChosen(const QList<QDate>& days);
    void click(const QDate& day, Mode mode);
    void clear() { chosen_.clear(); }
    bool isChosen(const QDate& day) const { return chosen_.contains(day); }

    QStringList holidays;
    QSet<QDate> tripDays;
    bool isHoliday(const QDate& day) const;
    // Saturday, Sunday or a holiday: written in red.
    bool isRed(const QDate& day) const;

private:
    int year_;
    QList<QDate> chosen_;
};
