#pragma once

#include <QList>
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
    // A partner's row by its whole key: cost centre and ID.
    struct Key {
        QString stred, id;
    };
    // Changes the partners given (the current row, the marked rows or every row the list
    // shows, each by its own cost centre and ID). The number of changes (rows changed ×
    // ticked boxes), or -1 when a value is refused (the reason shown, nothing changed).
    int bulkChange(const QList<Key>& partners, const Bulk& bulk);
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
