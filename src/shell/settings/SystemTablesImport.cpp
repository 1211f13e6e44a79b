/*
 * Copies three tables from the shipped source database into the mover's target, one table per
 * step, and reports each step to the user. A missing source file ends the run before any
 * connection is tried. An aborted transfer skips the remaining steps. A table with refused rows or
 * an error is reported, and the next table still runs.
 */
#include "shell/settings/SystemTablesImport.h"

#include <QFileInfo>

#include "core/startup/ProgramPaths.h"
#include "core/startup/ProgramState.h"
#include "core/transfer/BatchMove.h"
#include "platform/dialogs/DialogService.h"

QString SystemTablesImport::sourcePath() {
    return JoinPath(Akt_program.exedir, QStringLiteral("ImpSestavy/system.gdb"));
}

bool SystemTablesImport::run(BatchMove& mover, DialogService& dialogs, const QString& source) {
    if (!QFileInfo(source).isFile()) {
        dialogs.error(QStringLiteral("Soubor systémových tabulek nebyl nalezen:\n%1\n\n"
                                     "Nic nebylo importováno.")
                          .arg(source));
        return false;
    }
    // The source database is opened with the program's own database user and password from
    // Akt_program.
    db::ConnectParams params;
    params.path = source;
    params.user = Akt_program.dbuser;
    params.password = Akt_program.dbpassword;

    struct Step {
        const char* sql;
        const char* keys;
        const char* before;  // kept with the step; mode 2 does not run it
        const char* table;
        const char* done;
    };
    // Each step selects the source rows and names the key columns that mode 2 matches in the
    // target, with ';' between two keys as in "ID;PORADI". It then names the target table and the
    // message shown on success.
    static const Step steps[] = {
        {"Select * from SESTAVY\nwhere AUTORSKA='T'", "AUTOR_ID",
         "Delete from sestavy where autorska='T'", "SESTAVY", "Sestavy OK"},
        {"Select * from FILTRY", "CISLO", "Delete from filtry", "FILTRY", "Filtry OK"},
        {"Select * from CISELNIK", "ID;PORADI", "Delete from ciselnik", "CISELNIK", "Sestavy OK"},
    };
    bool all = true;
    for (const Step& s : steps) {
        const BatchMove::Result r =
            mover.Prenos2(params, QString::fromLatin1(s.sql), QString(), QString::fromLatin1(s.keys),
                          QString::fromLatin1(s.before), 2, QString::fromLatin1(s.table));
        // A step counts as whole only when the transfer succeeded and refused no row. Either
        // failure makes the returned result false.
        if (r.ok && r.refused == 0) {
            dialogs.showMessage(QString::fromLatin1(s.done));
            continue;
        }
        all = false;
        // An aborted transfer shows the mover's incomplete-transfer warning and leaves the
        // remaining tables uncopied.
        if (r.aborted) {
            dialogs.warning(BatchMove::incompleteText());
            break;
        }
        // For refused rows, the table and count are named and the transfer log is referred to, as
        // in "FILTRY: 3 řádků…". A failed transfer shows the mover's own error text instead.
        dialogs.error(r.ok ? QStringLiteral("%1: %2 řádků nebylo možné zapsat, viz protokol přenosu.")
                                 .arg(QString::fromLatin1(s.table))
                                 .arg(r.refused)
                           : r.error);
    }
    return all;
}
