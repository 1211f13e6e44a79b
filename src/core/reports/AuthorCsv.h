#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DialogService;

namespace db {
class Database;
class Transaction;
}  // namespace db

// The CSV files of the definitions shipped with the program ("Importy dat/…"): a header line
// naming the columns, then a row a line, ";" between the values, read by column name so the
// columns may stand in any order; their rows replace the shipped ones in one unit of work.
class AuthorCsv {
public:
    // Runs `write` in one transaction of `system`: committed whole, or on a database error
    // taken back whole and shown after `failure`.
    static bool writeInOneUnit(db::Database& system, DialogService& dialogs,
                               const QString& failure,
                               const std::function<void(db::Transaction&)>& write);

    // One row of the file.
    class Line {
    public:
        Line(const QStringList& values, const QHash<QString, int>& at, int number,
             const QString& fileName);
        QString value(const char* column) const;
        // The column as a number ("," taken as the decimal mark); nothing, with the reason in
        // `error`, when it is none. An empty value counts as 0 where `emptyIsZero`.
        std::optional<double> number(const char* column, bool emptyIsZero, QString& error) const;

    private:
        const QStringList& values_;
        const QHash<QString, int>& at_;
        int number_;
        const QString& fileName_;
    };
    // Takes one row; false, with the reason in `error`, refuses the file.
    using TakeLine = std::function<bool(const Line& line, QString& error)>;

    // Reads the file and hands every non-empty row to `take`. False with the reason when the
    // file cannot be read, is empty, lacks one of `fields`, has a short row or `take` refuses
    // a row.
    static bool read(const QString& fileName, const QStringList& fields, QString& error,
                     const TakeLine& take);
};
