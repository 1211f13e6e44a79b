#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "platform/decimal/Decimal.h"

namespace db {
class Database;
class Dataset;
class Transaction;
}  // namespace db

// The functions of the bank book BANKA that work on many lines at once: identification of
// the paid documents, control totals, the posted flags from the journals, splitting a line,
// renumbering a statement and the bulk changes.
// Every function is one unit of work in the caller's transaction: it writes all or nothing
// and commits (retaining) once at its end. Values are bound.
class BankBook {
public:
    // A line as the list shows it; the key is NAS_UCET and ID.
    struct Line {
        QString nasUcet, id;
        QDate datum;
        Decimal castka;
        QString vs, protiucet, protibanka, stred, zpracovani;
        QString symbol;  // the document the line names now, if any
    };
    // The columns of a Line, in the list's order.
    static QStringList lineFields();

    BankBook(db::Database& firm, db::Transaction& tx);

    // "Automatická identifikace dokladových symbolů" over the lines (the list's, from the
    // current one on): lines already processed ("OK"), also by another workstation after the
    // list was read, are skipped and counted neither way; a line whose payment finds
    // exactly one document gets its symbol, its cost centre and "OK"; the found documents'
    // payment state follows.
    struct Identification {
        int uspesne = 0, neuspesne = 0;
    };
    Identification Automatickaidentifikace(const std::vector<Line>& lines);
    static QString identificationMessage(const Identification& r);

    // "Kontrolní přepočet modře označených": the message of the lines' totals.
    static QString kontrolniSoucty(const std::vector<Decimal>& amounts);

    // "Obnovit příznak "ZAÚČTOVÁNO"": the posted flags of the mode from its journal
    // (BankPosting::restoreFlags), committed.
    void ObnovitPriznak(bool singleEntry);

    // The other own account holding a line with this ID (empty when none does).
    QString otherAccountWithId(const QString& nasUcet, const QString& id);
    // Why a line of the account may not be stored under the ID (journal rows name a line by
    // its ID alone); nothing when it may.
    std::optional<QString> idRefusal(const QString& nasUcet, const QString& id);
    // Why the line of the ID may not get another ID or account: posted or proposed, its journal
    // rows or proposal name it by its ID ("B-" + ID). Nothing when it may.
    std::optional<QString> keyRefusal(const QString& id);

    // "Oddělení určité částky z tohoto řádku": the line keeps `ponechat` (to 0.01) under ID +
    // "~1", a copy takes the rest under ID + "~2" with the VS given. A line split once, whose
    // ID would not fit the column with the suffix, or that is posted or proposed for posting
    // (its journal rows would stay under the old ID and pay a second time) is refused (the
    // reason returned).
    std::optional<QString> Oddel(const QString& nasUcet, const QString& id, const Decimal& ponechat,
                                 const QString& vs);
    // Why the line may not be split (the reasons Oddel gives), asked before the amounts are;
    // nothing when it may.
    std::optional<QString> splitRefusal(const QString& nasUcet, const QString& id);

    // `PreciselovatVypisy`: the lines of the account dated from..to (in order of date and bank
    // identification) become S/0001, S/0002 ...; the journal documents "B-" + old ID of both
    // journals follow. Refused (the reason returned) when a new ID is taken by a line outside
    // the range or does not fit the column. `renamed` gets each renumbered line's new ID by
    // its old one (none when refused).
    std::optional<QString> PreciselovatVypisy(const QDate& from, const QDate& to,
                                              const QString& nasUcet, const QString& statement,
                                              QHash<QString, QString>* renamed = nullptr);

    // "Hromadné změny v databázi" (THZ_banka): each set value is applied to the lines.
    struct BulkChange {
        std::optional<QString> predkontace, predkontaceCr, predkontaceDt, zpracovani, stred;
        std::optional<bool> zauctovano, zauctovano2;
        bool any() const {
            return predkontace || predkontaceCr || predkontaceDt || zpracovani || stred ||
                   zauctovano || zauctovano2;
        }
    };
    int HromadneZmeny(const QList<std::pair<QString, QString>>& keys, const BulkChange& change);

    // Deletes the lines (NAS_UCET, ID) and sets the paid amounts of the documents they named.
    // The number of lines deleted.
    int deleteLines(const QList<std::pair<QString, QString>>& keys);
    // Saves a typed or edited line (the dataset in insert or edit state) with the paid amounts
    // of the document it names and of the one it named before (`former`: centre and symbol
    // when the window opened) and what `alongside` writes with it (a pairing's write-backs),
    // committed as one unit. Refused (the reason returned, nothing saved, the row left in
    // editing) when the account already has a line of the ID or the ID is used by a line of
    // another own account (journal rows name a line by its ID alone).
    std::optional<QString> saveLine(db::Dataset& row, const std::pair<QString, QString>& former,
                                    const std::function<void()>& alongside = {});
    // Why the line being saved may not take its account and ID; nothing when it may.
    std::optional<QString> keyRefusal(const db::Dataset& row);

    // "Náš účet" 1, 2, 3: the firm's own account of that number (FIRMY of the system database)
    // as a line's NAS_UCET ("number/code") and its currency; nothing when the firm has no
    // such account.
    struct OwnAccount {
        QString nasUcet, mena;
    };
    static std::optional<OwnAccount> ownAccount(db::Database& system, db::Transaction& tx,
                                                const QString& firm, int which);
    // Said when the firm has no own account of the number; the line stays as it was.
    static QString noOwnAccountText(int which);
    // Why the counter-account or its bank code the user typed into the line may not be
    // stored (digits only, the payment order's checks and texts): the field and the reason;
    // nothing when they may. Values the line already had (an imported foreign account) pass.
    static std::optional<std::pair<QString, QString>> counterAccountRefusal(const db::Dataset& row);

    static constexpr const char* kOk = "OK";

private:
    // (centre, symbol) of the line; nothing when it does not exist.
    std::optional<std::pair<QString, QString>> source(const QString& nasUcet, const QString& id);
    void updatePayments(const QList<std::pair<QString, QString>>& sources);
    static QString takenText(const QString& nasUcet, const QString& id);

    db::Database& firm_;
    db::Transaction& tx_;
};
