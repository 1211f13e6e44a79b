#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "shell/codelists/Tdm_ciselnik.h"

class DialogService;

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db

// The rules of the internal code-list dialog: the groups of CISELNIK in the system database,
// the rows of one group, their edits and the copy of a whole group into another. Works in
// the program's main transaction and commits it (retaining) after every change, so edits
// are kept even when the program later ends without another commit.
class InterniCiselniky {
public:
    using Row = Tdm_ciselnik::Row;

    InterniCiselniky(db::Database& system, db::Transaction& mainTransaction,
                     DialogService& dialogs);

    QStringList Skupiny();                     // distinct IDs in order
    QList<Row> Radky(const QString& skupina);  // the group's rows by PORADI

    // The columns that differ from the row as read (`old`), written where the row found by
    // the old ID and PORADI still holds in them what was read (another user's change of
    // another column stays). Another user's change of one of them or removal of the row
    // meanwhile: db::Error with the reason, nothing written.
    void Uloz(const Row& old, const Row& row);
    void Pridej(const Row& row);
    // The row as read; refused likewise when another user changed or removed it meanwhile.
    void Smaz(const Row& row);
    int DalsiPoradi(const QString& skupina);  // highest PORADI of the group + 1

    // The proposal for the copy's new group: the group's ID followed by "1".
    static QString NavrhNovehoId(const QString& skupina) { return skupina + QLatin1Char('1'); }
    // Copies every row of the group (by PORADI) into the new group. A row that cannot be
    // saved (most often a PORADI the new group already has) shows "NOT possible..." and ends
    // the copy; the rows copied before it stay. Returns the number of rows copied.
    int KopieSkupiny(const QString& skupina, const QString& noveId);

    static QString nelzeText() { return QStringLiteral("NOT possible..."); }

private:
    void insert(const Row& row);
    void hitOrRefuse(db::Query& q, const Row& old);
    void commit();

    db::Database& db_;
    db::Transaction& tx_;
    DialogService& dialogs_;
};
