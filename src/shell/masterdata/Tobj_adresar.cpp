/*
 * Reads and writes the ADRESAR table through the master query and transaction inherited from
 * Tobj_0. Find checks a (cost centre, ID) pair and remembers it, and Get_Pocet_dokladu then counts
 * that partner through PartnerUsage. ExportXML re-reads each chosen partner with the statement
 * Find uses and collects its lines, committing before the file is written. ImportCSV reads the
 * file, checks every field against the table's columns, and only then inserts all rows in one
 * transaction that a database error rolls back.
 */
#include "shell/masterdata/Tobj_adresar.h"

#include <QSet>

#include <stdexcept>

#include "core/dbhelpers/DB_Support.h"
#include "core/files/FilesUtils.h"
#include "core/objects/Tobj_csv9.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"
#include "shell/masterdata/PartnerUsage.h"

namespace {

// Shared by Find and ExportXML, which both bind trimmed STRED and ID.
const QString kPartnerSql = QStringLiteral("select * from ADRESAR where STRED = :STRED and ID = :ID");

// One checked line of the import: column names and converted values, paired by index.
struct PendingRow {
    QStringList columns;
    QVector<db::Value> values;
};

}  // namespace

Tobj_adresar::Tobj_adresar(db::Database& firm, DialogService& dialogs)
    : Tobj_0(firm), dialogs_(dialogs) {
    keyAttributeFields = QStringLiteral("STRED;ID");
    rootElement = QStringLiteral("DATA_ADRESAR");
}

bool Tobj_adresar::Find(const QString& stred, const QString& id) {
    transaction().ensureStarted();
    db::Query& q = master();
    q.setSql(kPartnerSql);
    q.setParams({{QStringLiteral("STRED"), stred.trimmed()}, {QStringLiteral("ID"), id.trimmed()}});
    q.execute();
    int rows = 0;
    while (q.next() && rows < 2) ++rows;
    q.close();
    if (rows != 1) return false;
    stred_ = stred.trimmed();
    id_ = id.trimmed();
    return true;
}

int Tobj_adresar::Get_Pocet_dokladu() {
    // No remembered partner means no query. Only the ID is passed, so documents of every cost
    // centre count.
    if (id_.isEmpty()) return 0;
    return PartnerUsage(database(), transaction()).documentCount(id_);
}

QString Tobj_adresar::fileName(const QDateTime& moment) {
    return ExpandDateTemplate(QStringLiteral("$R-$MM-$DD $HH-$NN-$SS adresar.xml"), moment);
}

Tobj_adresar::Exported Tobj_adresar::ExportXML(const QString& fileName,
                                               const QList<QPair<QString, QString>>& partners) {
    transaction().ensureStarted();
    QStringList records, lines;
    Exported exported;
    db::Query& q = master();
    q.setSql(kPartnerSql);
    for (const auto& [stred, id] : partners) {
        q.setParams({{QStringLiteral("STRED"), stred.trimmed()}, {QStringLiteral("ID"), id.trimmed()}});
        q.execute();
        // A partner counts only when a first row is there, its lines are built and no second row
        // follows; otherwise it is skipped.
        const bool once = q.next() && ExportItemXML_SL(lines) && !q.next();
        q.close();
        if (!once) {
            exported.skipped.append({stred.trimmed(), id.trimmed()});
            continue;
        }
        records += lines;
        ++exported.written;
    }
    // The reads are committed before the file is written, so a write failure throws with the
    // transaction already ended.
    transaction().commit();
    if (!WriteFile(fileName, rootElement, fileVersion(), records))
        throw std::runtime_error(("Soubor " + fileName + " nelze zapsat").toStdString());
    return exported;
}

QString Tobj_adresar::exportedText(const QString& path, const Exported& exported) {
    QString text = QStringLiteral("Soubor byl uložen do souboru ") + path +
                   QStringLiteral("\nZapsáno partnerů: ") + QString::number(exported.written);
    if (exported.skipped.isEmpty()) return text;
    constexpr int kNamed = 20;
    QStringList named;
    // With 23 skipped partners, the first 20 are named and " a dalších 3" is added.
    for (const auto& [stred, id] : exported.skipped.mid(0, kNamed))
        named << id + QStringLiteral(" (středisko ") + stred + u')';
    text += QStringLiteral("\nNezapsáno – partner v adresáři již není: ") +
            named.join(QStringLiteral(", "));
    if (exported.skipped.size() > kNamed)
        text += QStringLiteral(" a dalších %1").arg(exported.skipped.size() - kNamed);
    return text;
}

bool Tobj_adresar::ExportCSV(const QString& fileName) {
    transaction().ensureStarted();
    Tobj_csv9 csv(dialogs_);
    csv.writeIdentifiers = false;
    db::Query& q = master();
    q.setSql(QStringLiteral("select * from ADRESAR order by ID"));
    q.execute();
    csv.WriteHeader(q);
    QString id;
    while (q.next()) csv.AddRecord(q, QString(), id);
    q.close();
    return csv.SaveToFile(fileName);
}

int Tobj_adresar::ImportCSV(const QString& fileName) {
    Tobj_csv9 csv(dialogs_);
    // A file that does not load is refused before the database is touched.
    if (!csv.LoadFromFile(fileName)) return -1;
    transaction().ensureStarted();
    db::Query shape(database(), transaction());
    // "1 = 0" returns no row but gives the column list, keyed by upper-case name so the file's
    // headers match in any case.
    shape.setSql(QStringLiteral("select * from ADRESAR where 1 = 0"));
    shape.execute();
    QHash<QString, db::FieldInfo> columns;
    for (const db::FieldInfo& f : shape.fields()) columns.insert(f.name.toUpper(), f);
    shape.close();

    // Every line is read and checked before anything is written.
    QList<PendingRow> rows;
    QSet<QString> seen;
    for (int n = 1; n < csv.lineCount(); ++n) {
        csv.GetLine(n);
        const QString stred = csv.FieldValueByName(QStringLiteral("STRED")).trimmed();
        const QString id = csv.FieldValueByName(QStringLiteral("ID")).trimmed();
        // The unit separator keeps ("A", "BC") and ("AB", "C") apart. A key seen earlier in the
        // file or already in ADRESAR is skipped silently, so the first line of a key wins; a
        // successful Find also leaves that partner remembered.
        const QString key = stred + u'\x1F' + id;
        if (seen.contains(key) || Find(stred, id)) continue;
        seen.insert(key);
        PendingRow row;
        for (int i = 0; i < csv.FieldCount(); ++i) {
            const QString name = csv.FieldName(i).trimmed().toUpper();
            const QString text = csv.FieldValue(i);
            const auto column = columns.constFind(name);
            QString problem;
            db::Value value;
            // The first failing test sets the problem for the field: an unknown column, text
            // longer than the column (a 9-character value for an 8-character column), or a value
            // ImportFieldValue cannot convert.
            if (column == columns.constEnd())
                problem = QStringLiteral("sloupec %1 v adresáři není").arg(name);
            else if (column->isText() && text.size() > column->charLength)
                problem =
                    QStringLiteral("%1 má nejvýše %2 znaků").arg(name).arg(column->charLength);
            else if (!ImportFieldValue(*column, text, value))
                problem = QStringLiteral("%1 nelze přečíst: %2").arg(name, text);
            if (!problem.isEmpty()) {
                dialogs_.error(QStringLiteral("Adresář nebyl importován, řádek %1 (STRED=%2, "
                                              "ID=%3): %4")
                                   .arg(n + 1)
                                   .arg(stred, id, problem));
                // Returning here leaves nothing written, since no insert has run yet.
                return -1;
            }
            row.columns << name;
            row.values << value;
        }
        rows << row;
    }
    try {
        for (const PendingRow& row : rows) {
            QStringList params;
            // The statement is built from the row's own column list, with P0, P1, … in file order.
            for (int i = 0; i < row.columns.size(); ++i) params << QStringLiteral(":P%1").arg(i);
            QStringList quoted;
            for (const QString& c : row.columns) quoted << db::Database::quote(c);
            db::Query insert(database(), transaction());
            insert.setSql(QStringLiteral("insert into ADRESAR (") +
                          quoted.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                          params.join(QStringLiteral(", ")) + u')');
            for (int i = 0; i < row.values.size(); ++i)
                insert.setParam(QStringLiteral("P%1").arg(i), row.values[i]);
            insert.execute();
        }
        // All inserts commit together; any db::Error rolls back every row of the file.
        transaction().commit();
    } catch (const db::Error& e) {
        transaction().rollback();
        dialogs_.error(QStringLiteral("Adresář nebyl importován:\n") + e.message());
        return -1;
    }
    // This is the number of rows inserted; skipped lines are not counted.
    return int(rows.size());
}
