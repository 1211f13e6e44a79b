#pragma once

#include <QStringList>

namespace db {
class Database;
}

// The structure of a database as sorted text lines, one per object: tables and views (with
// the view's text), columns (position, type, length, scale, character set, NOT NULL, default,
// computed text), primary, unique, foreign and check keys, indexes (columns or expression,
// uniqueness, direction, activity), generators, triggers, procedures with their parameters,
// functions, exceptions and domains. Names the engine makes up (RDB$PRIMARY12, INTEG_7,
// RDB$123) are left out, so two databases built by different ways compare equal when their
// structure is the same.
QStringList describeMetadata(db::Database& database);

// describeMetadata and the rows of every table, as one short fingerprint; a field that holds
// exactly the current year (or the next) counts as that year, so a database made next year
// by the same scripts gives the same fingerprint.
QString structureFingerprint(db::Database& database);
