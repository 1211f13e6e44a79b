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
// The pick only fills the line (sparuj) and hands back what the user confirmed; nothing is
// stored then. The line's save (save) stores the line, the confirmed write-backs and the paid
// amounts of the document it names now and of the one it named before as one unit, under the
// edit lock of the document it writes into (the key a document's editing takes, so a document
// open for editing is not written into). The paid amounts come from DocumentPaymentState, so
// re-pairing a line takes back what it had added to its former document. Closing the window
// without saving leaves nothing.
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
    // What the user confirmed to write into the document and the partner's address-book row
    // (in the current cost centre); a value left out stays as it is.
    struct WriteBack {
        QString stred, kind, number;
        std::optional<QString> ucet, banka, vs;
        QString firmaId;
        std::optional<QString> adrUcet, adrKod;
        bool toDocument() const { return ucet || banka || vs; }
        bool toAddress() const { return adrUcet || adrKod; }
        bool empty() const { return !toDocument() && !toAddress(); }
    };

    explicit BankPairing(Env env);

    // The document of the current cost centre; nothing when it does not exist.
    std::optional<Document> document(const QString& kind, const QString& number);

    // The rows offered for the document and the partner ("table¤field¤old¤new").
    static QStringList documentRows(const Document& d, const QString& protiucet,
                                    const QString& protibanka, const QString& vs);
    QStringList addressRows(const Document& d, const QString& protiucet, const QString& protibanka);

    // Fills the line (a dataset in edit or insert state, left so) from the document and asks
    // `confirm` about the offered rows (TFZapisDoExterniTabulky; asked only when there are
    // rows); what it confirmed is returned for the save. A proforma gets no write-back. False
    // (message shown, the line unchanged) when the document is open for editing elsewhere.
    bool sparuj(db::Dataset& line, const Document& d,
                const std::function<bool(const QStringList& rows)>& confirm, WriteBack& held);

    // Saves the line (BankBook::saveLine) with the held write-backs, committed as one unit.
    // Refused (the reason returned, nothing saved, the line left in editing) by the line's
    // own checks or when the document to write into is open for editing elsewhere.
    std::optional<QString> save(db::Dataset& line, const std::pair<QString, QString>& former,
                                const WriteBack& held);

    static QString kSeparator() { return QStringLiteral("\u00A4"); }

private:
    int addressCodeWidth();
    void write(const WriteBack& held);
    // The message when another holds the document's lock; nothing when it is free.
    std::optional<QString> lockedBy(const QString& lockId, const QString& text);

    Env env_;
};
