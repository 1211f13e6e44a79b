#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The changes the address book makes to many rows: the bulk change of the dialog
// "Hromadné změny v adresáři" and the account put on a partner's documents. Each is one
// statement with bound values, checked before it runs and committed as one unit of work.
class AdresarChanges {
public:
    AdresarChanges(db::Database& firm, db::Transaction& tx, DialogService& dialogs)
        : firm_(firm), tx_(tx), dialogs_(dialogs) {}

    enum class Scope { Current, Marked, All };
    struct Bulk {
        std::optional<std::pair<QString, QString>> level;  // price level and its coefficient
        std::optional<QString> splatnost;
        std::optional<QString> zprava;
        std::optional<QString> referent;
        int boxes() const {
            return int(bool(level)) + bool(splatnost) + bool(zprava) + bool(referent);
        }
    };
    // Changes the partners of the cost centre with the IDs given: the current row, the marked
    // rows or, for All, every row the list shows (under a filter only those). The number of
    // changes (rows × ticked boxes), or -1 when a value is refused (the reason shown, nothing
    // changed).
    int bulkChange(const QString& centre, Scope scope, const QStringList& ids, const Bulk& bulk);
    static QString doneText(int changes) {
        return QStringLiteral("Hotovo - požadované změny provedeny\npočet změn ") +
               QString::number(changes);
    }

    // Puts the account on the partner's documents of the cost centre (of every cost centre
    // when empty) that carry neither an account nor a bank code; committed. Nothing unless
    // the ID, the account and the bank code are all given. The number of documents changed.
    int UpdateDokladyAccount(const QString& centre, const QString& id, const QString& account,
                             const QString& bankCode);

private:
    QString check(const Bulk& bulk) const;

    db::Database& firm_;
    db::Transaction& tx_;
    DialogService& dialogs_;
};
