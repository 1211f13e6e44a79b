#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Firebird {
class IAttachment;
}

namespace db {

struct ConnectParams {
    QString path;  // a file path (embedded engine) or "host:path" / "host/port:path" (server)
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("UTF8");
    // A path on a server ("host:path", "host/port:path") rather than a local file.
    bool isRemote() const { return !path.startsWith(u'/') && path.contains(u':'); }
};

// One attachment to a Firebird database.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void connect(const ConnectParams& params);
    // Creates a new database (dialect 3) and stays attached to it.
    void create(const ConnectParams& params, int pageSize = 16384,
                const QString& defaultCharset = QStringLiteral("UTF8"));
    void disconnect();
    // Removes the database file; the attachment must be the only one.
    void drop();

    bool isConnected() const { return attachment_ != nullptr; }
    const ConnectParams& params() const { return params_; }
    QString path() const { return params_.path; }
    Firebird::IAttachment* attachment() const;
    // Changes with every connect or create: statements prepared before it are stale.
    std::uint64_t connectionNumber() const { return connectionNumber_; }

    // Metadata look-ups (own short read-only transaction).
    bool tableExists(const QString& table);
    bool generatorExists(const QString& generator);
    QStringList columns(const QString& table);  // in field order, upper case
    // The name as stored, quoted for use in SQL, or empty when the table has no such column.
    QString quotedColumn(const QString& table, const QString& column);
    QString quotedTable(const QString& table);  // empty when there is no such table
    // Next value of a generator (its own statement; generators ignore transactions).
    std::int64_t nextGeneratorValue(const QString& generator, int step = 1);

    // Quotes an identifier for SQL: "NAME" with inner quotes doubled.
    static QString quote(const QString& identifier);

private:
    Firebird::IAttachment* attachment_ = nullptr;
    ConnectParams params_;
    std::uint64_t connectionNumber_ = 0;
};

}  // namespace db
