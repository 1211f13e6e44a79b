#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The period presets of the parameter dialog: the year comes from the accounting year, the
// month from the day the dialog was created. Texts are day.month.year with two-digit day and
// month ("01.12.2024"); "today" is the program's short date (5.3.2026).
class PeriodPresets {
public:
    using Range = std::pair<QString, QString>;

    static QStringList items();
    // The range of a preset; nothing for the manual choice (item 0) or an unknown item.
    static std::optional<Range> range(int item, int year, int month, QDate today);
    // F3 in a period edit: the whole accounting year; F4: from 01.01.1980 to its end.
    static Range wholeYear(int year);
    static Range maximumToYearEnd(int year);
    // The dialog's period at creation: this month of the creation date.
    static Range initial(QDate created);
};
