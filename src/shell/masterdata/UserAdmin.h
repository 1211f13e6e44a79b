#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class DialogService;
class Tobj_user;
namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The rules of the users list: only a supervisor creates, edits, deletes or bulk-changes
// users; anyone else changes only his own password. The supervisor's record SUPER and the
// logged-in user are never deleted, no change leaves the program without a supervisor, a
// login name belongs to one user only, and the password column is never listed.
class UserAdmin {
public:
    UserAdmin(db::Database& system, db::Transaction& tx, Tobj_user& who, DialogService& dialogs);

    static QString superId() { return QStringLiteral("SUPER"); }
    // The columns a list of users fetches: every column but the password.
    static QString listColumns();
    // The wipe of the users view: keeps SUPER and the logged-in user (:ME).
    static QString wipeSql();

    // Refuses (with the message) anyone but a supervisor.
    bool requireSupervisor();
    // Whether the logged-in user may open this user's record: a supervisor any, anyone
    // else his own, and then only for his password.
    bool mayOpen(const QString& userId) const;
    bool maySetPassword(const QString& userId) const;

    // Fills the defaults of a row about to be saved (an empty firm "DEMO", an empty year
    // 2015) and checks it; empty when it may be stored, otherwise the reason.
    QString prepareSave(db::Dataset& row);
    // Whether the users may be deleted; the refusal is shown.
    bool mayDelete(const QStringList& ids);

    struct BulkChange {
        std::optional<QString> firma;
        std::optional<QString> rok;
        std::optional<QString> stredisko;
        bool any() const { return firma || rok || stredisko; }
    };
    // Changes the users in one statement, checked first; the number of users changed, or
    // -1 when refused (the reason shown). Committed retaining.
    int bulkChange(const QStringList& ids, const BulkChange& change);

private:
    bool loginNameTaken(const QString& id, const QString& jmeno);
    int supervisorsBesides(const QStringList& ids);

    db::Database& system_;
    db::Transaction& tx_;
    Tobj_user& who_;
    DialogService& dialogs_;
};
