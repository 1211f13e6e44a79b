#pragma once

#include <QString>
#include <QStringList>

#include "core/objects/Tobj_0.h"

class DialogService;

// The business object of the posting templates: the header VZTAH and its rows DVZTAH.
// Find opens a template with its rows (in PORADI order, in detail()); the XML exchange
// DATA_PREDKONTACE and the CSV pair "predkontace.csv" / "predkontace_detail.csv" move whole
// templates. Each import is one unit of work: a record or file that fails changes nothing,
// so a template replaced in mode "IR" is never lost.
class Tobj_predkontace : public Tobj_0 {
public:
    Tobj_predkontace(db::Database& firm, DialogService& dialogs);

    // True when exactly one VZTAH row has the ID (then the ID is kept); the header query
    // (master()) and the rows query (detail(), ordered by PORADI) are opened on their first
    // rows whatever the result. An ID longer than a template's key names none.
    bool Find(const QString& id);
    static constexpr int kIdLength = 8;  // VZTAH.ID
    const QString& foundId() const { return id_; }
    // Deletes the kept template with its rows.
    void Smazat();

    // One DATA_PREDKONTACE record: "I" stores a template not yet present, "R" replaces an
    // existing one with its rows. A record whose elements are not MASTER and DETAIL is skipped.
    bool ImportItemXML(const pugi::xml_document& document, const QString& mode) override;

    // Every template (header file, ordered by ID) with its rows (rows file, linked by the
    // header line's identifier).
    bool ExportCSV(const QString& headerFile, const QString& rowsFile);
    // Adds the templates of the two files not yet present, each with the rows linked to its
    // header line (the rows take the header's ID). The number of templates added, or -1 when
    // the files were refused (reason shown, nothing written).
    int ImportCSV(const QString& headerFile, const QString& rowsFile);
    // The templates given as a DATA_PREDKONTACE file ("Predkontace.v1").
    bool ExportXML(const QString& fileName, const QStringList& ids);

private:
    void openQueries(const QString& id);

    DialogService& dialogs_;
    QString id_;
};
