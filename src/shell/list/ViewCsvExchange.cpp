/*
 * Moves a list's rows between the database and ';'-separated CSV files in a folder, with the file
 * names built from the list's code by fileName. exportRows gathers the master rows, either by
 * re-running the list's full SQL or by copying the marked rows from the model, and writes them.
 * For a view with detail rows, it then queries the detail table once per master row by the view's
 * key fields and writes a second file. importRows checks rights and the master file, optionally
 * wipes the view's rows, and imports the master file and any detail file inside one savepoint on
 * the list's transaction.
 */
#include "shell/list/ViewCsvExchange.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

#include "core/dbhelpers/DB_Support.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"
#include "shell/list/ListModel.h"
#include "shell/list/ListQueryBuilder.h"
#include "shell/list/ListWindowLogic.h"

QString ViewCsvExchange::fileName(const QString& folder, const QString& code, bool detail) {
    // The code is trimmed and upper-cased: code " abc " in folder F gives F/ABC.CSV, or
    // F/ABC-DETAIL.CSV for the detail file.
    return QDir(folder).filePath(code.trimmed().toUpper() +
                                 (detail ? QStringLiteral("-DETAIL.CSV") : QStringLiteral(".CSV")));
}

QStringList ViewCsvExchange::exportRows(const QList<int>& markedRows, const QString& folder) {
    db::Database& d = list_.database();
    db::Transaction& tx = *list_.env().tx;
    db::MemTable masters;
    if (markedRows.isEmpty()) {
        // Every row of the list, not only those the grid has read so far.
        db::Query q(d, tx);
        // The list's own SQL is re-run, so any filter and sort applied to the list also shape the
        // export.
        q.setSql(list_.sql());
        const auto params = list_.params();
        // Only parameters that the statement declares are bound, so the list's parameter map may
        // hold more than its SQL uses.
        for (auto it = params.constBegin(); it != params.constEnd(); ++it)
            if (q.hasParam(it.key())) q.setParam(it.key(), it.value());
        q.execute();
        masters = db::MemTable::fromQuery(q);
    } else {
        const ListModel& m = list_.model();
        masters.setColumns(m.fieldNames());
        // Marked rows are copied in the order given, with every model field taken by column
        // position.
        for (const int row : markedRows) {
            const int at = masters.appendRow();
            for (int c = 0; c < m.fieldNames().size(); ++c) masters.setValue(at, c, m.value(row, c));
        }
    }
    // The folder is made before any file is written. If that fails, the export stops without
    // writing anything.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(("Složku nelze vytvořit: " + folder).toStdString());
    const QString code = list_.code();
    // The returned list starts with the master file. The detail file is appended only when it is
    // written.
    QStringList written{fileName(folder, code, false)};
    ExportSelectedCSV(written.front(), u';', masters);

    const Tdatapohled& view = list_.view();
    const QStringList keys = ListQueryBuilder::splitFields(view.Klicova_pole);
    const QString table = view.Tabulka_detail.isEmpty() ? QString() : d.quotedTable(view.Tabulka_detail);
    // No detail file is written when the view has no detail, the detail table name resolves to
    // nothing, or there are no key fields. In those cases only the master file is returned.
    if (!view.maDetail() || table.isEmpty() || keys.isEmpty()) return written;
    QStringList where;
    for (int i = 0; i < keys.size(); ++i) {
        // Each key field must exist in the detail table. Keys ID and ROK, for example, give "<ID
        // column> = :K0 and <ROK column> = :K1".
        const QString column = d.quotedColumn(view.Tabulka_detail, keys[i]);
        if (column.isEmpty()) return written;  // detail rows not matched by the key
        where << column + QStringLiteral(" = :K%1").arg(i);
    }
    db::Query detail(d, tx);
    detail.setSql(QStringLiteral("select * from ") + table + QStringLiteral(" where ") +
                  where.join(QStringLiteral(" and ")));
    db::MemTable details;
    // One prepared detail query serves every master row, re-run with that row's key values, which
    // are read from the master table by field name.
    for (int r = 0; r < masters.rowCount(); ++r) {
        for (int i = 0; i < keys.size(); ++i)
            detail.setParam(QStringLiteral("K%1").arg(i), masters.value(r, keys[i]));
        detail.execute();
        const db::MemTable part = db::MemTable::fromQuery(detail);
        // The column set comes from the first executed query, and every later result is appended
        // under it by position.
        if (details.columnCount() == 0) details.setColumns(part.columns());
        for (int p = 0; p < part.rowCount(); ++p) {
            const int at = details.appendRow();
            for (int c = 0; c < part.columnCount(); ++c) details.setValue(at, c, part.value(p, c));
        }
    }
    // The detail file is written even when no master row had any detail rows.
    written << fileName(folder, code, true);
    ExportSelectedCSV(written.back(), u';', details);
    return written;
}

bool ViewCsvExchange::importRows(const QString& folder) {
    DialogService& dialogs = list_.dialogs();
    // Only a supervisor may import. Anyone else gets a warning, and nothing is read or changed.
    if (!list_.env().supervisor) {
        dialogs.warning(QStringLiteral("tuto funkci může zvolit pouze supervisor !!!"));
        return false;
    }
    const Tdatapohled& view = list_.view();
    const QString master = fileName(folder, list_.code(), false);
    // A view without a master table imports nothing and shows no message.
    if (view.Tabulka.trimmed().isEmpty()) return false;
    if (!QFile::exists(master)) {
        dialogs.error(QStringLiteral("Soubor ") + master + QStringLiteral(" nebyl nalezen."));
        return false;
    }
    // The rows of the view give way to the file's, after the confirmation code: the wipe and
    // both files are one unit of work, committed once; a faulty row leaves the table as it was.
    const bool wipe = list_.model().rowCount() > 0;
    // A wipe is needed only for a non-empty list, and a refused confirmation returns before
    // anything is touched.
    if (wipe && !list_.confirmWipe()) return false;
    db::Database& d = list_.database();
    db::Transaction& tx = *list_.env().tx;
    db::Savepoint unit(d, tx, QStringLiteral("VIEW_IMPORT"));
    if (wipe) list_.deleteAllRows();
    QStringList tables{view.Tabulka.trimmed()}, files{master};
    const QString detail = fileName(folder, list_.code(), true);
    // The detail file is optional: when it is absent, or the view has no detail table, only the
    // master table is imported.
    if (view.maDetail() && !view.Tabulka_detail.isEmpty() && QFile::exists(detail)) {
        tables << view.Tabulka_detail.trimmed();
        files << detail;
    }
    for (int i = 0; i < files.size(); ++i) {
        // Files are imported in order, master first, each into the table at the same index.
        const CsvImportResult r = ImportCSV(files[i], u';', d, tx, tables[i], QString(), dialogs);
        if (!r.failure.isEmpty()) {
            unit.rollback();
            dialogs.error(r.failure + QStringLiteral("\nImport nebyl proveden, data zůstávají beze změny."));
            return false;
        }
    }
    // The hook runs while the savepoint is still open, before the release and the commit.
    list_.hooks().afterRowsImported();
    unit.release();
    // commitRetaining makes the import permanent while the list's transaction stays open for the
    // window.
    tx.commitRetaining();
    dialogs.information(QStringLiteral("Databáze MASTER byla naimportována..."));
    list_.incrementCounter();
    return true;
}
