#pragma once

#include <QString>

#include <optional>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

// The rules of work jobs and work reports: durations as "h:mm" text and minutes, prices from
// the hourly rate, the job and the rate looked up by their codes.
class WorkReports {
public:
    WorkReports(db::Database& database, db::Transaction& tx, QString centre);

    static QString closedJobMessage();
    // "2:30" gives 150; a text without ":" or with parts that are no whole numbers nothing.
    static std::optional<int> minutesOf(const QString& text);
    // 95 gives "1:35", 65 "1:5".
    static QString durationText(int minutes);
    // Rate × minutes / 60, rounded once to whole crowns, halves away from zero.
    static Decimal price(Decimal rate, int minutes);

    struct Job {
        QString client;
        bool closed = false;
    };
    // The work job of the cost centre with the code.
    std::optional<Job> job(const QString& code);
    // Whether another work job (not `exceptAic`) of the cost centre has the code.
    bool jobCodeTaken(const QString& code, int exceptAic);

    struct Rate {
        QString popis, popis2;
        Decimal hodnota;
        int minDelka = 0, prirustek = 0;
    };
    std::optional<Rate> rate(const QString& code);

private:
    db::Database& db_;
    db::Transaction& tx_;
    QString centre_;
};
