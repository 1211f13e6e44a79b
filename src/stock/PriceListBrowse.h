#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
class Transaction;
}  // namespace db

// The rules of the price list's window beside its rows: the change of an item's ID across
// CENIK and POHYB, the item groups and the items rebuilt from the document lines. Each runs
// as one unit of work: in the caller's transaction (nothing committed; the caller commits or
// rolls back) or, through the members without a transaction, in its own one, committed once
// and tried again when another workstation holds a row. Every value is bound.
class PriceListBrowse {
public:
    PriceListBrowse(db::Database& firm, const QString& stred, const QString& sklad);

    // The ID change of one item: checks (the first failing one gives the message), then locks
    // the item's rows of the cost centre, keeps its first ID of the year in ID_1_1, renames the
    // item in every warehouse of the centre and its document lines of the centre. False with
    // the refusal in `message`; true with "Změna úspěšně provedena..." (also when the IDs are
    // equal and nothing is done). Database errors are thrown; the caller's transaction then
    // holds half.
    static bool ZmenaID(db::Database& firm, db::Transaction& tx, const QString& stred,
                        const QString& sklad, const QString& oldId, const QString& newId,
                        QString& message);
    // The same in its own unit of work; a database error comes back as the message.
    bool ZmenaID(const QString& oldId, const QString& newId, QString& message);

    // "Vytvoření skupin zboží dle první části ID": every item of the centre and warehouse gets
    // its group from the part of its ID before the first "-" (">> " / "> " names make
    // subgroup / group rows), and a group row is added for each group without an item of
    // that ID. A first part longer than the group column is cut to it and named in `cut`
    // ("ABCDEFGHIJ -> ABCDEFGH", once per first part, sorted).
    struct Groups {
        int added = 0;  // group rows added
        QStringList cut;
    };
    Groups groupsByFirstPart();
    // What the user is told of the cut groups; empty when none was cut.
    static QString cutGroupsText(const QStringList& cut);
    // "Vytvoření skupin dle prvních X znaků ID": 1..8 characters; false (nothing changed)
    // for anything else.
    bool groupsByLeadingChars(int count);
    static constexpr int kMaxGroupChars = 8;

    // "Doplnění chybějících ID a názvů z POHYB": an item for every ID the lines of the centre
    // name that the price list lacks, named "## " + the text of its first line. Returns the
    // items added.
    int addMissingFromLines();

    // A copied item starts without stock of its own: no supplier codes, stock, stock price or
    // update mark, opening stock and price 0, ID_1_1 "0", NOT_AVAL "F", changed today. In the
    // copy's transaction.
    static void resetCopiedItem(db::Database& firm, db::Transaction& tx, const QString& stred,
                                const QString& sklad, const QString& id);

    // The reports' warning while the firm's key/value store marks the last stock update as
    // unfinished (CENIK_AKTUALIZACE = "NEDODELANO"); empty otherwise.
    static QString unfinishedUpdateWarning(db::Database& firm);

    // How the price list draws a row: groups ("I1") and subgroups ("I2") bold on their colours,
    // goods ("Z...") in red below zero and in blue at exactly zero (SKLADEM as stored).
    enum class RowStyle { Default, Group, Subgroup, Negative, Zero };
    static RowStyle rowStyle(const QString& typ, const QString& skladem);

private:
    template <typename Work>
    auto unit(Work&& work);

    db::Database& db_;
    QString stred_;
    QString sklad_;
};
