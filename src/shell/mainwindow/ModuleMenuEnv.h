#pragma once

#include <QString>

namespace db {
class Database;
}

// What a module's menu items work on, read when an item starts: the firm and system
// databases, the current cost centre and warehouse, the user, the firm and year, and the
// folder of text reports. The program reads it from the running state; tests fill it.
struct ModuleMenuEnv {
    db::Database* firm = nullptr;
    db::Database* system = nullptr;
    QString stred, sklad, userId, userName, firmName, year, dumpDir;
    // The holder text of the locks the user takes here (the user's ID alone when empty).
    QString lockHolder;
    QString lockOwner() const { return lockHolder.isEmpty() ? userId : lockHolder; }
    bool supervisor = false;
    QString firmId;  // FIRMY.ID of the firm

    // The running program's values (the firm of TDM1, the logged-in user).
    static ModuleMenuEnv program();
};
