#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DialogService;
namespace db {
class Database;
class Transaction;
}  // namespace db

// The rules of the cost-centre list: a cost centre is deleted only when nothing uses it,
// and the normalisation of cost-centre codes (blanks removed, short codes stored without
// their padding) rewrites every STRED column of the firm database together with the target
// cost centre of the transfer documents, as one unit of work.
class CostCentreRules {
public:
    CostCentreRules(db::Database& firm, db::Transaction& tx, DialogService& dialogs)
        : firm_(firm), tx_(tx), dialogs_(dialogs) {}

    // The tables of the firm database with a STRED column (the cost-centre table aside).
    QStringList tablesWithCostCentre();
    // Why the cost centre may not be deleted (current, or used by the tables named), or
    // empty when it may.
    QString deleteRefusal(const QString& id, const QString& current);

    struct Change {
        QString from;
        QString to;
        bool renamesRow;  // the STRED row itself gets the new code
        friend bool operator==(const Change&, const Change&) = default;
    };
    // The changes the normalisation makes for the codes, in their order.
    static QList<Change> plan(const QStringList& codes);
    // Normalises the codes of the STRED table: each change is shown for confirmation;
    // a change whose new code is already a cost centre refuses the whole normalisation
    // before anything is written, and any failure leaves every table as it was. True when
    // done ("Normalizace provedena" shown).
    bool normalise();

private:
    void change(const Change& c, const QStringList& tables);

    db::Database& firm_;
    db::Transaction& tx_;
    DialogService& dialogs_;
};
