#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// Checks of Czech domestic account numbers (prefix-number, modulo 11 in each part) and of
// four-digit bank codes. The checks are pure: each returns its verdict with the messages the
// user is to see, and the overloads taking a DialogService show those messages.
class OvereniUctu {
public:
    struct Verdikt {
        bool ok = true;
        QStringList zpravy;  // messages in the order they arise
    };

    // One part of an account number (prefix or basic number): at most 10 characters, the
    // weighted digit sum divisible by 11. An empty part passes.
    static Verdikt OverModulo11(const QString& cast);
    // A whole account number with or without a prefix: digits and at most one "-", a prefix
    // of at most 6 digits, every part passing OverModulo11. An empty number passes. With the
    // caption of the field checked, each message names it first ("Účet: Číslo obsahuje ...").
    static Verdikt OverCisloUctu(const QString& ucet, const QString& pole = {});
    // A bank code: exactly 4 digits and one of the known codes. An unknown code fails
    // without a message. Messages name the field as above.
    static Verdikt OverKodBanky(const QString& kod, const QSet<QString>& kody, const QString& pole = {});

    static bool OverCisloUctu(const QString& ucet, DialogService& dialogs, const QString& pole = {});
    static bool OverKodBanky(const QString& kod, const QSet<QString>& kody, DialogService& dialogs,
                             const QString& pole = {});

    // True when every character is a digit; an empty text passes.
    static bool JenCislice(const QString& text);

    // The bank codes of the system code list KOD_BANKY (rows "0800-Name": the code before "-").
    static QSet<QString> KodyBank(db::Database& system, db::Transaction& tx);
    // "<account>/<code>" for showing; the account alone when the code is empty.
    static QString Format(const QString& ucet, const QString& kod);

    static constexpr int kMaxDelkaCasti = 10;
    static constexpr int kMaxDelkaPredcisli = 6;
};
