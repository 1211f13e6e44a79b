#pragma once

#include <QString>

#include <optional>

namespace db {
class Database;
}

// The rules of one journal row as its record window (Tzaz_denik) edits it, in DENIK or in the
// user's proposals: the accounts normalised with their names beside them, and the checks of
// the save in their order.
class JournalRecordRules {
public:
    explicit JournalRecordRules(db::Database& firm) : db_(firm) {}

    // What a save needs of the row.
    struct Row {
        QString datum, cisloDokladu, ucetMd, ucetDal, stred;
    };
    // The first fault: the field to focus and its message.
    struct Fault {
        QString field, message;
    };

    // The text beside an account edit: the account's name ("Nenalezeno..." when OSNOVA lacks
    // it), "Chybný formát čísla účtu !!! " for a non-empty account outside "000.0000",
    // nothing for an empty one.
    QString accountLabel(const QString& normalisedAccount);
    // Whether OSNOVA holds the account.
    bool accountExists(const QString& account);

    // The checks of the save in order: date, number, debit and credit account in OSNOVA,
    // booking centre. Nothing when the row may be saved.
    std::optional<Fault> check(const Row& row);

private:
    db::Database& db_;
};
