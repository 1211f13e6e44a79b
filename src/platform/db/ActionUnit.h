#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace db {

class Transaction;

// One user action (an event the program handles, a main-menu item) as a unit of work: what
// it writes into the program's shared transaction it commits, or takes back, before it
// returns; writes left there would be stored by the next, unrelated commit. The outermost
// scope numbers the action; when it ends with writes in the shared transaction that began
// during it, the leftover is reported (the error output, and the hook the tests install).
// Writes of an open edit live in the edit's own transaction, so they are never reported.
class ActionUnit {
public:
    ActionUnit();
    ~ActionUnit();
    ActionUnit(const ActionUnit&) = delete;
    ActionUnit& operator=(const ActionUnit&) = delete;

    // The number of the running outermost action; 0 outside any.
    static std::uint64_t current();

    // The transaction that actions share (the program's; nothing: no check).
    static void setShared(Transaction* shared);
    static Transaction* shared();
    using Leftover = std::function<void(const QString& message)>;
    static void setLeftoverHook(Leftover hook);
    static QString leftoverText();

private:
    bool outermost_ = false;
};

}  // namespace db
