/*
 * Wraps a Tdm_ciselnik of its own. NastavDatabazi has to be called first, because every read and
 * write goes through the module's transaction, which throws while unbound. Each write is followed
 * by a retaining commit.
 */
#include "shell/codelists/tobj_ciselnik.h"

#include "shell/codelists/Tdm_ciselnik.h"

tobj_ciselnik::tobj_ciselnik() : dm_(std::make_unique<Tdm_ciselnik>()) {}
tobj_ciselnik::~tobj_ciselnik() = default;

void tobj_ciselnik::NastavDatabazi(db::Database& database) { dm_->bind(database); }

// A missing row and a row whose HODNOTA is NULL both give a null string.
QString tobj_ciselnik::Hodnota(const QString& skupina, int poradi) {
    Tdm_ciselnik::Row row;
    return dm_->read(skupina, poradi, row) ? row.hodnota : QString();
}

bool tobj_ciselnik::Existuje(const QString& skupina, int poradi) {
    Tdm_ciselnik::Row row;
    return dm_->read(skupina, poradi, row);
}

void tobj_ciselnik::Pridej(const QString& skupina, int poradi, const QString& hodnota2,
                           const QString& hodnota) {
    Tdm_ciselnik::Row row;
    row.id = skupina;
    row.poradi = poradi;
    row.hodnota = hodnota;
    row.hodnota2 = hodnota2;
    dm_->insert(row);
    dm_->commitRetaining();
}

bool tobj_ciselnik::Nastav(const QString& skupina, int poradi, const QString& hodnota2,
                           const QString& hodnota) {
    Tdm_ciselnik::Row row;
    // A missing row is inserted through Pridej, and that counts as a write.
    if (!dm_->read(skupina, poradi, row)) {
        Pridej(skupina, poradi, hodnota2, hodnota);
        return true;
    }
    const bool same = row.hodnota == hodnota && row.hodnota2 == hodnota2;
    if (!same) dm_->updateValues(skupina, poradi, hodnota2, hodnota);
    // The commit runs even when nothing was written; a row already holding ("a", "b") and set to
    // the same values returns false.
    dm_->commitRetaining();
    return !same;
}
