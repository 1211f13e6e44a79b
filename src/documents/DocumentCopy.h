#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class DialogService;
class Tobj_dph;
namespace db {
class Database;
class Transaction;
}  // namespace db

// What a copied document becomes: a fresh, unposted document of today with the source's
// partner, texts, amounts and lines, paid as the payments naming its own number give. The list's
// base copy has already written the header row under its new number.
class DocumentCopy {
public:
    struct Fresh {
        QDate today;
        int dueDays = 14;  // [Odbyt] Obvyklá_splatnost
        QString userName;
        QDateTime now;
        int year = 0;       // the current accounting year
        QString warehouse;  // whose stock a copy of a stock document moves
    };

    DocumentCopy(db::Database& firm, db::Transaction& tx, DialogService& dialogs, Tobj_dph& rates,
                 const QString& centre);

    // The source's header and lines, read in one snapshot (DocumentSnapshot), written over
    // the target's header row (all but its key) and in place of the target's lines, numbered
    // 1, 2, 3 ... in the source's order and not frozen for the stock recount (LOCK cleared).
    // A source another workstation has deleted meanwhile throws db::Error with the reason.
    void copyDocument(const QString& kind, const QString& from, const QString& to);

    // The copied header made fresh: today's dates and due date, the user as issuer, not
    // closed, no link; not posted to either journal, not in any VAT control statement, no
    // credit-note link and no cash-register (EET) record. The amounts stay the source's (they
    // are not summed again from the lines). Then the header is pushed into the copied lines
    // with the kind's stock flags, its paid state is what the payments naming it give against
    // its own total (none: unpaid), and the stock of its goods is moved when the kind moves
    // stock. Runs in the copy's unit of work, without a commit.
    void afterCopy(const QString& kind, const QString& number, const Fresh& fresh);

    // The header columns a copy must not inherit.
    static const QStringList& clearedColumns();
    // The line columns a copied line never carries: change mark, stock values, freeze.
    static const QStringList& resetLineColumns();

private:
    db::Database& db_;
    db::Transaction& tx_;
    DialogService& dialogs_;
    Tobj_dph& rates_;
    QString centre_;
};
