#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// The XML file "data" for another system ("Export dokladů xml"): one file_summary, then per
// document kind one serie with a receipt per document of the cost centre (in the order of
// CISLO_DOKLADU, limited by DATUM_DPH when dates are given) holding its header and its lines
// as items. Only the elements the other system reads are written, in its order; values are
// the columns' texts as the exchange files write them (Tobj_0::FieldText), a null column an
// empty element. The file starts with `<?xml version="1.0"?>` and is UTF-8.
//
// Per kind the headers and the lines are read by two cursors in one snapshot and merged by
// document number, streaming into the file, so memory stays flat however many documents
// there are. The file is written whole or not at all.
class DocumentSeriesXml {
public:
    explicit DocumentSeriesXml(db::Database& firm);

    // The fixed author text of file_summary.
    static QString authorText() { return QStringLiteral("V-ORKA SQL"); }

    // Writes the file; an empty text on success, else the reason (nothing written).
    QString write(const QString& path, const QString& centre, const QStringList& kinds,
                  const QDate& from = {}, const QDate& to = {});

private:
    db::Database& firm_;
};
