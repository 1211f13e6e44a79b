#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

#include "core/objects/Tobj_0.h"
#include "documents/payments/DocumentPaymentState.h"

class DialogService;

// The business object of the cash documents and their XML exchange DATA_POKLADNA
// ("Pokladna.v1"): one RECORD per document, keyed by STRED, ID_POKLADNA, RADA and
// CISLO_DOKLADU, identified by its GUID, without AIC and CISLO. The export gives every
// exported document a GUID first. An import file is one unit of work: "I" inserts documents
// whose GUID is new, "R" replaces the document of the GUID; a record without a GUID, of a
// cost centre the firm lacks, or replacing a closed document refuses the whole file. The
// payment state of the documents an imported document settles is recomputed with it.
class Tobj_pokladna : public Tobj_0 {
public:
    Tobj_pokladna(db::Database& firm, DialogService& dialogs,
                  DocumentPaymentState::Books books = DocumentPaymentState::Books::DoubleEntry);

    static QString fileVersion() { return QStringLiteral("Pokladna.v1"); }
    // "$R-$MM-$DD $HH-$NN-$SS pokladna.xml" for the moment.
    static QString fileName(const QDateTime& moment);

    // True when exactly one document has the GUID (then its identity is kept).
    bool Find(const QString& guid);
    // True when exactly one document of the centre and desk has the record number.
    bool Find(const QString& stred, const QString& desk, int cislo);
    const QString& foundGuid() const { return guid_; }
    int foundCislo() const { return cislo_; }
    // Deletes the document of the kept GUID.
    void Smazat();

    // Writes the documents of the keys, in their order, into the file; documents without a
    // GUID get one. False when the file cannot be written (nothing is kept then).
    bool ExportXML(const QString& fileName, const QList<qint64>& aics);

    bool ImportItemXML(const pugi::xml_document& document, const QString& mode) override;

private:
    // Positions master() on the document of the condition (its values bound) and keeps its
    // identity; true when it is the only one.
    bool findOne(const QString& condition, std::initializer_list<std::pair<QString, db::Value>> params);
    void remember(db::Query& q);

    DialogService& dialogs_;
    DocumentPaymentState::Books books_;
    QString stred_, desk_, guid_;
    int cislo_ = 0;
};
