#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include "documents/lifecycle/DocumentKey.h"

class DialogService;

namespace db {
class Database;
}


// Writes documents to a DATA_DOKLADY file: each found document as one record followed by an
// empty line, in the order given, all read in one snapshot. Documents not found add nothing.
class DocumentXmlExport {
public:
    DocumentXmlExport(db::Database& firm, DialogService& dialogs);

    // "<desktop>/V-ORKA/Exporty dokladů/2026-03-07 14-05-09 doklady VFA.xml"; the kind is
    // reduced to letters and digits so the name stays inside its folder.
    static QString FileName(const QString& desktop, const QString& kind, const QDateTime& now);

    // Writes the file (replacing one of that name); false after an error message.
    bool WriteFile(const QString& path, const QVector<DocumentKey>& keys);
    // The list's command: into the desktop's export folder (created when missing), then
    // "Soubor byl uložen do souboru <path>". Returns the path, empty when nothing was written.
    QString ExportDocuments(const QVector<DocumentKey>& keys, const QString& kind,
                            const QString& desktop, const QDateTime& now);

private:
    db::Database& firm_;
    DialogService& dialogs_;
};
