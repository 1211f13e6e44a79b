#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

#include "platform/decimal/Decimal.h"

class DialogService;
class DocumentSnapshot;
namespace db {
class Database;
class Transaction;
}  // namespace db

// A document made from another one (a delivery note or an invoice from an order, a receipt
// from a received invoice, a credit note from an invoice): the header and lines copied
// under the next number of the target series, linked back to the source (DOKLAD), with the
// stock flags of the derivation pushed into the lines. The source's header and lines are
// read in one snapshot (DocumentSnapshot); a source another workstation has deleted stops
// the derivation with the reason (db::Error) before anything is written. The new document
// belongs to this year, is open, unposted and in no control statement, and is paid as the
// payments naming its own number give (it takes no payment state from the source); its
// lines carry no change marks, stock values or freeze. Everything runs in the caller's
// transaction, which the caller commits once (or rolls back).
class DerivedDocument {
public:
    struct Env {
        db::Database* firm = nullptr;
        DialogService* dialogs = nullptr;
        QString centre;
        QString warehouse;
        int year = 0;  // the current accounting year
        QDate today;
        int dueDays = 14;  // [Odbyt] usual due days
        QString userName;
        QDateTime now;
        std::function<void(const QString&)> log;  // the main window's log, when logging is on
    };

    DerivedDocument(Env env, db::Transaction& tx);

    // The new document's number. Flags: "S" lines on stock, "O" written off, "P" receipt,
    // "V" issue (neither P nor V: as copied). With "S" the stock of its goods is recounted.
    QString VytvorNavaznyDoklad(const QString& targetKind, const QString& sourceKind,
                                const QString& sourceNumber, const QString& flags);

    // Writes the target's header as a fresh copy of the source's (an empty one of today
    // when the source kind is empty). Throws the database error of a taken number, and
    // db::Error with the reason when the source is not there.
    void PrevHlav(const QString& targetKind, const QString& targetNumber, const QString& sourceKind,
                  const QString& sourceNumber);

    // Copies the source's lines behind the target's lines (or in place of them with
    // `replace`), numbered on in the source's order. Returns the number of lines copied.
    int PrevezmiSpecifikaci(const QString& targetKind, const QString& targetNumber,
                            const QString& sourceKind, bool announce, bool replace,
                            const QString& sourceNumber);

    // Partner, tax date, cost centre, warehouse and the flags' stock columns from the header
    // into every line.
    void SynchroFirmaFlagsDatum(const QString& kind, const QString& number, const QString& flags);

private:
    int lastPoradi(const QString& kind, const QString& number);
    void writeHeader(const QString& targetKind, const QString& targetNumber,
                     const DocumentSnapshot& source);
    int takeLines(const QString& targetKind, const QString& targetNumber,
                  const DocumentSnapshot& source, bool announce, bool replace);

    Env env_;
    db::Transaction& tx_;
};
