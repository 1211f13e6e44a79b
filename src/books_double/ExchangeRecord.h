#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <pugixml.hpp>

class DialogService;
class Tobj_0;
namespace db {
class Query;
}

// What the exchange objects of the chart, the posting templates and the cash documents share
// over Tobj_0: the record's MASTER element, whether an imported record goes in by the import
// mode, the one-row check of Find and the XML export of chosen keys.
class ExchangeRecord {
public:
    // The MASTER element of a record of `document`, whose root must be `rootElement` (another
    // root throws RecordImportError); a null node, with the warning shown, when the record's
    // first element is something else.
    static pugi::xml_node master(const pugi::xml_document& document, const QString& rootElement,
                                 DialogService& dialogs);
    // Whether an imported record goes in by `mode`: a new key needs "I", a found one "R" and is
    // removed first.
    static bool admit(bool found, const QString& mode, const std::function<void()>& remove);
    // Whether exactly one row of `table` has the ID, counted by `work` (closed after).
    static bool countsOne(db::Query& work, const QString& table, const QString& id);
    // The records of the IDs that `find` stands on, written as one exchange file of `object`'s
    // root and `version` (the object's transaction committed); false when the file cannot be
    // written.
    static bool exportIds(Tobj_0& object, const QStringList& ids, const std::function<bool(const QString&)>& find,
                          const QString& fileName, const QString& version);
};
