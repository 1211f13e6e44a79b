#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

#include "documents/lifecycle/DocumentKey.h"

class DialogService;
class Tobj_dph;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The bulk changes of marked document headers ("Hromadné Změny v DOKLADECH"): which columns
// are written follows from the ticked boxes and their inputs. A new tax date is pushed into
// the lines and the stock of their goods recounted.
class BulkDocumentChanges {
public:
    // What the dialog holds: a tick and an input per row (dates as typed, "d.M.yyyy").
    struct Inputs {
        bool z1 = false, z2 = false, z3 = false, z4 = false, z5 = false, z6 = false, z7 = false,
             z8 = false, z9 = false, z10 = false, z11 = false;
        QString predkontace, ucet, banka, zpusobPlatby, doprava, vystavil, splatnost, zakazka,
            typDokladu, popis, duzp;
    };
    // The columns to write with their values.
    struct Changes {
        QList<std::pair<QString, QString>> texts;
        std::optional<QDate> splatnost;
        std::optional<QDate> duzp;
        bool stripVsZeros = false;
        bool any() const { return !texts.isEmpty() || splatnost || duzp || stripVsZeros; }
    };
    static Changes changesOf(const Inputs& inputs);
    // The date of an input as the date edits read it ("5.3.2026", "31.3.26"); nothing for an
    // unfinished or impossible one.
    static std::optional<QDate> completeDate(const QString& text);
    static QString withoutLeadingZeros(const QString& vs);

    BulkDocumentChanges(db::Database& firm, db::Transaction& tx, DialogService& dialogs,
                        Tobj_dph& rates, const QString& warehouse);
    // Writes the changes into every document, in the caller's transaction.
    void apply(const QList<DocumentKey>& keys, const Changes& changes);

private:
    void applyTaxDate(const DocumentKey& key, const QDate& date);
    void stripVs(const DocumentKey& key);

    db::Database& db_;
    db::Transaction& tx_;
    DialogService& dialogs_;
    Tobj_dph& rates_;
    QString warehouse_;
};
