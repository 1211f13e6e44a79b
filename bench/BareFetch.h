// The bare Firebird OO-API loop the benchmarks compare the database layer with: prepare,
// open a cursor, fetch rows and decode every field into the same C++ values the layer makes.
#pragma once

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/db/Database.h"

namespace bare {

// Resident memory of this process in kB.
inline long residentKb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    // If the file cannot be read, both counts stay 0 and the result is 0 kB.
    f >> pages >> resident;
    // The second field of statm counts resident pages, and multiplying by 4 gives kB for 4 kB
    // pages.
    return resident * 4;
}

// Decodes one non-null field at `at` into the Qt or integer value its SQL type maps to, and passes
// it to DoNotOptimize so the work is kept; other types are skipped.
inline void decodeField(Firebird::IUtil* util, unsigned type, unsigned length,
                        const unsigned char* at) {
    switch (type) {
        case SQL_VARYING: {
            unsigned short l;
            // A VARYING field starts with a two-byte length followed by the bytes; memcpy avoids
            // an unaligned read.
            std::memcpy(&l, at, 2);
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(at + 2), l));
            break;
        }
        case SQL_TEXT:
            // TEXT is fixed-width, so all `length` bytes are decoded, padding included.
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(at), int(length)));
            break;
        case SQL_INT64: {
            std::int64_t v;
            std::memcpy(&v, at, 8);
            benchmark::DoNotOptimize(v);
            break;
        }
        case SQL_LONG: {
            std::int32_t v;
            std::memcpy(&v, at, 4);
            benchmark::DoNotOptimize(v);
            break;
        }
        case SQL_TYPE_DATE: {
            unsigned y, m, d;
            util->decodeDate(*reinterpret_cast<const ISC_DATE*>(at), &y, &m, &d);
            benchmark::DoNotOptimize(QDate(int(y), int(m), int(d)));
            break;
        }
        case SQL_TIMESTAMP: {
            unsigned y, m, d, h, mi, s, f;
            auto ts = reinterpret_cast<const ISC_TIMESTAMP*>(at);
            util->decodeDate(ts->timestamp_date, &y, &m, &d);
            util->decodeTime(ts->timestamp_time, &h, &mi, &s, &f);
            benchmark::DoNotOptimize(
                QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(f / 10))));
            break;
        }
        default: break;
    }
}

// Runs `sql` in its own transaction and fetches at most `maxRows` rows (all when negative),
// decoding every field; returns the rows fetched.
inline long fetch(db::Database& d, const QByteArray& sql, long maxRows = -1) {
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    // Every failing call throws instead of returning a status.
    ThrowStatusWrapper st(master->getStatus());
    IUtil* util = master->getUtilInterface();
    ITransaction* tra = d.attachment()->startTransaction(&st, 0, nullptr);
    IStatement* stmt = d.attachment()->prepare(&st, tra, 0, sql.constData(), 3, 0);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    const unsigned n = meta->getCount(&st);
    // The column layout is read once, so the row loop indexes the message buffer directly.
    std::vector<unsigned> type(n), off(n), nullOff(n), len(n);
    for (unsigned i = 0; i < n; ++i) {
        type[i] = meta->getType(&st, i);
        off[i] = meta->getOffset(&st, i);
        nullOff[i] = meta->getNullOffset(&st, i);
        len[i] = meta->getLength(&st, i);
    }
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    long rows = 0;
    // The limit is checked before fetchNext, so no row beyond `maxRows` is fetched; with 0,
    // nothing is fetched.
    while ((maxRows < 0 || rows < maxRows) &&
           rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
        ++rows;
        for (unsigned i = 0; i < n; ++i)
            if (!*reinterpret_cast<short*>(&buf[nullOff[i]]))
                decodeField(util, type[i], len[i], &buf[off[i]]);
    }
    // The cursor is closed before the statement is freed and the transaction committed.
    rs->close(&st);
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    st.dispose();
    return rows;
}

}  // namespace bare
