#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

#include "core/objects/Tobj_0.h"
#include "documents/DocumentRates.h"
#include "documents/exchange/VatRateClasses.h"
#include "documents/lifecycle/DocumentKey.h"
#include "platform/decimal/Decimal.h"

class DialogService;
namespace db {
class Dataset;
}
class Tobj_csv9;
class Tobj_dph;

// The VAT bases of one document by the classes of its own rate set.
// The business object of one document: its DOKLADY header and POHYB lines. It loads a
// document by its key, reads and sets header columns, deletes it, gives its VAT bases and
// exchanges documents as DATA_DOKLADY records and as the CSV pair "doklady.csv" with
// "doklady_specifikace.csv". Everything runs in the object's own transaction; the imports
// are one unit of work each (committed whole or not at all).
class TObj_Doklad : public Tobj_0 {
public:
    TObj_Doklad(db::Database& firm, DialogService& dialogs, db::TxKind kind = db::TxKind::Edit);

    // A supervisor may replace closed or posted documents by an import.
    bool supervisor = false;
    // Diagnostic lines of the VAT split go to the main window's log; off after creation.
    bool log = false;

    // Loads the document; found means exactly one header. The lines query is set for the key.
    bool Find(const QString& centre, const QString& kind, const QString& number,
              int* count = nullptr);
    // Find for the STRED, DOKLAD_TYP and CISLO_DOKLADU of the dataset's current row; an
    // error is shown as a message and answered with false.
    bool FindByDS(const db::Dataset& dataset, int* count = nullptr);
    // "VFA-00012 (2026;001)", for messages.
    const QString& displayReference() const { return reference_; }

    QString GetHlavickaAsString(const QString& column) const;
    Decimal GetHlavickaAsFloat(const QString& column) const;
    // Sets a header column when its text differs; not committed (the caller commits).
    void SetHlavickaAsString(const QString& column, const QString& text);
    // Deletes the loaded document's header and lines; not committed.
    void SmazatDoklad();

    // The loaded document's lines with VAT, summed.
    Decimal GetSumOfSpec_SazbaDane();
    // The VAT bases of the loaded document by the rate set given (the document's own set,
    // see ratesOfDocument). Lines in none of the classes are reported and returned apart.
    // With `check`, differences of more than 1 from the header's amounts are reported.
    VatBases GetZakladyDane(const DocumentRates& rates, bool check);
    DocumentRates ratesOfDocument(Tobj_dph& rates) const;
    // Tells of a document's lines whose rate is in none of its classes.
    static void TellUnclassified(DialogService& dialogs, const QString& reference,
                                 const VatBases& bases);
    // Writes a document's bases into the main window's log.
    static void LogBases(const QString& kind, const QString& number, const VatBases& bases);

    // The loaded document's RECORD lines for a DATA_DOKLADY file.
    bool exportRecord(QStringList& lines);
    bool exportRecord(QString& text) { return ExportItemXML(text); }

    bool ImportItemXML(const pugi::xml_document& document, const QString& mode) override;
    // The checks of a document record that need no database: root DATA_DOKLADY, a RECORD
    // with MASTER and DETAIL, the three key fields and one of the document kinds.
    // Throws RecordImportError.
    static void CheckRecord(const pugi::xml_document& document);

    // Imports the headers file with its lines file; existing documents stay unchanged.
    // One unit of work: false (nothing changed) after a message naming line, column and value.
    bool ImportCSV(const QString& headersFile, const QString& linesFile);

private:
    // A column of the found header (read from its row, or as set since).
    db::Value headerValue(const QString& column) const;
    // Differences of more than 1 between the header's amounts and the lines' classes, told.
    void checkHeader(const VatRateClasses& classes, const VatHeaderAmounts& header,
                     const VatBases& out) const;
    static void checkKeyText(const QString& centre, const QString& kind, const QString& number);
    void checkKey(const QString& centre, const QString& kind, const QString& number);
    void checkReplaceAllowed();
    void insertLines(const QVector<QVector<ImportedField>>& lines,
                     const QVector<ImportedField>& header);
    DialogService& dialogs_;
    QString centre_, kind_, number_, reference_;
    QHash<QString, db::Value> changed_;  // header columns set since the document was found
    QSet<QString> knownCentres_;

    // Goods items of the lines an import deleted or wrote, by centre and warehouse.
    QMap<QPair<QString, QString>, QStringList> stockItems_;
    // The documents an import wrote: their paid state is set from their payments.
    QList<DocumentKey> imported_;

protected:
    // Recounts the stock of the goods items the import touched and sets the paid state of
    // the documents it wrote from the payments naming them, in its transaction.
    void beforeImportCommit() override;
    // The rows of the CSV pair, each checked and imported; the transaction is the caller's.
    // Throws RecordImportError naming file, line and reason, or db::Error.
    void importCsvRows(Tobj_csv9& headers, Tobj_csv9& lines, const QString& headersName,
                       const QString& linesName);
    // Cost centres taken as present without asking the database (the readers checked
    // without one, as under the fuzzer).
    void assumeCentres(const QStringList& centres);

private:
    void noteStockItems(const QString& centre, const QString& kind, const QString& number,
                        const QString& warehouse);
};
