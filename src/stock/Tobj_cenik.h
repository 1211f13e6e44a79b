#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "core/objects/Tobj_0.h"

class DialogService;

// The price-list business object: finds and deletes an item of a cost centre (values bound),
// exports the price list of centre "000" as CSV and imports records of a DATA_CENIK file.
// Used for one operation and freed.
class Tobj_cenik : public Tobj_0 {
public:
    explicit Tobj_cenik(db::Database& firm);

    static constexpr qint64 kCsvPartLimit = 10'000'000;  // characters of one CSV file

    // True when exactly one CENIK row has the centre and ID (an item kept in two warehouses
    // of the centre is not found); master() then stands on it and the key is kept.
    bool Find(const QString& stred, const QString& id);
    // Deletes the kept item in every warehouse of its centre.
    void Smazat();

    // Writes the price list of centre "000" into `folder` as `fileName`, and past
    // `partLimit` characters further parts "2<fileName>", "3<fileName>", ... Returns the
    // files written (empty when one cannot be written).
    QStringList ExportCSV(const QString& folder,
                          const QString& fileName = QStringLiteral("cenik.csv"),
                          qint64 partLimit = kCsvPartLimit);

    // One record of a DATA_CENIK file: "I" inserts an item not yet in the centre, "R" deletes
    // an existing item (all warehouses of the centre) and stores the record in its place. The
    // old rows go once per import: a later record of the same item (another warehouse) is
    // stored beside the rows the import already wrote.
    bool ImportItemXML(const pugi::xml_document& document, const QString& mode) override;

private:
    std::int64_t rowCount(const QString& stred, const QString& id);
    QString stred_;
    QString id_;
    QSet<QString> replaced_;  // centre and ID of the items this import has written
};
