#pragma once

#include <QString>

namespace db {
class Database;
class Transaction;
}  // namespace db

// Where a journal document number ("B-" + a bank line's ID, "P-" + a cash document's number,
// any document's number) is booked already. A posting asks inside its own unit of work, after
// it has taken the row the number belongs to (the bank line, the cash document: another
// workstation posting the same number meets that row and stops), so each number is posted
// once however many workstations run the posting at the same time.
struct JournalNumber {
    bool singleEntry = false;  // JDENIK
    bool doubleEntry = false;  // DENIK
    bool proposed = false;     // POM_DENIK, of any user

    bool anywhere() const { return singleEntry || doubleEntry || proposed; }

    // A bank line's number is one in the whole firm; a document's is one in its cost centre.
    enum class Scope { Firm, Centre };
    // One look on the journals' indexes: JDENIK by the number; DENIK by the number, and by the
    // centre (DSTRED) for a number of a centre; POM_DENIK by the centre and the number.
    static JournalNumber find(db::Database& firm, db::Transaction& tx, const QString& number,
                              const QString& centre, Scope scope);
};
