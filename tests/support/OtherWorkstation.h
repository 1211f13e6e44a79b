#pragma once

#include <QString>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// Another workstation on the same database: an attachment and a transaction of its own that
// hold the rows its statements changed until it lets them go (taken back), so the program's
// writes of those rows meet a lock conflict.
class OtherWorkstation {
public:
    explicit OtherWorkstation(const db::ConnectParams& params) {
        db_.connect(params);
        tx_.start();
    }
    // Holds the rows the statement changes (e.g. "update T set C = C where ...").
    void hold(const QString& sql) {
        db::Query q(db_, tx_);
        q.setSql(sql);
        q.execute();
    }
    void letGo() {
        if (tx_.isActive()) tx_.rollback();
    }
    // Writes the statement and commits it at once (another workstation's finished save).
    void write(const QString& sql) {
        if (!tx_.isActive()) tx_.start();
        hold(sql);
        tx_.commit();
    }

private:
    db::Database db_;
    db::Transaction tx_{db_};
};
