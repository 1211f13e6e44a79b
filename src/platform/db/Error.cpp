/*
 * Keeps a Firebird error's message with its GDS codes, SQL code and SQLSTATE, and classifies it by
 * searching those GDS codes, or by the SQL code alone for a missing object.
 */
#include "platform/db/Error.h"

#include <ibase.h>

#include <algorithm>

namespace db {

Error::Error(const QString& message, std::vector<long> gdsCodes, int sqlCode, QString sqlState)
    : std::runtime_error(message.toStdString()),
      message_(message),
      gdsCodes_(std::move(gdsCodes)),
      sqlCode_(sqlCode),
      sqlState_(std::move(sqlState)) {}

// Searches every kept code, not only the first one gdsCode() returns, so a code later in the
// status still matches.
bool Error::hasCode(long gds) const {
    return std::find(gdsCodes_.begin(), gdsCodes_.end(), gds) != gdsCodes_.end();
}

bool Error::isUniqueViolation() const {
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

bool Error::isUpdateConflict() const {
    return hasCode(isc_update_conflict) || hasCode(isc_lock_conflict) || hasCode(isc_deadlock);
}

bool Error::isConnectionLost() const {
    for (long c : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost,
                   isc_lost_db_connection, isc_att_shutdown, isc_shutdown})
        if (hasCode(c)) return true;
    return false;
}

bool Error::isMissingObject() const { return sqlCode_ == -204 || sqlCode_ == -206; }

}  // namespace db
