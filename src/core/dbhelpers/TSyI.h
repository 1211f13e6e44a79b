#pragma once

#include <QString>

#include <memory>

class DialogService;
class KeyValueTable;

namespace db {
class Database;
class Transaction;
}  // namespace db

// The lower-casing key/value object over SYSTEMINFO_F: every key is lower-cased (A-Z only),
// a key asked for without a value is marked "*N/A", keys beginning with "_" are never
// stored, and IncKey counts. It works in a transaction of its own, committed after every
// operation, so its writes (the change counters other users watch) are visible at once
// and never commit the caller's unfinished work.
class TSyI {
public:
    static inline const QString NotAvailable = QStringLiteral("*N/A");

    explicit TSyI(DialogService& dialogs);
    ~TSyI();
    TSyI(const TSyI&) = delete;
    TSyI& operator=(const TSyI&) = delete;

    // Binds to a database (at every login into a firm).
    void SetDatabase(db::Database& database);

    // value := the stored value, or the default when there is none; a key without a row
    // (or with an empty value) is marked "*N/A". With show, the value is shown.
    void GetValue(const QString& key, const QString& defaultValue, QString& value,
                  bool show = false);
    QString GetValue(const QString& key, const QString& defaultValue = {});
    void SetValue(const QString& key, const QString& value);
    void DeleteKey(const QString& key);
    // Adds 1 to the integer stored under the key (missing or marked counts as 0). Atomic:
    // simultaneous increments by several programs all count. A value that is no integer
    // stays as it is and "Nedošlo k IncKey <key>" is shown; the result is then false.
    bool IncKey(const QString& key);

    QString Tabulka = QStringLiteral("SYSTEMINFO_F");

    static QString lowerKey(const QString& key);

private:
    const KeyValueTable& table();
    // Runs the work in the own transaction and commits it; a collision with another
    // program's write of the same key is retried.
    template <typename F>
    auto run(F&& work);

    DialogService& dialogs_;
    db::Database* db_ = nullptr;
    std::unique_ptr<db::Transaction> tx_;
    std::unique_ptr<KeyValueTable> table_;
    QString tableName_;
};
