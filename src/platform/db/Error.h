#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace db {

// A database error with Firebird's codes kept, so callers can tell a key violation,
// an update conflict or a lost connection apart and word their own message.
class Error : public std::runtime_error {
public:
    Error(const QString& message, std::vector<long> gdsCodes = {}, int sqlCode = 0,
          QString sqlState = {});

    QString message() const { return message_; }
    int sqlCode() const { return sqlCode_; }
    QString sqlState() const { return sqlState_; }
    const std::vector<long>& gdsCodes() const { return gdsCodes_; }
    long gdsCode() const { return gdsCodes_.empty() ? 0 : gdsCodes_.front(); }
    bool hasCode(long gds) const;

    bool isUniqueViolation() const;  // primary or unique key already used
    bool isUpdateConflict() const;   // another transaction changed or locked the row (no wait)
    bool isConnectionLost() const;   // network error, shutdown, connection gone
    bool isMissingObject() const;    // table, column or procedure unknown

private:
    QString message_;
    std::vector<long> gdsCodes_;
    int sqlCode_ = 0;
    QString sqlState_;
};

}  // namespace db
