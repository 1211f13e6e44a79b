#pragma once

#include <QString>

#include <memory>

namespace db {
class Database;
class Transaction;
}  // namespace db

// Data module of the code lists (table CISELNIK of the system database). It works on the
// attachment it is bound to, as that attachment's configured user, with a transaction of its
// own (read committed, no wait) that it commits after each write, so code-list writes never
// wait for nor commit the program's main transaction.
class Tdm_ciselnik {
public:
    struct Row {
        QString id;
        int poradi = 0;
        QString hodnota;
        QString typ;
        QString hodnota2;
        QString hodnota3;
    };

    Tdm_ciselnik();
    ~Tdm_ciselnik();
    Tdm_ciselnik(const Tdm_ciselnik&) = delete;
    Tdm_ciselnik& operator=(const Tdm_ciselnik&) = delete;

    void bind(db::Database& systemDatabase);
    bool isBound() const { return Database_system != nullptr; }

    // The row of the group and order, or false when there is none.
    bool read(const QString& id, int poradi, Row& row);
    void insert(const Row& row);
    // Writes HODNOTA and HODNOTA2 of the row.
    void updateValues(const QString& id, int poradi, const QString& hodnota2,
                      const QString& hodnota);
    void commitRetaining();

    db::Database* Database_system = nullptr;

private:
    db::Transaction& tx();

    std::unique_ptr<db::Transaction> IBTransaction1;
};
