#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/db/Query.h"

// One direction of a list read as a row stream: several selects read one after the other.
// A part is started only when the reader asks for it, so a part that is never reached
// costs nothing.
class ListCursor {
public:
    using Bind = std::function<void(db::Query&)>;

    // Starts the first part.
    ListCursor(db::Database& database, db::Transaction& tx, QStringList parts, Bind bind);
    // Runs a statement already prepared and bound as the first part; the parts follow it.
    ListCursor(std::unique_ptr<db::Query> first, QStringList parts, Bind bind);

    // Moves to the next row of the current part; false at its end.
    bool next();
    // Starts the next part; false when there is none (the cursor is then used up).
    bool startNextPart();
    // True while a part is open or another is waiting.
    bool isOpen() const { return query_ != nullptr || !parts_.isEmpty(); }
    int fieldCount() const { return query_ ? query_->fieldCount() : 0; }
    db::Value value(int index) const { return query_->value(index); }
    int fieldIndex(const QString& name) const { return query_ ? query_->fieldIndex(name) : -1; }
    // The next row, going on into the next parts as each ends; false when all are read.
    bool nextAcrossParts() {
        while (isOpen()) {
            if (next()) return true;
            if (!startNextPart()) return false;
        }
        return false;
    }

private:
    db::Database& db_;
    db::Transaction& tx_;
    QStringList parts_;
    Bind bind_;
    std::unique_ptr<db::Query> query_;
};
