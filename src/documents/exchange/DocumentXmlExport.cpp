/*
 * Exports chosen documents to a file in an export folder on the desktop. ExportDocuments builds
 * the name with FileName, creates the folder, and leaves the writing to WriteFile. WriteFile
 * writes through QSaveFile, so a file of that name is replaced only after the footer has been
 * written. The records come from one TObj_Doklad, found key by key. Every failure ends with an
 * error message through the dialog service and a false or empty result.
 */
#include "documents/exchange/DocumentXmlExport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/files/FilesUtils.h"
#include "documents/exchange/TObj_Doklad.h"
#include "platform/db/Error.h"
#include "platform/dialogs/DialogService.h"

namespace {

const QString kRoot = QStringLiteral("DATA_DOKLADY");
const QString kVersion = QStringLiteral("Doklady.v1");

}  // namespace

DocumentXmlExport::DocumentXmlExport(db::Database& firm, DialogService& dialogs)
    : firm_(firm), dialogs_(dialogs) {}

QString DocumentXmlExport::FileName(const QString& desktop, const QString& kind,
                                    const QDateTime& now) {
    // Only letters and digits are kept, so separators and dots cannot reach the file name: a kind
    // of " V/FA " becomes "VFA".
    QString safeKind;
    for (const QChar c : kind.trimmed())
        if (c.isLetterOrNumber()) safeKind += c;
    const QString folder = QDir(desktop).filePath(QStringLiteral("V-ORKA/Exporty dokladů"));
    return QDir(folder).filePath(
        ExpandDateTemplate(QStringLiteral("$R-$MM-$DD $HH-$NN-$SS "), now) +
        QStringLiteral("doklady ") + safeKind + QStringLiteral(".xml"));
}

bool DocumentXmlExport::WriteFile(const QString& path, const QVector<DocumentKey>& keys) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        dialogs_.error(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
        return false;
    }
    try {
        // The object's transaction serves every Find, so all records are read together; a database
        // error anywhere discards the partial file.
        TObj_Doklad doklad(firm_, dialogs_, db::TxKind::Report);
        file.write(Tobj_0::EncodeFile(Tobj_0::FileHeader(kRoot, kVersion)));
        // One text and one byte buffer for all records, each written as it is made.
        QString text;
        QByteArray bytes;
        for (const DocumentKey& key : keys) {
            // A key whose document is not there is passed over and leaves nothing in the file.
            if (!doklad.Find(key.stred, key.kind, key.number)) continue;
            text.clear();
            doklad.exportRecord(text);
            // The extra line break gives the empty line that follows each record.
            text.append(QLatin1String("\r\n"));
            bytes.clear();
            Tobj_0::EncodeText(text, bytes);
            file.write(bytes);
        }
        file.write(Tobj_0::EncodeFile({Tobj_0::FileFooter(kRoot)}));
    } catch (const db::Error& e) {
        file.cancelWriting();
        dialogs_.error(e.message());
        return false;
    }
    // Only the commit moves the written file into place; if it fails, an older file of that name
    // stays as it was.
    if (!file.commit()) {
        dialogs_.error(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

QString DocumentXmlExport::ExportDocuments(const QVector<DocumentKey>& keys, const QString& kind,
                                           const QString& desktop, const QDateTime& now) {
    const QString path = FileName(desktop, kind, now);
    if (!ForceFolder(QFileInfo(path).absolutePath())) {
        dialogs_.error(
            QStringLiteral("Složku %1 nelze vytvořit.").arg(QFileInfo(path).absolutePath()));
        return {};
    }
    if (!WriteFile(path, keys)) return {};
    dialogs_.showMessage(QStringLiteral("Soubor byl uložen do souboru ") +
                         QDir::toNativeSeparators(path));
    return path;
}
