#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/db/Value.h"
#include "platform/decimal/Decimal.h"

class Tdm_oldcenik;
namespace db {
class Database;
class Transaction;
}  // namespace db

// Reads and writes the price list of a firm database, usually another year's or another
// firm's: finds an item, reads and writes its columns, counts its turnover from that
// database's own stock lines and sums its issues over a period. Another database is opened
// on a connection of its own (no structure check or upgrade) and read in a read-only
// transaction; each write there (a column, the turnover statistics) is a unit of work of its
// own on that database, committed before the call returns or rolled back whole when it
// fails. On the open firm's own database everything runs in the caller's transaction, which
// the caller commits.
class Tobj_OLDcenik {
public:
    Tobj_OLDcenik(db::Database& openFirm, db::Transaction& openTx);
    ~Tobj_OLDcenik();
    Tobj_OLDcenik(const Tobj_OLDcenik&) = delete;
    Tobj_OLDcenik& operator=(const Tobj_OLDcenik&) = delete;

    // Connects to the database file (a path or "host:path"); an empty user or password takes
    // the program's database login (Akt_program.dbuser / dbpassword). False when it cannot be
    // opened, or is a local file that is missing, cut or damaged; lastError() then gives the
    // reason. The open firm's own file is read through the open connection.
    bool PripojDatabazi(const QString& file, const QString& user = {},
                        const QString& password = {});
    const QString& lastError() const { return lastError_; }
    bool isConnected() const;
    // True when the reader stands on the open firm's database (writes in the caller's
    // transaction).
    bool isOpenFirm() const { return onOpenFirm_; }

    // True when exactly one item of the centre has the ID; it becomes the found item.
    // `count` receives the number of rows that matched.
    bool Find(const QString& stred, const QString& id, int* count = nullptr);
    // A column of the found item: as text (decimal comma, d.M.yyyy), as a number. Throws
    // std::invalid_argument for a column CENIK lacks, std::logic_error without a found item.
    QString GetCenikAsString(const QString& column) const;
    Decimal GetCenikAsFloat(const QString& column) const;
    // Writes the text (read as the column's type, Czech number and date forms) into the found
    // item; throws std::runtime_error for a text that does not fit, db::Error when the write
    // fails (another database then keeps its row as it was).
    void SetCenikAsString(const QString& column, const QString& text);

    // The found item's turnover of the year (first purchase, last sale, credit and debit
    // quantities) from its lines in its centre of the same database; written only when it
    // differs. True when written.
    bool SpocitejObratkovost();

    struct Issues {
        Decimal quantity;  // issues negative
        int lines = 0;     // DL and DVF lines counted
        QDate lastDl;      // date of the last DL line
    };
    // Net issued quantity of the found item's stock lines from..to (either may be null),
    // by delivery notes and credit notes on issued invoices.
    Issues ObratVydejeZaObdobi(const QDate& from, const QDate& to) const;
    // The same net issued quantity for every item of the centres at once, by one grouped
    // statement on the database (and one over CENIK for the items a centre holds in exactly
    // one row, as Find requires): "STRED|ID" -> quantity; an item given limits it to that one.
    static QHash<QString, Decimal> IssuesByItem(db::Database& database, db::Transaction& tx,
                                                const QStringList& centres, const QDate& from,
                                                const QDate& to, const QString& item = {});

    // When on, every step goes to `log` (the program's log when not set).
    bool debug = false;
    std::function<void(const QString&)> log;

private:
    db::Database& readDb() const;
    db::Transaction& readTx() const;
    void requireFound() const;
    // Runs the step in the caller's transaction on the open firm, else as a unit of work of
    // its own on the other database.
    void write(const std::function<void(db::Database&, db::Transaction&)>& step);
    void trace(const QString& line) const;

    db::Database& openFirm_;
    db::Transaction& openTx_;
    std::unique_ptr<Tdm_oldcenik> dm_;
    std::unique_ptr<db::Transaction> readTx_;
    bool onOpenFirm_ = false;
    bool alive_ = true;
    QString lastError_;
    QString stred_;
    QString id_;
    QHash<QString, db::Value> row_;  // the found item by column name
};
