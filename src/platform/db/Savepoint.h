#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace db {

class Database;
class Transaction;

// A savepoint in a running transaction: rollback() (or the destructor, when neither
// release() nor rollback() was called) takes back what was written after it, and leaves the
// transaction with everything it held before, so one step of a longer unit of work fails
// whole without losing the rest.
class Savepoint {
public:
    Savepoint(Database& database, Transaction& tx, QString name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();
    void rollback();

    // Runs `work` under a savepoint. An update conflict (a row held by another workstation)
    // takes the work back and runs it again a little later, `attempts` times in all; any
    // other failure, or the last conflict, takes the work back and is thrown on.
    static void retryOnConflict(Database& database, Transaction& tx, const QString& name,
                                const std::function<void()>& work, int attempts = 5);

    // An action's writes in the shared transaction as one unit: `work` runs under a savepoint;
    // when it returns true the savepoint is released and the transaction committed retaining,
    // when it returns false or throws everything it wrote is taken back (and the error thrown
    // on). Returns what `work` returned.
    static bool commitWhole(Database& database, Transaction& tx, const QString& name,
                            const std::function<bool()>& work);

    // The save of a unit of work that holds writes: the held writes in order, then `work`, as
    // one step tried again a little later when another workstation holds a row; then the
    // transaction is committed (kept open when `retaining`). When it fails, nothing of it
    // stays, the held writes are held again for the next try and the error is thrown on.
    static void saveWithHeld(Database& database, Transaction& tx, const QString& name,
                             const std::function<void()>& work, bool retaining = false);

    // Runs `read` with the transaction's held writes applied under a savepoint that is taken
    // back right after it: the read sees the unit of work as its save will write it, and no
    // row stays held by it. A held write that meets a row held by another workstation is
    // tried again a little later. Without held writes, or inside such a read, `read` runs as
    // it is.
    static void readThroughHeld(Database& database, Transaction& tx,
                                const std::function<void()>& read);
    // Tries `write` after the held writes under a savepoint taken back after `then` (a read
    // of what it made) ran, and holds it until the save. When it fails nothing is held and
    // the error is thrown on.
    static void holdTried(Database& database, Transaction& tx, std::function<void()> write,
                          const std::function<void()>& then = {});

private:
    void exec(const QString& sql);

    Database& db_;
    Transaction& tx_;
    QString name_;
    bool open_ = false;
    std::optional<std::uint64_t> pendingBefore_;
};

}  // namespace db
