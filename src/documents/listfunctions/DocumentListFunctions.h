#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

#include "documents/lifecycle/DocumentKey.h"
#include "documents/listfunctions/BulkDocumentChanges.h"
#include "platform/decimal/Decimal.h"

class DialogService;
class Tobj_dph;
class TZamek;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The functions of a document list on its marked documents: documents derived from them,
// renumbering one document, widening and narrowing the numbers of the series, and the
// spreading of secondary costs. Each function is one unit of work in a transaction of its
// own: all of it is committed, or on any error nothing and the error is shown. A function
// that changes documents holds their edit locks while it runs and leaves out (and names) a
// document another user has open.
class DocumentListFunctions {
public:
    struct Env {
        db::Database* firm = nullptr;
        DialogService* dialogs = nullptr;
        Tobj_dph* rates = nullptr;
        QString centre;
        QString warehouse;
        int year = 0;
        QDate today;
        int dueDays = 14;
        QString userName;
        QDateTime now;
        Decimal roundingStep;                        // of the totals to pay
        std::function<void(const QString&)> status;  // the main window's status line
        std::function<void(const QString&)> log;     // the main window's log, when on
        TZamek* locks = nullptr;                     // the edit locks; none: no document is held
        QString userId;
    };

    explicit DocumentListFunctions(Env env);

    // The derivation flags of a target kind: "SV" for DL, "SP" for PS, none otherwise.
    static QString flagsOf(const QString& targetKind);
    // A new document of the target kind from each source, with the follow-ups of the kind
    // (the link back on the source of an invoice, a delivery note repriced by the source's
    // currency rate). A source another user has open is left out and named. Returns the new
    // numbers; empty when nothing was stored.
    QStringList derive(const QString& targetKind, const QList<DocumentKey>& sources);

    // "Přečíslovat doklad": a number of four characters or fewer does nothing.
    bool renumber(const DocumentKey& key, const QString& newNumber);
    // Widening (at least 6 places) and narrowing (at least 5); -1 when refused or failed.
    int widen(const QList<DocumentKey>& keys, int width);
    int narrow(const QList<DocumentKey>& keys, int width);

    // "Rozpustit vedlejší přímé náklady": the secondary costs go into the stock prices of its
    // goods, recounted; its amounts and VAT by rate stay as billed. A closed or posted
    // document is refused and named.
    bool rozpustit(const DocumentKey& key);

    // The document's own VAT rates into the rate texts and the report variables 16 and 17,
    // as its print form shows them. False when the document or its rates are not found.
    bool setPrintRates(const DocumentKey& key);

    // The bulk changes of the marked documents.
    bool bulkChange(const QList<DocumentKey>& keys, const BulkDocumentChanges::Changes& changes);

private:
    template <typename Work>
    bool inUnitOfWork(Work&& work);
    QString deriveOne(db::Transaction& tx, const QString& target, const DocumentKey& source);
    // A delivery note made from a document in another currency: its lines repriced by the
    // source's rate (EURO_KURS) and the note's own rate 1, as it is in crowns then.
    void convertToCrowns(db::Transaction& tx, const DocumentKey& source, const QString& note);

    Env env_;
};
