/*
 * Runs one typed statement in its own Edit transaction. A select is only prepared, recognised and
 * rolled back, so the caller can open it for viewing. Any other statement is executed and
 * committed. A database error rolls the transaction back and is shown to the user.
 */
#include "shell/sqlconsole/SqlConsole.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

SqlConsole::SqlConsole(DialogService& dialogs) : dialogs_(dialogs) {}

QString SqlConsole::sampleStatement() {
    return QStringLiteral("update CENIK set NAZEV = NAZEV where ID = 'X'");
}

SqlConsole::Outcome SqlConsole::execute(db::Database& database, const QString& sql) {
    const QString text = sql.trimmed();
    if (text.isEmpty()) return Outcome::Empty;
    db::Transaction tx(database, db::TxKind::Edit);
    try {
        db::Query q(database, tx);
        // With the parameter check off, the text is sent as typed and not read as named
        // parameters.
        q.setParamCheck(false);
        q.setSql(text);
        q.prepare();
        if (q.isSelect()) {
            tx.rollback();
            return Outcome::Select;
        }
        q.execute();
        q.close();
        tx.commit();
    } catch (const db::Error& e) {
        // A failing rollback is swallowed, so the original error message is still shown.
        try {
            if (tx.isActive()) tx.rollback();
        } catch (const db::Error&) {
        }
        dialogs_.error(QStringLiteral("Příkaz nebyl proveden, změny byly vráceny:\n") + e.message());
        return Outcome::Failed;
    }
    dialogs_.showMessage(QStringLiteral("HOTOVO"));
    return Outcome::Done;
}
