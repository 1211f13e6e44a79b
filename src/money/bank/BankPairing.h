#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/decimal/Decimal.h"

class DialogService;
class TZamek;
namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// Pairing a bank line with a document ("&VFA", "&PFA", "DV&F", "&DPF", "P&HO", "P&RO" of the
// line's record window): the line takes the document's symbol, cost centre and name (and
// its total when it has no amount), and the counter-account, bank code and VS go back into
// the document and the partner's address-book row when the user confirms them.
//
// One unit of work under the document's edit lock (the key a document's editing takes, so a
// document open for editing is not paired): the line, the confirmed write-backs and the paid
// amounts of the document it names now and of the one it named before are written together
// and committed once. The paid amounts come from DocumentPaymentState, so re-pairing a line
// takes back what it had added to its former document. A proforma is only applied to the
// line; saving the line (BankBook::saveLine) sets both documents then.
class BankPairing {
public:
    struct Env {
        db::Database* firm = nullptr;
        db::Transaction* tx = nullptr;  // the bank book's; the line's dataset is in it
        TZamek* locks = nullptr;
        QString lockHolder;  // the holder text of the document's lock
        QString stred;  // the current cost centre (the address-book row's)
        DialogService* dialogs = nullptr;
    };
    struct Document {
        QString stred, kind, number, ucet, banka, vs, nazev, firmaId;
        Decimal celkem;
    };

    explicit BankPairing(Env env);

    // The document of the current cost centre; nothing when it does not exist.
    std::optional<Document> document(const QString& kind, const QString& number);

    // The rows offered for the document and the partner ("table¤field¤old¤new").
    static QStringList documentRows(const Document& d, const QString& protiucet,
                                    const QString& protibanka, const QString& vs);
    QStringList addressRows(const Document& d, const QString& protiucet, const QString& protibanka);

    // Pairs the line (a dataset in edit or insert state, left in edit state) with the
    // document. `confirm` shows the offered rows (TFZapisDoExterniTabulky) and says whether
    // to write them; it is asked only when there are rows. PRO is paired without write-back
    // and without posting the line. False when nothing was paired (message shown): the line
    // is left as it was before, a new line still to be inserted.
    bool sparuj(db::Dataset& line, const Document& d,
                const std::function<bool(const QStringList& rows)>& confirm);

    static QString kSeparator() { return QStringLiteral("\u00A4"); }

private:
    int addressCodeWidth();

    Env env_;
};
