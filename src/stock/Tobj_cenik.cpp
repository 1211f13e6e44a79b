/*
 * Price-list business object on Tobj_0: counts and loads one CENIK row by bound centre and ID,
 * deletes by the kept key, writes centre "000" to CSV in parts and imports DATA_CENIK records.
 * Find and ImportItemXML set the key that Smazat uses; replaced_ remembers, across the
 * ImportItemXML calls on one object, which items this import has already written.
 */
#include "stock/Tobj_cenik.h"

#include <QDir>

#include <pugixml.hpp>

#include "core/objects/Tobj_csv9.h"
#include "platform/db/Query.h"
#include "platform/dialogs/DialogService.h"

namespace {

const QString kTable = QStringLiteral("CENIK");

QString text(const pugi::xml_node& node, const char* name) {
    return QString::fromUtf8(node.child(name).child_value());
}

}  // namespace

Tobj_cenik::Tobj_cenik(db::Database& firm) : Tobj_0(firm) {
    keyAttributeFields = QStringLiteral("STRED;ID");
    rootElement = QStringLiteral("DATA_CENIK");
    hasDetail = false;
}

std::int64_t Tobj_cenik::rowCount(const QString& stred, const QString& id) {
    // work1 is closed before and after, so the shared query is left free for its other users.
    work1().close();
    work1().setSql(QStringLiteral("select count(*) from CENIK where STRED = :S and ID = :ID"));
    work1().setParams({{QStringLiteral("S"), stred}, {QStringLiteral("ID"), id}});
    work1().execute();
    work1().next();
    const std::int64_t count = work1().value(0).toInt();
    work1().close();
    return count;
}

bool Tobj_cenik::Find(const QString& stred, const QString& id) {
    // Counting first means an item in two warehouses of the centre is not found; the key is kept
    // only when the row is read.
    if (!alive() || rowCount(stred, id) != 1) return false;
    master().close();
    master().setSql(QStringLiteral("select * from CENIK where STRED = :S and ID = :ID"));
    master().setParams({{QStringLiteral("S"), stred}, {QStringLiteral("ID"), id}});
    master().execute();
    if (!master().next()) return false;
    stred_ = stred;
    id_ = id;
    return true;
}

void Tobj_cenik::Smazat() {
    if (!alive()) return;
    db::Query q(database(), transaction());
    q.setSql(QStringLiteral("delete from CENIK where STRED = :S and ID = :ID"));
    q.setParams({{QStringLiteral("S"), stred_}, {QStringLiteral("ID"), id_}});
    q.execute();
}

QStringList Tobj_cenik::ExportCSV(const QString& folder, const QString& fileName,
                                  qint64 partLimit) {
    QDir().mkpath(folder);
    db::Query& rows = work1();
    rows.close();
    rows.setSql(QStringLiteral("select * from CENIK where STRED = '000' order by ID"));
    rows.execute();
    bool more = rows.next();
    QStringList files;
    // The loop runs at least once, so an empty price list still writes one file holding only the
    // header.
    for (int part = 1; part == 1 || more; ++part) {
        Tobj_csv9 csv(DialogService::instance());
        csv.writeIdentifiers = false;
        csv.WriteHeader(rows);
        QString id;
        // A part ends after the row that takes it past the limit.
        while (more) {
            csv.AddRecord(rows, {}, id);
            more = rows.next();
            if (csv.byteCount() > partLimit) break;
        }
        const QString path =
            QDir(folder).filePath(part == 1 ? fileName : QString::number(part) + fileName);
        // A part that cannot be saved returns an empty list, though parts saved before it stay on
        // disk.
        if (!csv.SaveToFile(path)) return {};
        files << path;
    }
    return files;
}

bool Tobj_cenik::ImportItemXML(const pugi::xml_document& document, const QString& mode) {
    if (!alive()) return false;
    const pugi::xml_node root = document.document_element();
    const pugi::xml_node master = root.child("RECORD").child("MASTER");
    const QString stred = text(master, "STRED");
    const QString id = text(master, "ID");
    const QVector<ImportedField> fields = ImportMasterFields(master, kTable);
    // An item's old rows are replaced once per import: its further records (its other
    // warehouses) are added beside the rows this import wrote.
    const QString key = stred + QChar(0xF7) + id;
    const bool ownRows = replaced_.contains(key);
    // Cases: an item this import wrote is added in any mode; one found in the database is deleted
    // and written anew with "R", else refused; one not found is inserted only with "I". So mode
    // "R" alone refuses a new item.
    const bool found = !ownRows && rowCount(stred, id) > 0;
    if (found && mode.contains(u'R')) {
        stred_ = stred;
        id_ = id;
        Smazat();
    } else if (found || (!ownRows && !mode.contains(u'I'))) {
        return false;
    }
    replaced_.insert(key);
    return WriteImportedRow(kTable, QStringLiteral("STRED;ID;ID_SKLAD"), fields,
                            QStringLiteral("I"));
}
