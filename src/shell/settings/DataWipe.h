#pragma once

#include <QString>

class DialogService;

namespace db {
class Database;
}

// "Inicializace celého střediska" and "Inicializace celé firmy": the documents, their lines,
// the price list, the address book and the retail closings of one cost centre (bound) or of
// the whole firm deleted in one unit of work, so a failing delete leaves every table as it
// was. Cash desks, bank statements, journals, the posting queue, the payment archive, cost
// centres, texts, locks and key/value rows stay.
class DataWipe {
public:
    DataWipe(db::Database& firm, DialogService& dialogs);

    // Only the supervisor whose user name is exactly "Supervisor" (letter case counts).
    static bool mayWipe(bool supervisor, const QString& userName);
    static QString refusalText() {
        return QStringLiteral("Tuto funkci nemůže tento uživatel zvolit !!!");
    }
    static QString centreWarning() {
        return QStringLiteral("Funkce VYMAŽE všechna DATA CELÉHO STŘEDISKA \rBEZ MOŽNOSTI obnovení !!!");
    }
    static QString firmWarning() {
        return QStringLiteral("Funkce VYMAŽE všechna DATA CELÉ FIRMY \rBEZ MOŽNOSTI obnovení !!!");
    }

    // The deletes, committed together; on an error nothing is deleted and the error is shown.
    // The success message follows the commit. True when committed.
    bool wipeCostCentre(const QString& centre);
    bool wipeFirm();

private:
    bool wipe(const QString* centre);

    db::Database& firm_;
    DialogService& dialogs_;
};
