#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "documents/lifecycle/DocumentKey.h"

class DialogService;
class Tobj_dph;
namespace db {
class Database;
}

// "Hromadné změny v databázi" of the list of documents to post: the posting template of the
// chosen documents, written into DOKLADY (through BulkDocumentChanges) and into the user's
// rows of DOKLADY_K_UCTOVANI in one unit of work.
class DocumentsToPostChange {
public:
    DocumentsToPostChange(db::Database& firm, DialogService& dialogs, Tobj_dph& rates)
        : db_(firm), dialogs_(dialogs), rates_(rates) {}

    // `status` gets "Provedeny hromadné změny u dokladu -<number>" per document when set.
    // False (the database's message shown, nothing changed) when the change failed.
    bool setTemplate(const QString& user, const QList<DocumentKey>& keys,
                     const QString& predkontace,
                     const std::function<void(const QString&)>& status = {});

private:
    db::Database& db_;
    DialogService& dialogs_;
    Tobj_dph& rates_;
};
