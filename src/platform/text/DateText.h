#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The one way the program reads a date a user typed and writes one back: day, month and year
// separated by dots ("5.3.2026", "05.03.2026"), blanks allowed around a dot ("5. 3. 2026"),
// a two-digit year within the hundred years that start 50 years before today (in 2026
// "31.3.76" is 1976, "31.3.75" 2075). Written "d.M.yyyy" without leading zeros.
class DateText {
public:
    // The date of the text; nothing for an empty text or one that names no day. `today`
    // places a two-digit year; a null date stands for the machine's today.
    static std::optional<QDate> parse(QStringView text, const QDate& today = {});
    // The year of its last two digits within the hundred years that start 50 years before
    // the year of `today`.
    static int fullYear(int twoDigits, const QDate& today);
    // "d.M.yyyy"; empty for a null date.
    static QString format(const QDate& date);
};
