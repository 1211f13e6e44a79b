#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}
namespace pugi {
class xml_node;
}

// The taxpayer's record of the tax office's forms (VetaP), from the firm's FIRMY row.
class VatTaxpayer {
public:
    // The firm's columns (trimmed texts); empty when there is no such firm. Database errors
    // are thrown.
    static QMap<QString, QString> read(db::Database& system, const QString& firmId);
    // The firm's DIC without "CZ".
    static QString dic(const QMap<QString, QString>& firm);
    // What the office would refuse in the record, one line each (empty when none).
    static QStringList faults(const QMap<QString, QString>& firm, const QString& firmId);
    // VetaP with its attributes; empty optional texts are left out (the forms' patterns
    // refuse an empty value).
    static void writeVetaP(pugi::xml_node form, const QMap<QString, QString>& firm);
};
