#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class DataViewCatalogue;
class DialogService;

namespace db {
class Database;
class Transaction;
}

// The report definitions shipped with the program (SESTAVY rows with AUTORSKA 'T'): every
// view prints its list ("Tisk seznamu", SEZNAM.PTS over the list's own select) and its
// current row ("Tisk záznamu", ZAZNAM.PTS); the filters and the reports print themselves
// with their SQL. They travel in "Importy dat/sest.csv".
class AuthorDefinitions {
public:
    struct Row {
        QString idDatabaze, nazev, sql1, nazevPts;
        double poradi = 0;
        QString sestava, detail, sql2, aktivni = QStringLiteral("T"),
                                       autorska = QStringLiteral("T"), autorId;
    };

    static QStringList fields();  // the CSV's columns, in order
    static QVector<Row> forCatalogue(const DataViewCatalogue& catalogue);
    // The author IDs: the first three characters of the view code and a running number per
    // such prefix, in the rows' order (DL001, DOK001, DOK002).
    static void numberAuthorIds(QVector<Row>& rows);

    static QByteArray toCsv(const QVector<Row>& rows);
    // The rows of the file; nothing (with the reason) when the file cannot be read or a row
    // lacks a column.
    static std::optional<QVector<Row>> readCsv(const QString& fileName, QString& error);

    // Replaces the author rows by the file's in one transaction, after the whole file was
    // read; a failure changes nothing and is reported. True when imported.
    static bool import(const QString& fileName, db::Database& system, DialogService& dialogs);

    // The author's functions. Every definition becomes an author definition (AUTORSKA and
    // AKTIVNI 'T') numbered as numberAuthorIds does, in the order of ID_DATABAZE and AIC;
    // returns how many rows were numbered. Not committed.
    static int numberDatabase(db::Database& system, db::Transaction& tx);
    // The author definitions of the database by ID_DATABAZE and AUTOR_ID.
    static QVector<Row> readDatabase(db::Database& system, db::Transaction& tx);
};
