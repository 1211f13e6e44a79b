/*
 * Implements the posting-template object over the VZTAH header and its DVZTAH rows. Find opens
 * both queries through openQueries and keeps the ID that Smazat deletes from both tables. The XML
 * import reads and checks the whole record before admit may remove the old template and anything
 * is inserted. The CSV exchange uses two files whose rows link to header lines. The CSV import
 * inserts template by template inside one transaction and rolls back everything on any failure.
 */
#include "books_double/Tobj_predkontace.h"

#include <QSet>

#include <pugixml.hpp>

#include "books_double/ExchangeRecord.h"
#include "core/objects/Tobj_csv9.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"

namespace {

const QString kHeader = QStringLiteral("VZTAH");
const QString kRows = QStringLiteral("DVZTAH");

// Columns prefixed _CSV9_ carry the link identifiers between the two CSV files and are not table
// columns, so imports drop them.
bool isLinkField(const QString& name) { return name.startsWith(QStringLiteral("_CSV9_")); }

}  // namespace

Tobj_predkontace::Tobj_predkontace(db::Database& firm, DialogService& dialogs)
    : Tobj_0(firm), dialogs_(dialogs) {
    keyAttributeFields = QStringLiteral("ID");
    rootElement = QStringLiteral("DATA_PREDKONTACE");
    hasDetail = true;
    excludedDetailFields = QString();
}

// Only sets the SQL and binds the same ID into both queries; the caller executes them.
void Tobj_predkontace::openQueries(const QString& id) {
    master().close();
    master().setSql(QStringLiteral("select * from VZTAH where ID = :ID"));
    master().setParam(QStringLiteral("ID"), id);
    detail().close();
    detail().setSql(QStringLiteral("select * from DVZTAH where ID = :ID order by PORADI"));
    detail().setParam(QStringLiteral("ID"), id);
}

bool Tobj_predkontace::Find(const QString& id) {
    // An ID over kIdLength characters returns before either query is touched, so master() and
    // detail() keep their previous state.
    if (!alive() || id.size() > kIdLength) return false;
    const bool one = ExchangeRecord::countsOne(work1(), kHeader, id);
    openQueries(id);
    master().execute();
    const bool header = master().next();
    detail().execute();
    // The detail query is run and stepped even when the header is missing. Having no rows is not
    // an error, so the result is ignored.
    detail().next();
    if (!one || !header) return false;
    id_ = id;
    return true;
}

void Tobj_predkontace::Smazat() {
    if (!alive()) return;
    master().close();
    detail().close();
    // Header and rows are deleted in the caller's unit of work, so a failed import that rolls back
    // restores both.
    for (const QString& table : {kHeader, kRows}) {
        db::Query& del =
            statement(QStringLiteral("delete from %1 where ID = :ID").arg(table));
        del.setParam(QStringLiteral("ID"), id_);
        del.execute();
    }
}

bool Tobj_predkontace::ImportItemXML(const pugi::xml_document& document, const QString& mode) {
    if (!alive()) return false;
    const pugi::xml_node master = ExchangeRecord::master(document, rootElement, dialogs_);
    if (!master) return false;
    // Text and comment nodes are skipped to reach the next element. A missing DETAIL is allowed
    // and gives a template with no rows; a differently named element rejects the record.
    pugi::xml_node detail = master.next_sibling();
    while (detail && detail.type() != pugi::node_element) detail = detail.next_sibling();
    if (detail && QString::fromUtf8(detail.name()) != QStringLiteral("DETAIL")) {
        dialogs_.warning(QStringLiteral("ReadSpecifikace není správný název ") +
                         QString::fromUtf8(detail.name()));
        return false;
    }
    // Everything is read and checked before the template is touched.
    const QVector<ImportedField> header = ImportMasterFields(master, kHeader);
    QString id;
    for (const ImportedField& f : header)
        if (f.column == QStringLiteral("ID")) id = f.value.toString();
    // Checked before the rows are read, so a record without an ID fails before admit can delete
    // anything.
    if (id.isEmpty()) throw RecordImportError(QStringLiteral("chybí klíčové pole ID"));
    QList<QVector<ImportedField>> rows;
    // On a null detail node pugixml's children() yields nothing, so no rows are collected.
    for (const pugi::xml_node& item : detail.children("POLOZKA")) {
        QVector<ImportedField> fields = ImportMasterFields(item, kRows);
        bool hasId = false;
        // Every row's ID is overwritten with the header's, and a row without one gets it appended,
        // so rows always belong to the template being imported.
        for (ImportedField& f : fields)
            if (f.column == QStringLiteral("ID")) {
                f.value = id;
                hasId = true;
            }
        if (!hasId) fields.push_back({QStringLiteral("ID"), id});
        rows << fields;
    }
    // Runs only after everything above has passed, so a record that throws leaves an existing
    // template untouched.
    if (!ExchangeRecord::admit(Find(id), mode, [this] { Smazat(); })) return false;
    InsertImportedRow(kHeader, header);
    for (const QVector<ImportedField>& fields : rows) InsertImportedRow(kRows, fields);
    return true;
}

bool Tobj_predkontace::ExportCSV(const QString& headerFile, const QString& rowsFile) {
    transaction().ensureStarted();
    Tobj_csv9 headers(dialogs_), rows(dialogs_);
    // The header file keeps its line identifiers because the rows file links to them; the rows
    // need none of their own.
    rows.writeIdentifiers = false;
    db::Query& h = work1();
    h.close();
    h.setSql(QStringLiteral("select * from VZTAH order by ID"));
    h.execute();
    headers.WriteHeader(h);
    db::Query& r = work2();
    r.close();
    r.setSql(QStringLiteral("select * from DVZTAH where ID = :ID order by PORADI"));
    // Prepared once, so the rows file's header can be taken from its columns before any row is
    // read. It is re-bound and re-run for each template.
    r.prepare();
    rows.WriteHeader(r);
    QString masterId, rowId;
    while (h.next()) {
        // masterId, as left by this header's AddRecord, is passed with each of its rows.
        headers.AddRecord(h, QString(), masterId);
        r.close();
        r.setParam(QStringLiteral("ID"), h.value(QStringLiteral("ID")));
        r.execute();
        while (r.next()) rows.AddRecord(r, masterId, rowId);
    }
    r.close();
    h.close();
    transaction().commit();
    // The files are written after the commit. With the short-circuit &&, a failed header file
    // stops the rows file from being written.
    return headers.SaveToFile(headerFile) && rows.SaveToFile(rowsFile);
}

int Tobj_predkontace::ImportCSV(const QString& headerFile, const QString& rowsFile) {
    Tobj_csv9 headers(dialogs_), rows(dialogs_);
    // If either file fails to load, -1 is returned before any transaction starts.
    if (!headers.LoadFromFile(headerFile) || !rows.LoadFromFile(rowsFile)) return -1;
    transaction().ensureStarted();
    int added = 0;
    int n = 1;
    try {
        QSet<QString> seen;
        for (; n < headers.lineCount(); ++n) {
            headers.GetLine(n);
            const QString id = headers.FieldValueByName(QStringLiteral("ID")).trimmed();
            // The header line's identifier, which DetailLines uses to find the rows linked to it.
            const QString masterId = headers.GetID();
            if (id.isEmpty()) throw RecordImportError(QStringLiteral("chybí klíčové pole ID"));
            // Repeats within the file and templates already present are skipped together with
            // their rows. An ID over kIdLength characters makes Find false, so that template is
            // tried as new.
            if (seen.contains(id) || Find(id)) continue;
            seen.insert(id);
            QVector<ImportedField> header;
            for (int i = 0; i < headers.FieldCount(); ++i) {
                const QString column = headers.FieldName(i).trimmed().toUpper();
                if (isLinkField(column)) continue;
                header << ImportField(kHeader, column,
                                      column == QStringLiteral("ID") ? id : headers.FieldValue(i));
            }
            // Templates are inserted one by one, unlike the chart import. Atomicity comes from the
            // transaction, which a later failure rolls back whole.
            InsertImportedRow(kHeader, header);
            for (const int line : rows.DetailLines(masterId)) {
                rows.GetLine(line);
                QVector<ImportedField> fields;
                for (int i = 0; i < rows.FieldCount(); ++i) {
                    const QString column = rows.FieldName(i).trimmed().toUpper();
                    // The rows' own ID column is dropped and replaced by the header's ID, so a row
                    // follows the header it is linked to, whatever ID it carried.
                    if (isLinkField(column) || column == QStringLiteral("ID")) continue;
                    fields << ImportField(kRows, column, rows.FieldValue(i));
                }
                fields.push_back({QStringLiteral("ID"), id});
                InsertImportedRow(kRows, fields);
            }
            ++added;
        }
        // Committed only once every header line and its rows are stored.
        transaction().commit();
    } catch (const RecordImportError& e) {
        // n + 1 is the one-based header line: n = 2 is shown as řádek 3.
        transaction().rollback();
        dialogs_.error(QStringLiteral("Předkontace nebyly importovány, řádek %1: %2")
                           .arg(n + 1)
                           .arg(e.reason()));
        return -1;
    } catch (const db::Error& e) {
        // A database error raised while inserting rows is reported against the line of their
        // header.
        transaction().rollback();
        dialogs_.error(QStringLiteral("Předkontace nebyly importovány, řádek %1:\n%2")
                           .arg(n + 1)
                           .arg(e.message()));
        return -1;
    }
    return added;
}

bool Tobj_predkontace::ExportXML(const QString& fileName, const QStringList& ids) {
    // The record's rows are read by the export itself.
    const auto find = [this](const QString& id) {
        if (!Find(id)) return false;
        // Find leaves detail() open on its first row; it is closed here before exportIds takes
        // over.
        detail().close();
        return true;
    };
    return ExchangeRecord::exportIds(*this, ids, find, fileName, QStringLiteral("Predkontace.v1"));
}
