#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class DialogService;
struct ListWindowEnv;

namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The rules of the editors of saved filters (FILTRY) and report definitions (SESTAVY):
// their SQL runs for every user, so only the supervisor saves, copies or deletes them; a
// shipped (author) definition is read-only but for its order and its AKTIVNI flag.
class DefinitionRows {
public:
    // True for the supervisor; otherwise the refusal is shown.
    static bool mayChange(const ListWindowEnv& env, DialogService& dialogs);

    // A dataset over one row of the table (keyed by its key field), appended when key is
    // empty, put into edit state otherwise. Nothing when the row is gone.
    static std::unique_ptr<db::Dataset> openRow(db::Database& system, db::Transaction& tx,
                                                const QString& table, const QString& keyField,
                                                const QString& key);
    // The next AIC of SESTAVY (the highest plus one).
    static int nextAic(db::Database& system, db::Transaction& tx);
    // The fields of an author definition the user may change.
    static QStringList authorEditable() {
        return {QStringLiteral("PORADI"), QStringLiteral("AKTIVNI")};
    }
    // A copy of a definition is the user's own: AUTORSKA 'F', no AUTOR_ID.
    static void makeOwnCopy(db::Database& system, db::Transaction& tx, int aic);
};
