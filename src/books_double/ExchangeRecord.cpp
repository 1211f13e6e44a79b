/*
 * Helpers for exchanging records as XML. On import, the root element is checked and the record's
 * MASTER element is found, then each record is let through as an insert or a replacement according
 * to a mode string. On export, the XML lines of each found id are gathered and written under the
 * object's root element.
 */
#include "books_double/ExchangeRecord.h"

#include "core/objects/Tobj_0.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

pugi::xml_node ExchangeRecord::master(const pugi::xml_document& document, const QString& rootElement,
                                      DialogService& dialogs) {
    const pugi::xml_node root = document.document_element();
    // A wrong root throws and stops the import; a missing RECORD or a first element other than
    // MASTER only warns and returns an empty node, which the caller must check.
    if (QString::fromUtf8(root.name()) != rootElement)
        throw RecordImportError(
            QStringLiteral("Tato datová věta XML není určena pro tento import - očekáváno <%1>").arg(rootElement));
    const pugi::xml_node master =
        root.child("RECORD").find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (QString::fromUtf8(master.name()) != QStringLiteral("MASTER")) {
        dialogs.warning(QStringLiteral("ReadHlavicka není správný název ") + QString::fromUtf8(master.name()));
        return {};
    }
    return master;
}

bool ExchangeRecord::admit(bool found, const QString& mode, const std::function<void()>& remove) {
    if (!mode.contains(found ? u'R' : u'I')) return false;
    if (found) remove();
    return true;
}

bool ExchangeRecord::countsOne(db::Query& work, const QString& table, const QString& id) {
    work.close();
    // The table's name is the caller's own constant, never input.
    work.setSql(QStringLiteral("select count(*) from %1 where ID = :ID").arg(table));
    work.setParam(QStringLiteral("ID"), id);
    work.execute();
    work.next();
    const bool one = work.value(0).toInt() == 1;
    work.close();
    return one;
}

bool ExchangeRecord::exportIds(Tobj_0& object, const QStringList& ids,
                               const std::function<bool(const QString&)>& find, const QString& fileName,
                               const QString& version) {
    QStringList records, lines;
    for (const QString& id : ids) {
        // Ids that find does not locate are skipped without notice.
        if (!find(id)) continue;
        object.ExportItemXML_SL(lines);
        records += lines;
    }
    // The object's transaction is committed before the file is written, even when no id was found.
    object.transaction().commit();
    return Tobj_0::WriteFile(fileName, object.rootElement, version, records);
}
