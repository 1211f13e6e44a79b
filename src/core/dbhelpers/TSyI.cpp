/*
 * Lower-cases keys and runs every operation through run. run starts the object's own transaction
 * and commits it; on an update conflict or unique violation it rolls back, pauses 20 ms and tries
 * again, up to 100 attempts in all. SetDatabase must come first, because it creates that
 * transaction and table() throws until db_ is set. table() caches a KeyValueTable and rebuilds it
 * whenever Tabulka has changed. GetValue can run two transactions: one to read and one to mark a
 * key that has no value.
 */
#include "core/dbhelpers/TSyI.h"

#include <QThread>

#include "core/dbhelpers/KeyValueTable.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "platform/dialogs/DialogService.h"

namespace {

// The first try counts as an attempt, so a collision is retried at most 99 times, with 99 × 20 =
// 1980 ms of pauses in all.
constexpr int kAttempts = 100;
constexpr int kPauseMs = 20;

// Thrown inside IncKey's work; run's catch-all rolls back and rethrows it without retrying.
struct NotInteger {};

}  // namespace

TSyI::TSyI(DialogService& dialogs) : dialogs_(dialogs) {}
TSyI::~TSyI() = default;

QString TSyI::lowerKey(const QString& key) {
    QString out = key;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return out;
}

void TSyI::SetDatabase(db::Database& database) {
    // Dropping the cached table makes the next table() build it against the new database.
    table_.reset();
    tx_ = std::make_unique<db::Transaction>(database, db::TxKind::Edit);
    db_ = &database;
}

const KeyValueTable& TSyI::table() {
    if (!db_) throw db::Error(QStringLiteral("TSyI není připojen k databázi"));
    // Tabulka is a public field and may be changed at any time; the cached table is rebuilt once
    // its name no longer matches.
    if (!table_ || tableName_ != Tabulka) {
        table_ = std::make_unique<KeyValueTable>(*db_, Tabulka);
        tableName_ = Tabulka;
    }
    return *table_;
}

template <typename F>
auto TSyI::run(F&& work) {
    const KeyValueTable& t = table();
    for (int attempt = 1;; ++attempt) {
        tx_->start();
        try {
            auto result = work(t, *tx_);
            tx_->commit();
            return result;
        } catch (const db::Error& e) {
            if (tx_->isActive()) tx_->rollback();
            const bool collision = e.isUpdateConflict() || e.isUniqueViolation();
            // Any other database error, or a collision on the last attempt, reaches the caller
            // after the rollback.
            if (!collision || attempt == kAttempts) throw;
            QThread::msleep(kPauseMs);
        } catch (...) {
            if (tx_->isActive()) tx_->rollback();
            throw;
        }
    }
}

void TSyI::GetValue(const QString& key, const QString& defaultValue, QString& value, bool show) {
    const QString k = lowerKey(key);
    const QString stored = run([&](const KeyValueTable& t, db::Transaction& tx) {
        return t.read(tx, k).value_or(QString());
    });
    // A marker read back is reported as empty, so the default applies to it.
    value = stored == NotAvailable ? QString() : stored;
    // Only an empty result (no row, or an empty value) leads to marking, and writeIfEmpty leaves
    // alone a row another program has filled meanwhile. Keys beginning with "_" are never marked.
    if (stored.isEmpty() && !k.startsWith(QLatin1Char('_')))
        run([&](const KeyValueTable& t, db::Transaction& tx) {
            t.writeIfEmpty(tx, k, NotAvailable);
            return 0;
        });
    if (value.isEmpty()) value = defaultValue;
    if (show) dialogs_.showMessage(QStringLiteral("SystemInfo ") + k + QLatin1Char('=') + value);
}

QString TSyI::GetValue(const QString& key, const QString& defaultValue) {
    QString v;
    GetValue(key, defaultValue, v);
    return v;
}

void TSyI::SetValue(const QString& key, const QString& value) {
    const QString k = lowerKey(key);
    // Keys beginning with "_" are ignored without any message.
    if (k.startsWith(QLatin1Char('_'))) return;
    run([&](const KeyValueTable& t, db::Transaction& tx) {
        t.write(tx, k, value);
        return 0;
    });
}

void TSyI::DeleteKey(const QString& key) {
    const QString k = lowerKey(key);
    run([&](const KeyValueTable& t, db::Transaction& tx) {
        t.remove(tx, k);
        return 0;
    });
}

bool TSyI::IncKey(const QString& key) {
    const QString k = lowerKey(key);
    if (k.startsWith(QLatin1Char('_'))) return false;
    try {
        run([&](const KeyValueTable& t, db::Transaction& tx) {
            // A missing row cannot be locked: it is added by a plain insert, so of two
            // workstations counting a new key at once the second meets the first's row and
            // counts again instead of writing the same number over it.
            const std::optional<QString> stored = t.readForUpdate(tx, k);
            QString v = stored.value_or(QString());
            // For example, a stored "41" is written back as "42", while a missing row or "*N/A"
            // yields "1". Text such as "abc" throws NotInteger, and nothing is written.
            if (v.isEmpty() || v == NotAvailable) v = QStringLiteral("0");
            bool ok = false;
            const qint64 n = v.toLongLong(&ok);
            if (!ok) throw NotInteger{};
            if (stored)
                t.write(tx, k, QString::number(n + 1));
            else
                t.insert(tx, k, QString::number(n + 1));
            return 0;
        });
        return true;
    } catch (const NotInteger&) {
    } catch (const db::Error&) {
    }
    dialogs_.showMessage(QStringLiteral("Nedošlo k IncKey ") + key);
    return false;
}
