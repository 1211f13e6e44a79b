#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include "core/objects/Tobj_0.h"

class DialogService;

// The business object of the address book: finds a partner, counts the documents naming
// it, writes chosen partners to an exchange file (DATA_ADRESAR, "Adresar.v1"), and exchanges
// the whole address book with "adresar.csv". The import checks every line
// before it writes any and is one unit of work: a bad line (a value too long for its column,
// a date or number that does not read, an unknown column) names the line and imports
// nothing.
class Tobj_adresar : public Tobj_0 {
public:
    Tobj_adresar(db::Database& firm, DialogService& dialogs);

    // True when exactly one partner has the cost centre and ID; they are then remembered.
    bool Find(const QString& stred, const QString& id);
    const QString& stred() const { return stred_; }
    const QString& id() const { return id_; }
    // The documents of every cost centre naming the remembered partner as buyer or as the
    // invoiced partner.
    int Get_Pocet_dokladu();

    static QString fileVersion() { return QStringLiteral("Adresar.v1"); }
    // "<date> <time> adresar.xml" for the moment, as the exports name their files.
    static QString fileName(const QDateTime& moment);
    // What an export wrote: the number of partners and those left out (cost centre, ID).
    struct Exported {
        int written = 0;
        QList<QPair<QString, QString>> skipped;
    };
    // The exchange file of the partners (cost centre, ID) in the order given, one RECORD
    // each; a partner not found exactly once (deleted meanwhile) adds nothing and is listed
    // as skipped. Throws std::runtime_error when the file cannot be written (db::Error on a
    // database fault).
    Exported ExportXML(const QString& fileName, const QList<QPair<QString, QString>>& partners);
    // The closing message of an export into `path`: where, how many partners and which were
    // left out (the first few named, the rest counted).
    static QString exportedText(const QString& path, const Exported& exported);

    // Every partner of every cost centre, ordered by ID, with the header line.
    bool ExportCSV(const QString& fileName);
    // Adds the partners of the file that are not there yet; the number added, or -1 when
    // the file was refused (the reason shown, nothing written).
    int ImportCSV(const QString& fileName);

private:
    DialogService& dialogs_;
    QString stred_;
    QString id_;
};
