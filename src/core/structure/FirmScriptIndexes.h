#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/dbhelpers/DB_Support.h"

// The primary keys and indexes a metadata script (firma.met) gives some tables, read from the
// script itself so that a rebuild of those tables ends where a new firm starts. Understood:
// "CONSTRAINT name PRIMARY KEY (columns)" inside CREATE TABLE or in ALTER TABLE … ADD, and
// CREATE [UNIQUE] [ASC|DESC] INDEX name ON table (columns) | COMPUTED BY (expression).
class FirmScriptIndexes {
public:
    // The definitions of the tables in script order. std::runtime_error when the file cannot
    // be read or a statement about a key or an index of one of the tables is not understood.
    static QVector<TableIndexDefinition> read(const QString& scriptFile, const QStringList& tables);
    static QVector<TableIndexDefinition> parse(const QString& script, const QStringList& tables);
};
