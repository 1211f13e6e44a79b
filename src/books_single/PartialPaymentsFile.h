#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
class Transaction;
}  // namespace db

// "Vytvořit seznam částečných úhrad pro archív dalších let": the payments of partly paid
// documents (all centres and kinds, each with the payments of its own centre or of none) as
// lines of ARCHIV_UHRAD's columns, so that the file
// loads into the next year's archive through the list's CSV import. Archive rows first, then
// the journal rows of each document by date; an expense row carries its amounts negated.
// Fields are separated by ";" without quoting: a line whose text would hold ";" or a line
// break is not written but reported.
class PartialPaymentsFile {
public:
    PartialPaymentsFile(db::Database& firm, db::Transaction& tx) : firm_(firm), tx_(tx) {}

    static QString header();
    static QString fileName() { return QStringLiteral("archiv1.csv"); }

    struct Lines {
        QStringList lines;    // the header first
        QStringList refused;  // "<symbol> <voucher>" of lines left out
    };
    Lines build();
    // Windows-1250, CR LF after every line, written whole or not at all. False with the
    // reason when the file cannot be written.
    static bool write(const QString& path, const QStringList& lines, QString* error = nullptr);

private:
    db::Database& firm_;
    db::Transaction& tx_;
};
