#pragma once

#include <QString>

#include <memory>

class Tdm_ciselnik;

namespace db {
class Database;
}

// Reads and writes single values of the code lists in CISELNIK (group ID, order PORADI)
// through a data module of its own; its writes are committed at once. Created for one use.
class tobj_ciselnik {
public:
    tobj_ciselnik();
    ~tobj_ciselnik();
    tobj_ciselnik(const tobj_ciselnik&) = delete;
    tobj_ciselnik& operator=(const tobj_ciselnik&) = delete;

    // Works on the system database of that connection.
    void NastavDatabazi(db::Database& database);

    // HODNOTA of the row, empty when there is none.
    QString Hodnota(const QString& skupina, int poradi);
    bool Existuje(const QString& skupina, int poradi);
    void Pridej(const QString& skupina, int poradi, const QString& hodnota2,
                const QString& hodnota);
    // Stores HODNOTA and HODNOTA2 of the row, adding it when missing; writes nothing when
    // both are already stored. True when something was written.
    bool Nastav(const QString& skupina, int poradi, const QString& hodnota2,
                const QString& hodnota);

    Tdm_ciselnik& dataModule() { return *dm_; }

private:
    std::unique_ptr<Tdm_ciselnik> dm_;
};
