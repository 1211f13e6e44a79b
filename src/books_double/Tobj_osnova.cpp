/*
 * Implements the chart-of-accounts object over OSNOVA. Find positions master() on one account and
 * keeps its ID, which Smazat later deletes, so Smazat relies on a preceding successful Find. The
 * XML import normalises the ID and lets ExchangeRecord::admit decide, through Find and Smazat,
 * whether to store the record. The CSV import checks every line and collects the rows, then
 * inserts them all in one transaction.
 */
#include "books_double/Tobj_osnova.h"

#include <QSet>

#include <pugixml.hpp>

#include "books_double/ExchangeRecord.h"
#include "books_double/LedgerRules.h"
#include "core/objects/Tobj_csv9.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"

namespace {

const QString kTable = QStringLiteral("OSNOVA");

// The message quotes the value as read, not the normalised form.
QString badIdText(const QString& id) {
    return QStringLiteral("Chybný formát čísla účtu !!! 000.0000 (%1)").arg(id);
}

}  // namespace

Tobj_osnova::Tobj_osnova(db::Database& firm, DialogService& dialogs)
    : Tobj_0(firm), dialogs_(dialogs) {
    keyAttributeFields = QStringLiteral("ID");
    rootElement = QStringLiteral("DATA_osnova");
    hasDetail = false;
}

QString Tobj_osnova::checkedId(const QString& id) {
    const QString n = LedgerRules::normaliseAccount(id);
    return LedgerRules::fitsAccountMask(n) ? n : QString();
}

bool Tobj_osnova::Find(const QString& id) {
    if (!alive()) return false;
    // The count is taken first: an ID matching more than one row is not found, although master()
    // is still opened on it.
    const bool one = ExchangeRecord::countsOne(work1(), kTable, id);
    master().close();
    master().setSql(QStringLiteral("select * from OSNOVA where ID = :ID"));
    master().setParam(QStringLiteral("ID"), id);
    master().execute();
    if (!one || !master().next()) return false;
    // id_ changes only on success.
    id_ = id;
    return true;
}

void Tobj_osnova::Smazat() {
    if (!alive()) return;
    master().close();
    // The ID is bound as a parameter, not spliced into the SQL.
    db::Query& del = statement(QStringLiteral("delete from OSNOVA where ID = :ID"));
    del.setParam(QStringLiteral("ID"), id_);
    del.execute();
}

bool Tobj_osnova::ImportItemXML(const pugi::xml_document& document, const QString& mode) {
    if (!alive()) return false;
    const pugi::xml_node master = ExchangeRecord::master(document, rootElement, dialogs_);
    if (!master) return false;
    QVector<ImportedField> fields = ImportMasterFields(master, kTable);
    QString id;
    for (ImportedField& f : fields) {
        // Each ID field is replaced by its normalised value, so the stored ID is always the mask
        // form. An ID failing the mask aborts the whole record.
        if (f.column != QStringLiteral("ID")) continue;
        id = checkedId(f.value.toString());
        if (id.isEmpty()) throw RecordImportError(badIdText(f.value.toString()));
        f.value = id;
    }
    // Also reached when the record has no ID field at all.
    if (id.isEmpty()) throw RecordImportError(QStringLiteral("chybí klíčové pole ID"));
    // Smazat acts on id_, which the Find call in this line has just set when the account exists.
    if (!ExchangeRecord::admit(Find(id), mode, [this] { Smazat(); })) return false;
    InsertImportedRow(kTable, fields);
    return true;
}

bool Tobj_osnova::ExportCSV(const QString& fileName) {
    // The read runs and commits before the file is saved, so a failed write returns false without
    // touching the database.
    transaction().ensureStarted();
    Tobj_csv9 csv(dialogs_);
    // No detail file refers to these lines, so line identifiers are left out.
    csv.writeIdentifiers = false;
    db::Query& q = work1();
    q.close();
    q.setSql(QStringLiteral("select * from OSNOVA order by ID"));
    q.execute();
    csv.WriteHeader(q);
    QString recordId;
    while (q.next()) csv.AddRecord(q, QString(), recordId);
    q.close();
    transaction().commit();
    return csv.SaveToFile(fileName);
}

int Tobj_osnova::ImportCSV(const QString& fileName) {
    Tobj_csv9 csv(dialogs_);
    // A file that cannot be loaded returns -1 before any transaction starts.
    if (!csv.LoadFromFile(fileName)) return -1;
    transaction().ensureStarted();
    QList<QVector<ImportedField>> rows;
    QSet<QString> seen;
    int n = 1;
    try {
        for (; n < csv.lineCount(); ++n) {
            csv.GetLine(n);
            const QString typed = csv.FieldValueByName(QStringLiteral("ID")).trimmed();
            const QString id = checkedId(typed);
            if (id.isEmpty()) throw RecordImportError(badIdText(typed));
            // Repeats within the file and accounts already in the chart are skipped silently, so
            // the first occurrence wins. Find also repositions master() here.
            if (seen.contains(id) || Find(id)) continue;
            seen.insert(id);
            QVector<ImportedField> fields;
            for (int i = 0; i < csv.FieldCount(); ++i) {
                const QString column = csv.FieldName(i).trimmed().toUpper();
                // Only the ID column takes the normalised value; every other column is imported as
                // read.
                fields << ImportField(kTable, column,
                                      column == QStringLiteral("ID") ? id : csv.FieldValue(i));
            }
            rows << fields;
        }
    } catch (const RecordImportError& e) {
        // Nothing has been inserted yet at this point, so the rollback leaves the chart as it was.
        transaction().rollback();
        dialogs_.error(QStringLiteral("Osnova nebyla importována, řádek %1: %2")
                           .arg(n + 1)
                           .arg(e.reason()));
        return -1;
    }
    try {
        // A database error on any insert rolls back the ones already done.
        for (const QVector<ImportedField>& fields : rows) InsertImportedRow(kTable, fields);
        transaction().commit();
    } catch (const db::Error& e) {
        transaction().rollback();
        dialogs_.error(QStringLiteral("Osnova nebyla importována:\n") + e.message());
        return -1;
    }
    // The count is of accounts added; skipped lines are not counted.
    return int(rows.size());
}

bool Tobj_osnova::ExportXML(const QString& fileName, const QStringList& ids) {
    // exportIds calls Find for each requested ID, which leaves master() on that account.
    return ExchangeRecord::exportIds(*this, ids, [this](const QString& id) { return Find(id); }, fileName,
                                     QStringLiteral("Osnova.v1"));
}
