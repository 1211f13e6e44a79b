/*
 * Wraps one Firebird attachment. connect and create build a parameter block with dpbFor, attach
 * through the provider, and then store the parameters and a new connection number; disconnect and
 * drop clear the handle. The metadata look-ups each open a short ReadList transaction of their own
 * and query the system tables by name. Generator values come from a gen_id statement in an Edit
 * transaction that is committed at once.
 */
#include "platform/db/Database.h"

#include <ibase.h>

#include "platform/db/FbApi.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

using namespace Firebird;

namespace db {

namespace {

// Every block gets user, password, connection character set and UTF-8 file names. A positive
// pageSize, which only create passes, adds page size, dialect 3 and the new database's default
// character set.
QByteArray dpbFor(const ConnectParams& p, int pageSize, const QString& defaultCharset,
                  IXpbBuilder** out) {
    return fb::call([&](ThrowStatusWrapper& st) {
        IXpbBuilder* dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toUtf8().constData());
        dpb->insertInt(&st, isc_dpb_utf8_filename, 1);
        if (pageSize > 0) {
            dpb->insertInt(&st, isc_dpb_page_size, pageSize);
            dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
            dpb->insertString(&st, isc_dpb_set_db_charset, defaultCharset.toUtf8().constData());
        }
        // The bytes are copied into a QByteArray before dispose releases the builder that owns
        // them.
        QByteArray bytes(reinterpret_cast<const char*>(dpb->getBuffer(&st)),
                         int(dpb->getBufferLength(&st)));
        dpb->dispose();
        *out = nullptr;
        return bytes;
    });
}

}  // namespace

Database::~Database() {
    // A destructor must not throw, so any failure to disconnect is swallowed.
    try {
        disconnect();
    } catch (...) {
    }
}

IAttachment* Database::attachment() const {
    if (!attachment_) throw Error(QStringLiteral("Databáze není připojena."));
    return attachment_;
}

void Database::connect(const ConnectParams& params) {
    // Any earlier attachment goes first, so the object holds at most one.
    disconnect();
    IXpbBuilder* unused = nullptr;
    const QByteArray dpb = dpbFor(params, 0, {}, &unused);
    const QByteArray path = params.path.toUtf8();
    attachment_ = fb::call(
        [&](ThrowStatusWrapper& st) {
            return fb::provider()->attachDatabase(&st, path.constData(), unsigned(dpb.size()),
                                                  reinterpret_cast<const unsigned char*>(dpb.constData()));
        },
        params.path);
    params_ = params;
    // The number goes up with every connect or create, which marks statements prepared before it
    // as stale.
    ++connectionNumber_;
}

void Database::create(const ConnectParams& params, int pageSize, const QString& defaultCharset) {
    disconnect();
    IXpbBuilder* unused = nullptr;
    const QByteArray dpb = dpbFor(params, pageSize, defaultCharset, &unused);
    const QByteArray path = params.path.toUtf8();
    attachment_ = fb::call(
        [&](ThrowStatusWrapper& st) {
            return fb::provider()->createDatabase(&st, path.constData(), unsigned(dpb.size()),
                                                  reinterpret_cast<const unsigned char*>(dpb.constData()));
        },
        params.path);
    params_ = params;
    ++connectionNumber_;
}

void Database::disconnect() {
    if (!attachment_) return;
    IAttachment* att = attachment_;
    // The member is cleared before detaching, so the object counts as disconnected even when
    // detach fails.
    attachment_ = nullptr;
    try {
        fb::call([&](ThrowStatusWrapper& st) { att->detach(&st); });
    } catch (const Error&) {
        // A broken connection cannot be detached cleanly; drop the handle anyway.
        att->release();
    }
}

void Database::drop() {
    IAttachment* att = attachment();
    // The handle is cleared only after the drop has succeeded.
    fb::call([&](ThrowStatusWrapper& st) { att->dropDatabase(&st); });
    attachment_ = nullptr;
}

QString Database::quote(const QString& identifier) {
    QString s = identifier;
    // Inner quotes are doubled: my"tab becomes "my""tab".
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

bool Database::tableExists(const QString& table) { return !quotedTable(table).isEmpty(); }

bool Database::generatorExists(const QString& generator) {
    Transaction tx(*this, TxKind::ReadList);
    Query q(*this, tx);
    q.setSql(QStringLiteral("select 1 from RDB$GENERATORS where RDB$GENERATOR_NAME = :N"));
    q.setParam(QStringLiteral("N"), generator.trimmed().toUpper());
    q.execute();
    return q.next();
}

QString Database::quotedTable(const QString& table) {
    Transaction tx(*this, TxKind::ReadList);
    Query q(*this, tx);
    q.setSql(QStringLiteral(
        "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$RELATION_NAME = :N "
        "or RDB$RELATION_NAME = :U"));
    // Matches the name as typed or in upper case, so a table created under a quoted mixed-case
    // name is found as well; the stored name comes back quoted.
    q.setParam(QStringLiteral("N"), table.trimmed());
    q.setParam(QStringLiteral("U"), table.trimmed().toUpper());
    q.execute();
    return q.next() ? quote(q.value(0).toString()) : QString();
}

QStringList Database::columns(const QString& table) {
    Transaction tx(*this, TxKind::ReadList);
    Query q(*this, tx);
    q.setSql(QStringLiteral(
        "select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :N "
        "order by RDB$FIELD_POSITION"));
    q.setParam(QStringLiteral("N"), table.trimmed().toUpper());
    q.execute();
    QStringList out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

QString Database::quotedColumn(const QString& table, const QString& column) {
    const QString wanted = column.trimmed().toUpper();
    // The comparison ignores case, and the stored spelling is returned quoted.
    for (const QString& c : columns(table))
        if (c.toUpper() == wanted) return quote(c);
    return {};
}

std::int64_t Database::nextGeneratorValue(const QString& generator, int step) {
    // An unknown generator is refused before any SQL is built with its name.
    if (!generatorExists(generator))
        throw Error(QStringLiteral("Neznámý generátor %1").arg(generator));
    // Uses its own Edit transaction, committed before returning; a step of 0 reads the current
    // value without changing it.
    Transaction tx(*this, TxKind::Edit);
    Query q(*this, tx);
    q.setSql(QStringLiteral("select gen_id(%1, %2) from RDB$DATABASE")
                 .arg(quote(generator.trimmed().toUpper()))
                 .arg(step));
    q.execute();
    q.next();
    const std::int64_t v = q.value(0).toInt();
    q.close();
    tx.commit();
    return v;
}

}  // namespace db
