/*
 * Holds the database and transaction and a queue of select texts. query_ is the part being read,
 * and parts_ loses each text as it starts. isOpen therefore turns false once the last part is
 * exhausted.
 */
#include "shell/list/ListCursor.h"

ListCursor::ListCursor(db::Database& database, db::Transaction& tx, QStringList parts, Bind bind)
    : db_(database), tx_(tx), parts_(std::move(parts)), bind_(std::move(bind)) {
    startNextPart();
}

ListCursor::ListCursor(std::unique_ptr<db::Query> first, QStringList parts, Bind bind)
    : db_(first->database()),
      tx_(first->transaction()),
      parts_(std::move(parts)),
      bind_(std::move(bind)),
      query_(std::move(first)) {
    query_->execute();
}

bool ListCursor::startNextPart() {
    query_.reset();
    if (parts_.isEmpty()) return false;
    query_ = std::make_unique<db::Query>(db_, tx_);
    query_->setSql(parts_.takeFirst());
    if (bind_) bind_(*query_);
    query_->execute();
    return true;
}

bool ListCursor::next() {
    if (!query_) return false;
    if (query_->next()) return true;
    // The query is dropped at its end, so isOpen then depends only on the parts still waiting.
    query_.reset();
    return false;
}
