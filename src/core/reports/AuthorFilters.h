#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class DialogService;

namespace db {
class Database;
}

// The saved filters shipped with the program (FILTRY rows whose AUTOR is `author()`): a few
// for the main views (every document kind and all documents, the address book, the price
// list and the stock movements). They travel in "Importy dat/filtry.csv" beside the shipped
// report definitions and are imported with them.
class AuthorFilters {
public:
    struct Row {
        QString idDatabaze, nazev, sqlDotaz;
        double poradi = 0;
        QString interni = QStringLiteral("F"), aktivni = QStringLiteral("T");
    };

    static QString author() { return QStringLiteral("V-ORKA"); }
    static QStringList fields();  // the CSV's columns, in order
    static QVector<Row> shipped();

    static QByteArray toCsv(const QVector<Row>& rows);
    // The rows of the file; nothing (with the reason) when it cannot be read or a row lacks
    // a column.
    static std::optional<QVector<Row>> readCsv(const QString& fileName, QString& error);
    // Replaces the shipped rows by the file's in one transaction after the whole file was
    // read; the users' own filters stay. A failure changes nothing and is reported.
    static bool import(const QString& fileName, db::Database& system, DialogService& dialogs);
};
