#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The one way the program reads a date a user typed and writes one back: day, month and year
// separated by dots ("5.3.2026", "05.03.2026"), blanks allowed around a dot ("5. 3. 2026"),
// a two-digit year this century's ("31.3.26"). Written "d.M.yyyy" without leading zeros.
class DateText {
public:
    // The date of the text; nothing for an empty text or one that names no day.
    static std::optional<QDate> parse(QStringView text);
    // "d.M.yyyy"; empty for a null date.
    static QString format(const QDate& date);
};
