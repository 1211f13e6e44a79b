/*
 * Runs one transaction over one or more attachments. It is started on demand with parameters
 * chosen by its kind, and through the distributed transaction coordinator when there are several
 * databases. A side table records each attachment's connection number at start. Every end of the
 * transaction first checks those numbers and, when a connection has changed, only lets the handle
 * go. Writes held by holdUntilSave run in order under per-database savepoints just before a
 * commit, and are replayed by applyHeldWrites for reads. executeSimple keeps a few prepared fixed
 * statements that a commit or rollback discards.
 */
#include "platform/db/Transaction.h"

#include <ibase.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/ActionUnit.h"
#include "platform/db/Database.h"
#include "platform/db/FbApi.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"

using namespace Firebird;

namespace db {

namespace {

QByteArray tpbFor(TxKind kind) {
    // The builder is disposed only after its bytes are copied out, since the buffer belongs to it.
    return fb::call([&](ThrowStatusWrapper& st) {
        IXpbBuilder* tpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        switch (kind) {
            // Edit and ReadList see each committed change and fail at once on a locked row instead
            // of waiting; Report reads one snapshot for its whole run.
            case TxKind::Edit:
                tpb->insertTag(&st, isc_tpb_read_committed);
                tpb->insertTag(&st, isc_tpb_rec_version);
                tpb->insertTag(&st, isc_tpb_nowait);
                tpb->insertTag(&st, isc_tpb_write);
                break;
            case TxKind::ReadList:
                tpb->insertTag(&st, isc_tpb_read_committed);
                tpb->insertTag(&st, isc_tpb_rec_version);
                tpb->insertTag(&st, isc_tpb_nowait);
                tpb->insertTag(&st, isc_tpb_read);
                break;
            case TxKind::Report:
                tpb->insertTag(&st, isc_tpb_concurrency);
                tpb->insertTag(&st, isc_tpb_nowait);
                tpb->insertTag(&st, isc_tpb_read);
                break;
        }
        QByteArray bytes(reinterpret_cast<const char*>(tpb->getBuffer(&st)),
                         int(tpb->getBufferLength(&st)));
        tpb->dispose();
        return bytes;
    });
}

// The connection number of each database of a running transaction at its start: a
// transaction whose attachment was detached or replaced since was ended by the engine with it,
// so its handle is only let go, never called.
std::mutex startedMutex;
std::unordered_map<const Transaction*, std::vector<std::uint64_t>>& startedOn() {
    static std::unordered_map<const Transaction*, std::vector<std::uint64_t>> map;
    return map;
}

// The numbers are stored in the order of the databases, which isStale relies on when pairing them
// by index.
void remember(const Transaction* tx, const std::vector<Database*>& databases) {
    std::vector<std::uint64_t> numbers;
    for (const Database* d : databases) numbers.push_back(d->connectionNumber());
    std::lock_guard lock(startedMutex);
    startedOn()[tx] = std::move(numbers);
}

// A transaction without a handle, or with no recorded start, is never stale; a database that is
// disconnected or reconnected under a new number makes it stale.
bool isStale(const Transaction* tx, const std::vector<Database*>& databases, ITransaction* handle) {
    if (!handle) return false;
    std::lock_guard lock(startedMutex);
    const auto it = startedOn().find(tx);
    if (it == startedOn().end()) return false;
    for (size_t i = 0; i < databases.size() && i < it->second.size(); ++i)
        if (!databases[i]->isConnected() || databases[i]->connectionNumber() != it->second[i])
            return true;
    return false;
}

void dropIfStale(const Transaction* tx, const std::vector<Database*>& databases, ITransaction*& handle) {
    if (!isStale(tx, databases, handle)) return;
    handle->release();
    handle = nullptr;
}

}  // namespace

Transaction::Transaction(Database& db, TxKind kind) : databases_{&db}, kind_(kind) {}

Transaction::Transaction(std::vector<Database*> databases, TxKind kind)
    : databases_(std::move(databases)), kind_(kind) {}

Transaction::~Transaction() {
    // Prepared queries are destroyed before the handle is rolled back or let go.
    prepared_.clear();
    dropIfStale(this, databases_, tra_);
    if (tra_) {
        try {
            rollback();
        } catch (...) {
            tra_ = nullptr;
        }
    }
    // The entry is erased even when nothing ran, so a later object at the same address finds no
    // old numbers.
    std::lock_guard lock(startedMutex);
    startedOn().erase(this);
}

void Transaction::executeSimple(Database& db, const QString& sql) {
    // The statements are a handful of fixed texts; a caller making them up is kept from
    // growing the list without end.
    constexpr size_t kKept = 16;
    // Lookup is by database and exact text; when 16 statements are kept, the oldest is dropped for
    // a new one.
    auto it = std::find_if(prepared_.begin(), prepared_.end(),
                           [&](const Prepared& p) { return p.db == &db && p.sql == sql; });
    if (it == prepared_.end()) {
        if (prepared_.size() == kKept) prepared_.erase(prepared_.begin());
        auto query = std::make_unique<Query>(db, *this);
        query->setParamCheck(false);
        query->setSql(sql);
        prepared_.push_back({&db, sql, std::move(query)});
        it = prepared_.end() - 1;
    }
    it->query->execute();
}

void Transaction::setDatabases(std::vector<Database*> databases) {
    dropIfStale(this, databases_, tra_);
    // The database list can only change between transactions, because a running handle is bound to
    // its attachments.
    if (tra_) throw Error(QStringLiteral("Transakce je aktivní."));
    databases_ = std::move(databases);
}

void Transaction::start() {
    dropIfStale(this, databases_, tra_);
    if (tra_) return;
    pendingSince_.reset();  // a new transaction holds nothing yet
    if (databases_.empty()) throw Error(QStringLiteral("Transakce nemá databázi."));
    const QByteArray tpb = tpbFor(kind_);
    const auto* bytes = reinterpret_cast<const unsigned char*>(tpb.constData());
    tra_ = fb::call([&](ThrowStatusWrapper& st) -> ITransaction* {
        // A single database starts directly on its attachment; several go through the coordinator
        // with the same parameter block for each.
        if (databases_.size() == 1)
            return databases_.front()->attachment()->startTransaction(&st, unsigned(tpb.size()),
                                                                     bytes);
        IDtcStart* builder = fb::master()->getDtc()->startBuilder(&st);
        fb::FreeOnError builderGuard(builder);
        for (Database* d : databases_)
            builder->addWithTpb(&st, d->attachment(), unsigned(tpb.size()), bytes);
        ITransaction* t = builder->start(&st);  // start() disposes the builder
        builderGuard.done();
        return t;
    });
    remember(this, databases_);
}

void Transaction::noteWrite() {
    // Only the first write since the last end is noted, so pendingSince_ keeps the action unit
    // that was current at that write.
    if (!pendingSince_) pendingSince_ = ActionUnit::current();
}

void Transaction::ensureStarted() {
    start();
}

void Transaction::holdUntilSave(std::function<void()> write) { held_.push_back(std::move(write)); }

std::vector<std::function<void()>> Transaction::takeHeldWrites() { return std::exchange(held_, {}); }

// The held writes are taken out before they run, so a write that holds another during the run adds
// to a fresh list, which stays held after a successful run.
void Transaction::runHeldWrites() {
    if (held_.empty()) return;
    auto writes = takeHeldWrites();
    try {
        std::vector<std::unique_ptr<Savepoint>> before;
        for (Database* d : databases_)
            before.push_back(std::make_unique<Savepoint>(*d, *this, QStringLiteral("HELD_RUN")));
        for (const auto& write : writes) write();
        for (auto& savepoint : before) savepoint->release();
    } catch (...) {
        // The savepoints took back what ran; anything a write held meanwhile goes with it.
        held_ = std::move(writes);
        throw;
    }
}

void Transaction::dropLastHeldWrite() {
    if (!held_.empty()) held_.pop_back();
}

void Transaction::applyHeldWrites() {
    const auto writes = held_;  // a write that holds another must not move the one running
    for (const auto& write : writes) write();
}

void Transaction::commit() {
    if (isStale(this, databases_, tra_)) {
        dropIfStale(this, databases_, tra_);
        throw Error(QStringLiteral("Spojení s databází bylo ukončeno; změny nebyly uloženy."));
    }
    if (!tra_) return;
    // Held writes run before the engine commit; when they fail, the exception skips the commit and
    // leaves the transaction open with them held again.
    runHeldWrites();
    fb::call([&](ThrowStatusWrapper& st) { tra_->commit(&st); });
    // A full commit ends the transaction, so its handle and prepared statements go;
    // commitRetaining keeps both.
    tra_ = nullptr;
    pendingSince_.reset();
    prepared_.clear();
}

void Transaction::commitRetaining() {
    if (isStale(this, databases_, tra_)) {
        dropIfStale(this, databases_, tra_);
        throw Error(QStringLiteral("Spojení s databází bylo ukončeno; změny nebyly uloženy."));
    }
    if (!tra_) return;
    runHeldWrites();
    fb::call([&](ThrowStatusWrapper& st) { tra_->commitRetaining(&st); });
    pendingSince_.reset();
}

void Transaction::rollback() {
    prepared_.clear();
    held_.clear();
    pendingSince_.reset();
    dropIfStale(this, databases_, tra_);
    if (!tra_) return;
    ITransaction* t = tra_;
    // tra_ is cleared before the call, so a failed rollback still counts as ended, and its handle
    // is released before the error is thrown on.
    tra_ = nullptr;
    try {
        fb::call([&](ThrowStatusWrapper& st) { t->rollback(&st); });
    } catch (const Error&) {
        t->release();
        throw;
    }
}

void Transaction::rollbackRetaining() {
    // The handle stays open, but held writes and the pending mark are reset as in a full rollback,
    // while prepared statements are kept.
    held_.clear();
    pendingSince_.reset();
    dropIfStale(this, databases_, tra_);
    if (!tra_) return;
    fb::call([&](ThrowStatusWrapper& st) { tra_->rollbackRetaining(&st); });
}

}  // namespace db
