#pragma once

#include <QString>

#include <functional>

// The operations a list window's descendants may replace; the base behaviour is here.
class ListWindowHooks {
public:
    virtual ~ListWindowHooks() = default;
    // The new ID of a copied row; empty gives the copy up. The base proposes one and asks.
    virtual QString Zvolit_ID_pro_kopii(const QString& oldId) = 0;
    // An ID chosen without asking; empty (the base) means "ask".
    virtual QString Zvolit_ID_pro_kopii_automat() { return {}; }
    // Posts a copied row under the ID chosen without asking: `insert` posts it under the ID
    // it is given. The base posts it under that ID; a numbered series may go on to the next
    // free number when another workstation holds that one. Returns the ID posted.
    virtual QString insertCopy(const QString& id,
                               const std::function<void(const QString& id)>& insert) {
        insert(id);
        return id;
    }
    // Copies the detail rows of a copied row.
    virtual void Kopie_detailu(const QString& oldId, const QString& newId) {}
    // The changes a copied row takes after its detail rows (today's dates, a new owner), in
    // the copy's unit of work: throwing takes the whole copy back.
    virtual void After_kopie_zmeny(const QString& newId) {}
    // The message shown when the key chosen for a copy is taken; the key is then asked again.
    // Empty (the base) gives the copy up with the database's error.
    virtual QString copyKeyTaken() { return {}; }
    // Prints with a print form: the first one at once (direct), else the one chosen.
    virtual void Tisk_formulare(bool direct) {}
    // Sorts the list by the fields, keeping the current row.
    virtual void ProvedTrideni(const QString& fields) {}
    // Runs before a row is deleted; the row is given by its index in the list.
    virtual void Before_smazani(int row) {}
    // Why the row may not be deleted (shown, and nothing is deleted); empty lets it go. Asked
    // before the delete question and again inside the delete's unit of work with the row
    // taken, in the list's transaction.
    virtual QString deleteRefusal(int row) { return {}; }
    // What the rows a CSV import ("Import databáze") wrote into the view's tables take from
    // the rest of the data, in the import's unit of work: throwing takes the import back.
    virtual void afterRowsImported() {}
};
