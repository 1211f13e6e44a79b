#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "documents/lifecycle/DocumentKey.h"

class DialogService;
class TZamek;

// The edit locks a list function takes on the documents it changes: a document another user
// has open is left out and named, and nobody opens one of the others while the function runs.
// The locks are released when this object ends. Without lock table (no locks given) every
// document is taken.
class ListDocumentLocks {
public:
    ListDocumentLocks(TZamek* locks, QString userId);
    ~ListDocumentLocks();
    ListDocumentLocks(const ListDocumentLocks&) = delete;
    ListDocumentLocks& operator=(const ListDocumentLocks&) = delete;

    // The documents whose lock this took, in their order; the others are named in one message.
    QList<DocumentKey> take(const QList<DocumentKey>& keys, DialogService& dialogs);

    static QString heldText() {
        return QStringLiteral("Doklady otevřené k úpravám jiným uživatelem nebyly změněny:");
    }

private:
    TZamek* locks_;
    QString userId_;
    QStringList taken_;
};
