#pragma once

#include <QString>
#include <QStringList>

#include "core/objects/Tobj_0.h"

class DialogService;

// The business object of the chart of accounts OSNOVA: finds and deletes an account (values
// bound), stores the records of a DATA_osnova file and exchanges the chart as CSV. An account
// ID is normalised as it is typed (311 -> 311.0000) and one outside the mask 000.0000 is
// refused; each import is one unit of work.
class Tobj_osnova : public Tobj_0 {
public:
    Tobj_osnova(db::Database& firm, DialogService& dialogs);

    // True when exactly one account has the ID; master() then stands on it and it is kept.
    bool Find(const QString& id);
    const QString& foundId() const { return id_; }
    // Deletes the kept account.
    void Smazat();

    // One record of DATA_osnova: "I" stores an account not in the chart, "R" replaces an
    // existing one. A record whose first element is not MASTER is skipped.
    bool ImportItemXML(const pugi::xml_document& document, const QString& mode) override;

    // The whole chart ordered by ID, with its header line; false when the file cannot be
    // written.
    bool ExportCSV(const QString& fileName);
    // Adds the accounts of the file that are not in the chart; existing ones stay as they
    // are. Every line is checked before any is written; the number added, or -1 when the file
    // was refused (the reason shown, nothing written).
    int ImportCSV(const QString& fileName);
    // The accounts given as a DATA_osnova file ("Osnova.v1").
    bool ExportXML(const QString& fileName, const QStringList& ids);

    // The ID normalised; empty when it does not fit the mask.
    static QString checkedId(const QString& id);

private:
    DialogService& dialogs_;
    QString id_;
};
