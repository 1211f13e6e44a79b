/*
 * Deletes rows from five firm tables inside one unit of work. When a cost centre is given, every
 * delete is limited to that centre. A database error is shown and nothing is committed. The
 * success message appears only after the commit.
 */
#include "shell/settings/DataWipe.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

DataWipe::DataWipe(db::Database& firm, DialogService& dialogs) : firm_(firm), dialogs_(dialogs) {}

bool DataWipe::mayWipe(bool supervisor, const QString& userName) {
    return supervisor && userName == QLatin1String("Supervisor");
}

bool DataWipe::wipeCostCentre(const QString& centre) { return wipe(&centre); }

bool DataWipe::wipeFirm() { return wipe(nullptr); }

// A null centre means the whole firm, with no where clause and no parameter. Otherwise each delete
// gets the same STRED filter: centre "01" gives "Delete from POHYB where STRED = :STRED" bound to
// "01".
bool DataWipe::wipe(const QString* centre) {
    static const char* const tables[] = {"DOKLADY", "POHYB", "CENIK", "ADRESAR", "MAL_UZAVER"};
    try {
        db::UnitOfWork work(firm_);
        for (const char* table : tables) {
            db::Query q(firm_, work.tx());
            QString sql = QStringLiteral("Delete from ") + QString::fromLatin1(table);
            if (centre != nullptr) sql += QStringLiteral(" where STRED = :STRED");
            q.setSql(sql);
            if (centre != nullptr) q.setParam(QStringLiteral("STRED"), *centre);
            q.execute();
        }
        // The commit follows the last delete, so an exception from any table reaches the catch
        // before anything is committed.
        work.commit();
    } catch (const db::Error& e) {
        dialogs_.error(e.message());
        return false;
    }
    // The message names the cost centre or the firm according to whether a centre was given.
    dialogs_.showMessage(centre != nullptr
                             ? QStringLiteral("Inicializace všech dat STŘEDISKA byla provedena!!")
                             : QStringLiteral("Inicializace všech dat FIRMY byla provedena!!"));
    return true;
}
