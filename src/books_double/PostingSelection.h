#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class DialogService;
namespace db {
class Database;
class Transaction;
}

// The selection of documents to post ("Vybrat... " of the selection dialog): the documents of
// the ticked series and period that have no journal rows yet go into DOKLADY_K_UCTOVANI.
// The list is each user's own (ID_UZIVATEL in its key): a run empties and fills only its
// user's rows, in one unit of work, so two users selecting at once keep their lists. A
// document counts as posted when a journal row of its own cost centre (DSTRED) carries its
// "<kind>-<number>".
class PostingSelection {
public:
    // The series offered, in the order they are selected.
    static const QStringList& series();  // VFA, PFA, DVF, DPF, PHO, PRO

    PostingSelection(db::Database& firm, DialogService& dialogs) : db_(firm), dialogs_(dialogs) {}

    // What failed in the dialog's input (the message shown), or the empty text when it may go
    // on: a missing "Datum OD" / "Datum DO" (null dates), no series ticked.
    static QString inputRefusal(const QDate& from, const QDate& to, const QStringList& ticked);

    // Checks the input (the refusal shown) and replaces the user's list; the number of
    // documents listed, or -1 when the input was refused or the database failed (shown).
    // What needs the user's word is said after the list is written: an empty list names the
    // documents of the series and period the journal holds already, and the listed documents
    // without a usable posting template are named with the field that takes it.
    int select(const QString& user, const QDate& from, const QDate& to, const QStringList& ticked);

private:
    // The message explaining the new list of `listed` documents; empty when nothing to say.
    QString explanation(db::Transaction& tx, const QString& user, const QDate& from,
                        const QDate& to, const QStringList& ticked, int listed);

    db::Database& db_;
    DialogService& dialogs_;
};
