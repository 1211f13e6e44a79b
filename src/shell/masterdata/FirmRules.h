#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class DialogService;
namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The rules of the firms list: the firm ID names the firm's database files and so takes
// letters, digits, "_" and "-" only; a firm is deleted only when it has no databases, is
// not logged in and is no user's default firm; the sample firm DEMO; the bulk change; and
// the tax-office data taken over from the general data.
class FirmRules {
public:
    FirmRules(db::Database& system, db::Transaction& tx, DialogService& dialogs)
        : system_(system), tx_(tx), dialogs_(dialogs) {}

    static bool isValidId(const QString& id);
    // The key filter of the ID edit: letters become capitals, only the allowed characters
    // pass (QChar(0) drops the key).
    static QChar idKey(QChar c);

    // Why the firm may not be deleted, or empty. `dataDir` holds the databases,
    // `loggedIn` is the firm in use.
    QString deleteRefusal(const QString& id, const QString& dataDir, const QString& loggedIn);

    // After new and edit: the sample firm always carries its fixed name and numbers.
    static void applySampleFirmRule(db::Dataset& row);
    // Adds the sample firm unless there is one; true when added (committed retaining).
    bool createSampleFirm();

    struct Bulk {
        std::optional<bool> jucto;
        std::optional<QString> maxObdobi;  // empty text: left as it is
    };
    // One statement over the firms, checked first; the number of firms changed or -1.
    int bulkChange(const QStringList& ids, const Bulk& bulk);

    // "Přenos z \"Obecné údaje\"": the tax-office data from the general data. A DIC of at
    // most 8 characters (without the country prefix "CZ") marks a legal person.
    static void transferGeneralData(db::Dataset& row);
    static bool isLegalPersonDic(const QString& dic);
    // A value of the bank-code list ("0100-Komerční banka-..."): the code before the first
    // "-" and the bank's name up to the next one.
    static std::pair<QString, QString> splitBankChoice(const QString& value);

private:
    db::Database& system_;
    db::Transaction& tx_;
    DialogService& dialogs_;
};
