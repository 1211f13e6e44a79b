#pragma once

#include <QString>
#include <QTemporaryDir>

#include "platform/db/Database.h"

// A fresh empty database in its own temporary folder (dialect 3, UTF8, page size 16384).
struct TempDb {
    QTemporaryDir dir;
    db::Database db;

    explicit TempDb(const QString& name = QStringLiteral("test.fdb"));
    db::ConnectParams params(const QString& name = QStringLiteral("test.fdb")) const;
    // Runs statements one by one in their own committed transaction.
    void exec(std::initializer_list<const char*> statements);
};
