/*
 * Turns a preset chosen in the parameter dialog's period list into a pair of date texts, from and
 * to. items() gives the list's captions and range() maps a caption's index to a range, so the
 * order of items() and the case numbers in range() must stay in step. dmy() pads day and month to
 * two digits, and lastDay() asks QDate for the month's length, leap years included.
 */
#include "core/reports/PeriodPresets.h"

namespace {

QString dmy(int day, int month, int year) {
    return QStringLiteral("%1.%2.%3")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year);
}

// Example: lastDay(2024, 2) is 29 and lastDay(2023, 2) is 28.
int lastDay(int year, int month) { return QDate(year, month, 1).daysInMonth(); }

PeriodPresets::Range month(int year, int m) {
    return {dmy(1, m, year), dmy(lastDay(year, m), m, year)};
}

PeriodPresets::Range quarter(int year, int q) {
    // The quarter's first month: q = 2 gives 4, so the range runs from 01.04.yyyy to 30.06.yyyy.
    const int first = (q - 1) * 3 + 1;
    return {dmy(1, first, year), dmy(lastDay(year, first + 2), first + 2, year)};
}

QString shortDate(QDate d) { return d.toString(QStringLiteral("d.M.yyyy")); }

}  // namespace

// Each caption's index is the item that range() takes: 0 is the manual choice, 8 to 11 are the
// quarters, 12 to 23 are January to December, and 25 is Maximum.
QStringList PeriodPresets::items() {
    return {QStringLiteral("-manuální výběr-"),
            QStringLiteral("Tento měsíc"),
            QStringLiteral("Minulý měsíc"),
            QStringLiteral("&Toto čtvrtletí"),
            QStringLiteral("Minulé čtvrtletí"),
            QStringLiteral("Tento rok"),
            QStringLiteral("Minulý rok"),
            QStringLiteral("Od 1.1. dodnes"),
            QStringLiteral("&1. čtvrtletí"),
            QStringLiteral("2. čtvrtletí"),
            QStringLiteral("3. čtvrtletí"),
            QStringLiteral("4. čtvrtletí"),
            QStringLiteral("&leden"),
            QStringLiteral("únor"),
            QStringLiteral("březen"),
            QStringLiteral("duben"),
            QStringLiteral("květen"),
            QStringLiteral("červen"),
            QStringLiteral("č&ervenec"),
            QStringLiteral("srpen"),
            QStringLiteral("září"),
            QStringLiteral("říjen"),
            QStringLiteral("listopad"),
            QStringLiteral("prosinec"),
            QStringLiteral("Od 1.1. do min měsíce"),
            QStringLiteral("Maximum")};
}

std::optional<PeriodPresets::Range> PeriodPresets::range(int item, int year, int m, QDate today) {
    // The month before January is December of the year before. q is the current quarter: m = 5
    // gives 4 / 3 + 1 = 2.
    const int prevYear = m == 1 ? year - 1 : year;
    const int prevMonth = m == 1 ? 12 : m - 1;
    const int q = (m - 1) / 3 + 1;
    switch (item) {
        case 1:
            return month(year, m);
        case 2:
            return month(prevYear, prevMonth);
        case 3:
            return quarter(year, q);
        case 4:
            // In the first quarter, the previous quarter is the fourth of the year before.
            return q == 1 ? quarter(year - 1, 4) : quarter(year, q - 1);
        case 5:
            return wholeYear(year);
        case 6:
            return wholeYear(year - 1);
        case 7:
            return Range{dmy(1, 1, year), shortDate(today)};
        case 8:
        case 9:
        case 10:
        case 11:
            return quarter(year, item - 7);
        case 24:
            // The range ends with the previous month; in January that is 31.12 of the year before.
            return Range{dmy(1, 1, year), month(prevYear, prevMonth).second};
        case 25:
            return Range{QStringLiteral("01.01.1980"), shortDate(today)};
        default:
            // Item 12 is January, so it gives month(year, 1).
            if (item >= 12 && item <= 23) return month(year, item - 11);
            return std::nullopt;
    }
}

PeriodPresets::Range PeriodPresets::wholeYear(int year) {
    return {dmy(1, 1, year), dmy(31, 12, year)};
}

PeriodPresets::Range PeriodPresets::maximumToYearEnd(int year) {
    return {QStringLiteral("01.01.1980"), dmy(31, 12, year)};
}

PeriodPresets::Range PeriodPresets::initial(QDate created) {
    return {QStringLiteral("01.%1.%2").arg(created.month()).arg(created.year()),
            QStringLiteral("%1.%2.%3")
                .arg(created.daysInMonth())
                .arg(created.month())
                .arg(created.year())};
}
