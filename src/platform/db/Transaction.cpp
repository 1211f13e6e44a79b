#include "platform/db/Transaction.h"

#include <ibase.h>

#include "platform/db/Database.h"
#include "platform/db/FbApi.h"

using namespace Firebird;

namespace db {

namespace {

QByteArray tpbFor(TxKind kind) {
    return fb::call([&](ThrowStatusWrapper& st) {
        IXpbBuilder* tpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        switch (kind) {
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

}  // namespace

Transaction::Transaction(Database& db, TxKind kind) : databases_{&db}, kind_(kind) {}

Transaction::Transaction(std::vector<Database*> databases, TxKind kind)
    : databases_(std::move(databases)), kind_(kind) {}

Transaction::~Transaction() {
    dropIfStale();
    if (!tra_) return;
    try {
        rollback();
    } catch (...) {
        tra_ = nullptr;
    }
}

void Transaction::setDatabases(std::vector<Database*> databases) {
    dropIfStale();
    if (tra_) throw Error(QStringLiteral("Transakce je aktivní."));
    databases_ = std::move(databases);
}

bool Transaction::isStale() const {
    if (!tra_) return false;
    for (size_t i = 0; i < databases_.size(); ++i)
        if (!databases_[i]->isConnected() || databases_[i]->connectionNumber() != startedOn_.at(i))
            return true;
    return false;
}

void Transaction::dropIfStale() {
    if (!isStale()) return;
    tra_->release();
    tra_ = nullptr;
}

void Transaction::start() {
    dropIfStale();
    if (tra_) return;
    if (databases_.empty()) throw Error(QStringLiteral("Transakce nemá databázi."));
    const QByteArray tpb = tpbFor(kind_);
    const auto* bytes = reinterpret_cast<const unsigned char*>(tpb.constData());
    tra_ = fb::call([&](ThrowStatusWrapper& st) -> ITransaction* {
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
    startedOn_.clear();
    for (Database* d : databases_) startedOn_.push_back(d->connectionNumber());
}

void Transaction::ensureStarted() {
    start();
}

void Transaction::commit() {
    if (isStale()) {
        dropIfStale();
        throw Error(QStringLiteral("Spojení s databází bylo ukončeno; změny nebyly uloženy."));
    }
    if (!tra_) return;
    fb::call([&](ThrowStatusWrapper& st) { tra_->commit(&st); });
    tra_ = nullptr;
}

void Transaction::commitRetaining() {
    if (isStale()) {
        dropIfStale();
        throw Error(QStringLiteral("Spojení s databází bylo ukončeno; změny nebyly uloženy."));
    }
    if (!tra_) return;
    fb::call([&](ThrowStatusWrapper& st) { tra_->commitRetaining(&st); });
}

void Transaction::rollback() {
    dropIfStale();
    if (!tra_) return;
    ITransaction* t = tra_;
    tra_ = nullptr;
    try {
        fb::call([&](ThrowStatusWrapper& st) { t->rollback(&st); });
    } catch (const Error&) {
        t->release();
        throw;
    }
}

void Transaction::rollbackRetaining() {
    dropIfStale();
    if (!tra_) return;
    fb::call([&](ThrowStatusWrapper& st) { tra_->rollbackRetaining(&st); });
}

}  // namespace db
