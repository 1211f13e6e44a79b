#pragma once

#include <QString>

class DialogService;
namespace db {
class Database;
}

// The rules of the SQL console "Provedení SQL příkazu": one statement, sent as typed (no
// parameters), on the system or the firm database, in a transaction of its own. A statement
// that fails is rolled back and its error shown; "HOTOVO" only follows a statement that ran
// and was committed. A select is not run here: it opens in the query window, read-only.
class SqlConsole {
public:
    enum class Outcome { Done, Failed, Select, Empty };

    explicit SqlConsole(DialogService& dialogs);

    // Runs the text on the database: Done (committed, "HOTOVO" shown), Failed (rolled back,
    // error shown), Select (nothing run; the caller opens it in TDLookDB), Empty.
    Outcome execute(db::Database& database, const QString& sql);

    // The sample statement the console starts with.
    static QString sampleStatement();

private:
    DialogService& dialogs_;
};
