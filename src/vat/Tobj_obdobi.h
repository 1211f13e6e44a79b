#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class TSyI;

// The range of VAT periods offered to the user: firm settings "obdobi.rm1" (first month) and
// "obdobi.rm2" (last month), each "year month" ("2015 01", "2022 6"). A missing value gives
// the accounting year's January or December.
class Tobj_obdobi {
public:
    // One period as offered ("M 2016-01", "Q 2016-Q1") with its first and last day.
    struct Period {
        QString item;  // as offered
        QString text;  // without its prefix: "2016-01", "2016-Q1"
        QDate from, to;
        bool quarter = false;
        int year = 0;
        int number = 0;  // the month 1-12 or the quarter 1-4
    };

    Tobj_obdobi(const QString& first, const QString& last);
    // Reads the range from the firm settings; `year` is the current accounting year.
    Tobj_obdobi(TSyI& settings, const QString& year);

    // Empty when both range values are two whole numbers, else which one is not (the key and
    // its value) and that the accounting year is offered instead.
    const QString& error() const { return error_; }
    // Empty when the range holds a month of `year` (the open accounting year); else a message
    // naming the stored range and where it is set.
    QString yearOutside(const QString& year) const;

    void SeznamMesicu(QStringList& list) const;
    void SeznamCtvrtleti(QStringList& list) const;
    // All months, then all quarters.
    QStringList items() const;

    // The period of an offered item; nullopt for any other text.
    static std::optional<Period> parse(const QString& item);

private:
    void read(const QString& first, const QString& last, const QString& year);
    QString first_, last_, error_;
    int y1_ = 0, m1_ = 1, y2_ = 0, m2_ = 12;
};
