#pragma once

#include <QString>

// The users' names (UZIVATEL.JMENO) offered for a choice, the given one preselected; the
// chosen name, or empty. Only the names are read, never the rest of a user's row.
QString pickUserName(const QString& preselected);
