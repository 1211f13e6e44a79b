/*
 * Runs one SQL statement through the Firebird object API. prepare() sends the statement text to
 * the server and keeps its input and output metadata. execute() encodes every bound value into an
 * input message and then either opens a cursor or runs the statement. next() fetches rows into a
 * fixed output buffer, and readInto() decodes that buffer one field at a time when asked. The
 * input message is rebuilt only when a value no longer fits the message built last, so a statement
 * run repeatedly builds it once. Each statement records the connection number it was prepared on;
 * after a reconnect it is only released, and the next run prepares it again.
 */
#include "platform/db/Query.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>

#include "platform/db/Database.h"
#include "platform/db/FbApi.h"
#include "platform/db/SqlParams.h"
#include "platform/db/Transaction.h"

using namespace Firebird;

namespace db {

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;

// True for the three integer storage types, which carry a scale when the column is NUMERIC or
// DECIMAL.
bool isExactType(unsigned t) { return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64; }

// Plain repeated multiplication, used to scale an integer parameter; pow10(2) gives 100, and pow10
// of zero or less gives 1.
std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Bytes a character may take in the column's character set; buildOutput divides a text column's
// byte length by it to get its length in characters.
int bytesPerChar(unsigned charset) {
    switch (charset) {
        case kCharsetUtf8: return 4;
        case 3: return 3;  // UNICODE_FSS
        default: return 1;
    }
}

QDate decodeDate(ISC_DATE d) {
    unsigned y = 0, m = 0, day = 0;
    fb::util()->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

QTime decodeTime(ISC_TIME t) {
    unsigned h = 0, m = 0, s = 0, frac = 0;
    fb::util()->decodeTime(t, &h, &m, &s, &frac);
    // Firebird keeps time in ten-thousandths of a second, so dividing by 10 gives milliseconds: a
    // fraction of 12345 becomes 1234 ms, and the last digit is dropped.
    return QTime(int(h), int(m), int(s), int(frac / 10));
}

ISC_DATE encodeDate(QDate d) {
    return fb::util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

ISC_TIME encodeTime(QTime t) {
    // The reverse of decodeTime: milliseconds times 10 gives the engine's ten-thousandths.
    return fb::util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                  unsigned(t.msec()) * 10);
}

// An integer column into `into`: exact Decimal where the column has a scale (NUMERIC), int64
// where it has none.
template <typename Int>
void readInteger(const unsigned char* at, int scale, Value& into) {
    Int v;
    std::memcpy(&v, at, sizeof v);
    // A negative scale is the number of digits after the point: with scale -2 the raw 12345
    // becomes a Decimal with 2 decimal places, while scale 0 keeps 12345 as an integer.
    if (scale < 0)
        into.set(Decimal::fromScaled(v, -scale));
    else
        into.set(std::int64_t(v));
}

}  // namespace

// How one parameter goes into the input message.
struct ParamPlan {
    // Plans start as copies of the server's description and are then narrowed by planFor, so the
    // defaults here matter only for value-initialized entries.
    unsigned type = SQL_VARYING;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    unsigned subType = 0;

    // A message built for `built` takes this value too: the same type, and a text no longer
    // than its room.
    bool fitsInto(const ParamPlan& built) const {
        // Only text can reuse a wider slot; every other type must match exactly. For example, a
        // message built for 10 bytes of VARYING takes a 6-byte text but not a 12-byte one, which
        // forces a rebuild.
        return type == built.type && scale == built.scale && charset == built.charset &&
               subType == built.subType &&
               (type == SQL_VARYING ? length <= built.length : length == built.length);
    }
};

namespace {

// `server` is the parameter as the statement describes it.
ParamPlan planFor(const Value& v, const ParamPlan& server) {
    // Starts from the server's description, so a NULL, or a value of a type no branch handles, is
    // sent in the form the statement expects, and only its null flag is set.
    ParamPlan p = server;
    if (v.isNull()) return p;
    const unsigned serverType = server.type;
    const int serverScale = server.scale;
    const unsigned serverCharset = server.charset;
    const bool serverBlob = serverType == SQL_BLOB;
    const auto& d = v.data();
    if (std::holds_alternative<QString>(d) || std::holds_alternative<QByteArray>(d)) {
        // A BLOB parameter keeps the server's plan; buildInput then writes the text or bytes into
        // a new blob and sends its id.
        if (serverBlob) return p;
        const bool bytes = std::holds_alternative<QByteArray>(d);
        p.type = SQL_VARYING;
        p.scale = 0;
        p.subType = 0;
        // Bytes keep the OCTETS character set only when the column has it; any other text is sent
        // as UTF-8.
        p.charset = bytes && serverCharset == kCharsetOctets ? kCharsetOctets : kCharsetUtf8;
        const qsizetype len = bytes ? std::get<QByteArray>(d).size()
                                    : std::get<QString>(d).toUtf8().size();
        // The length is the encoded byte count and never less than 1, so an empty string still
        // gets a one-byte slot.
        p.length = unsigned(std::max<qsizetype>(len, 1));
    } else if (std::holds_alternative<bool>(d)) {
        if (serverType == SQL_BOOLEAN) {
            p.length = 1;
        } else {  // booleans stored as 'T'/'F' text
            p.type = SQL_VARYING;
            p.length = 1;
            p.charset = kCharsetUtf8;
            p.scale = 0;
        }
    } else if (std::holds_alternative<std::int64_t>(d) || std::holds_alternative<Decimal>(d)) {
        // A whole number or Decimal bound to a floating-point column is converted to a double.
        if (serverType == SQL_DOUBLE || serverType == SQL_FLOAT || serverType == SQL_D_FLOAT) {
            p.type = SQL_DOUBLE;
            p.scale = 0;
            p.length = sizeof(double);
        } else {
            p.type = SQL_INT64;
            // An exact column keeps its own scale, so 5 bound to a column of scale -2 is sent as
            // the raw 500. Elsewhere a Decimal uses its own fixed scale, and an integer uses scale
            // 0.
            p.scale = isExactType(serverType) ? serverScale
                      : std::holds_alternative<Decimal>(d) ? -Decimal::kScale
                                                           : 0;
            p.length = sizeof(std::int64_t);
        }
        p.charset = 0;
        p.subType = 0;
    } else if (std::holds_alternative<double>(d)) {
        p.type = SQL_DOUBLE;
        p.scale = 0;
        p.length = sizeof(double);
    } else if (std::holds_alternative<QDate>(d)) {
        p.type = SQL_TYPE_DATE;
        p.scale = 0;
        p.length = sizeof(ISC_DATE);
    } else if (std::holds_alternative<QTime>(d)) {
        p.type = SQL_TYPE_TIME;
        p.scale = 0;
        p.length = sizeof(ISC_TIME);
    } else if (std::holds_alternative<QDateTime>(d)) {
        p.type = SQL_TIMESTAMP;
        p.scale = 0;
        p.length = sizeof(ISC_TIMESTAMP);
    }
    return p;
}

// A statement prepared on an attachment that has since been detached or replaced: the engine
// ended it (and its cursor) with the attachment, so it is only let go, never called.
bool stale(const Database& db, const IStatement* stmt, std::uint64_t preparedOn) {
    return stmt != nullptr && (!db.isConnected() || preparedOn != db.connectionNumber());
}

// The text's parameters, read once when it is set: binding many values does not parse the
// statement again for each.
QStringList paramNamesOf(const QString& sql, bool check) {
    // With the check off the list is empty, so no name is known and setParam throws for any name.
    return check ? SqlParams::parse(sql).names : QStringList();
}

// A status made once per thread and cleared before each use.
IStatus* fetchStatus() {
    struct Held {
        // Created on the thread's first call and disposed when the thread ends; init() below
        // clears the error left by the previous use.
        IStatus* status = fb::master()->getStatus();
        ~Held() { status->dispose(); }
    };
    thread_local Held held;
    held.status->init();
    return held.status;
}

}  // namespace

bool FieldInfo::isText() const { return type == SQL_TEXT || type == SQL_VARYING; }
bool FieldInfo::isExactNumeric() const { return isExactType(type); }
bool FieldInfo::isNumber() const {
    return isExactType(type) || type == SQL_FLOAT || type == SQL_DOUBLE || type == SQL_D_FLOAT;
}
bool FieldInfo::isBlob() const { return type == SQL_BLOB; }

Query::Query(Database& db, Transaction& tx) : db_(db), tx_(tx) {}

Query::~Query() {
    try {
        unprepare();
    } catch (...) {
    }
}

void Query::setSql(const QString& sql) {
    // The same text on a statement that is still prepared only closes the cursor, so the prepared
    // statement and its metadata are reused.
    if (sql == sql_ && stmt_) {
        close();
        return;
    }
    // Bound values in params_ are kept; any name the new text also uses is bound again at the next
    // execute.
    unprepare();
    sql_ = sql;
    setPositional(paramNamesOf(sql_, paramCheck_));
}

void Query::setParamCheck(bool on) {
    if (paramCheck_ == on) return;
    unprepare();
    paramCheck_ = on;
    setPositional(paramNamesOf(sql_, paramCheck_));
}

void Query::setPositional(QStringList names) {
    positional_ = std::move(names);
    // positional_ holds one entry per position, so a name used twice appears twice; known_ keeps
    // each name once for lookups.
    known_ = QSet<QString>(positional_.cbegin(), positional_.cend());
}

QStringList Query::paramNames() const {
    QStringList names = positional_;
    // Example: ":A ... :B ... :A" gives [A, B, A], which becomes [A, B].
    names.removeDuplicates();
    return names;
}

bool Query::hasParam(const QString& name) const {
    return known_.contains(name.trimmed().toUpper());
}

void Query::setParam(const QString& name, const Value& value) {
    // Names are trimmed and upper-cased, so " id " and "ID" refer to the same parameter.
    const QString key = name.trimmed().toUpper();
    if (!known_.contains(key))
        throw Error(QStringLiteral("Neznámý parametr %1 v příkazu\n%2").arg(name, sql_));
    params_.insert(key, value);
}

void Query::setParams(std::initializer_list<std::pair<QString, Value>> values) {
    for (const auto& [name, value] : values) setParam(name, value);
}

// An unbound name yields a default Value, which is the null value.
Value Query::param(const QString& name) const { return params_.value(name.trimmed().toUpper()); }

void Query::clearParams() { params_.clear(); }

QString Query::plan() {
    prepare();
    QString out;
    // Passing false asks for the plan without the detailed form.
    fb::call([&](ThrowStatusWrapper& st) { out = QString::fromUtf8(stmt_->getPlan(&st, false)); },
             sql_);
    return out.trimmed();
}

void Query::prepare() {
    // A statement prepared on the current connection is reused; one from an older connection is
    // dropped and prepared again below.
    if (stmt_ && preparedOn_ == db_.connectionNumber()) return;
    // A statement of an earlier connection died with it; prepare it anew.
    if (stmt_) unprepare();
    tx_.ensureStarted();
    QString text = sql_;
    setPositional({});
    // With the check on, the server receives the text as SqlParams rewrites it, and positional_
    // records the name for each position in order.
    if (paramCheck_) {
        SqlParams parsed = SqlParams::parse(sql_);
        text = parsed.sql;
        setPositional(parsed.names);
    }
    const QByteArray utf8 = text.toUtf8();
    fb::call(
        [&](ThrowStatusWrapper& st) {
            // The statement is prepared within the query's transaction, and its metadata is
            // fetched in the same call.
            stmt_ = db_.attachment()->prepare(&st, tx_.handle(), 0, utf8.constData(), 3,
                                              IStatement::PREPARE_PREFETCH_METADATA);
            preparedOn_ = db_.connectionNumber();
            stmtType_ = stmt_->getType(&st);
            inMeta_ = stmt_->getInputMetadata(&st);
            outMeta_ = stmt_->getOutputMetadata(&st);
            // The server's description of each input parameter, kept so that planFor can adapt
            // each bound value to it.
            serverPlans_.resize(inMeta_->getCount(&st));
            for (unsigned i = 0; i < serverPlans_.size(); ++i)
                serverPlans_[i] = {inMeta_->getType(&st, i), inMeta_->getScale(&st, i),
                                   inMeta_->getLength(&st, i), inMeta_->getCharSet(&st, i),
                                   unsigned(inMeta_->getSubType(&st, i))};
        },
        sql_);
    buildOutput();
}

bool Query::isSelect() const {
    return stmtType_ == isc_info_sql_stmt_select || stmtType_ == isc_info_sql_stmt_select_for_upd;
}

void Query::buildOutput() {
    fields_.clear();
    outOffsets_.clear();
    outNullOffsets_.clear();
    fieldIndex_.clear();
    fb::call([&](ThrowStatusWrapper& st) {
        const unsigned count = outMeta_->getCount(&st);
        for (unsigned i = 0; i < count; ++i) {
            FieldInfo f;
            f.name = QString::fromUtf8(outMeta_->getAlias(&st, i));
            f.relation = QString::fromUtf8(outMeta_->getRelation(&st, i)).trimmed();
            f.type = outMeta_->getType(&st, i);
            f.scale = outMeta_->getScale(&st, i);
            f.length = outMeta_->getLength(&st, i);
            f.nullable = outMeta_->isNullable(&st, i);
            // For a UTF8 VARCHAR(10) the engine reports 40 bytes, and 40 divided by 4 gives 10
            // characters.
            f.charLength = f.isText() ? int(f.length) / bytesPerChar(outMeta_->getCharSet(&st, i))
                                      : 0;
            fields_.push_back(f);
            // Offsets are cached here so that reading a field touches only outBuf_ and makes no
            // metadata call.
            outOffsets_.push_back(outMeta_->getOffset(&st, i));
            outNullOffsets_.push_back(outMeta_->getNullOffset(&st, i));
            const QString key = f.name.toUpper();
            // Only the first of several columns with the same alias is found by name; later ones
            // are reachable by index only.
            if (!fieldIndex_.contains(key)) fieldIndex_.insert(key, int(i));
        }
        // One buffer the size of the output message receives every fetched row.
        outBuf_.assign(outMeta_->getMessageLength(&st), 0);
    });
}

void Query::buildMessage(ThrowStatusWrapper& st, std::vector<ParamPlan> plans) {
    const unsigned count = unsigned(plans.size());
    // A text keeps the room of the last message, so a shorter one next time fits.
    if (builtPlans_.size() == count)
        for (unsigned i = 0; i < count; ++i)
            if (plans[i].type == SQL_VARYING && builtPlans_[i].type == SQL_VARYING)
                plans[i].length = std::max(plans[i].length, builtPlans_[i].length);
    IMetadataBuilder* builder = inMeta_->getBuilder(&st);
    // Guards the builder until the metadata exists; after done() it is released on the normal path
    // below.
    fb::FreeOnError builderGuard(builder);
    for (unsigned i = 0; i < count; ++i) {
        // The low bit marks the field as nullable in Firebird message metadata, so every parameter
        // gets the null flag that buildInput writes.
        builder->setType(&st, i, plans[i].type | 1);
        builder->setScale(&st, i, plans[i].scale);
        builder->setLength(&st, i, plans[i].length);
        if (plans[i].type == SQL_TEXT || plans[i].type == SQL_VARYING)
            builder->setCharSet(&st, i, plans[i].charset);
        if (plans[i].type == SQL_BLOB) builder->setSubType(&st, i, int(plans[i].subType));
    }
    IMessageMetadata* meta = builder->getMetadata(&st);
    builderGuard.done();
    builder->release();
    // The previous message is released only after the new one has been built, so a failed build
    // leaves the old message and plans in place.
    if (builtMeta_) builtMeta_->release();
    builtMeta_ = meta;
    builtPlans_ = std::move(plans);
    // The buffer is zeroed, and its offsets are cached for buildInput to write into.
    inBuf_.assign(meta->getMessageLength(&st), 0);
    inOffsets_.resize(count);
    inNullOffsets_.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        inOffsets_[i] = meta->getOffset(&st, i);
        inNullOffsets_[i] = meta->getNullOffset(&st, i);
    }
}

void Query::buildInput() {
    fb::call(
        [&](ThrowStatusWrapper& st) {
            const auto count = unsigned(serverPlans_.size());
            // A statement with no parameters has an empty buffer; execute then passes no message
            // and the statement's own input metadata.
            if (count == 0) {
                inBuf_.clear();
                return;
            }
            std::vector<ParamPlan> plans(count);
            std::vector<const Value*> values(count);
            // Stands in for every unbound position, so an unbound parameter is sent as NULL.
            static const Value kNull;
            bool fits = builtPlans_.size() == count;
            for (unsigned i = 0; i < count; ++i) {
                const QString name = i < unsigned(positional_.size()) ? positional_[int(i)]
                                                                      : QString();
                auto it = params_.constFind(name);
                // These pointers point into params_, which nothing changes while the message is
                // being filled.
                values[i] = it == params_.constEnd() ? &kNull : &it.value();
                plans[i] = planFor(*values[i], serverPlans_[i]);
                fits = fits && plans[i].fitsInto(builtPlans_[i]);
            }
            // The message of the last run serves as long as every value fits it: a statement
            // run again and again builds its message once.
            if (!fits) buildMessage(st, std::move(plans));
            // Cleared on every run so that no bytes from the previous values remain in the reused
            // message.
            std::fill(inBuf_.begin(), inBuf_.end(), 0);
            for (unsigned i = 0; i < count; ++i) {
                unsigned char* at = inBuf_.data() + inOffsets_[i];
                auto* nullFlag = reinterpret_cast<short*>(inBuf_.data() + inNullOffsets_[i]);
                const Value& v = *values[i];
                *nullFlag = v.isNull() ? -1 : 0;
                if (v.isNull()) continue;
                // Encoding follows the built plan, not the per-value plan, because the message's
                // slots, possibly widened, come from it.
                const ParamPlan& p = builtPlans_[i];
                switch (p.type) {
                    case SQL_VARYING: {
                        QByteArray bytes = v.holds<bool>() ? (v.toBool() ? "T" : "F")
                                           : v.holds<QByteArray>() ? v.toBytes()
                                                                   : v.toString().toUtf8();
                        const auto len = static_cast<unsigned short>(bytes.size());
                        // A VARYING slot starts with a two-byte length: "abc" stores 3 and then
                        // the three bytes.
                        std::memcpy(at, &len, 2);
                        std::memcpy(at + 2, bytes.constData(), len);
                        break;
                    }
                    case SQL_INT64: {
                        std::int64_t raw = v.holds<std::int64_t>()
                                               ? v.toInt() * pow10(-p.scale)
                                               : v.toDecimal().toScaled(-p.scale);
                        std::memcpy(at, &raw, sizeof raw);
                        break;
                    }
                    case SQL_DOUBLE: {
                        double d = v.toDouble();
                        std::memcpy(at, &d, sizeof d);
                        break;
                    }
                    case SQL_BOOLEAN: *at = v.toBool() ? 1 : 0; break;
                    case SQL_TYPE_DATE: {
                        ISC_DATE d = encodeDate(v.toDate());
                        std::memcpy(at, &d, sizeof d);
                        break;
                    }
                    case SQL_TYPE_TIME: {
                        ISC_TIME t = encodeTime(v.toTime());
                        std::memcpy(at, &t, sizeof t);
                        break;
                    }
                    case SQL_TIMESTAMP: {
                        ISC_TIMESTAMP ts;
                        const QDateTime dt = v.toDateTime();
                        ts.timestamp_date = encodeDate(dt.date());
                        ts.timestamp_time = encodeTime(dt.time());
                        std::memcpy(at, &ts, sizeof ts);
                        break;
                    }
                    case SQL_BLOB: {
                        const QByteArray bytes = v.holds<QByteArray>() ? v.toBytes()
                                                                       : v.toString().toUtf8();
                        ISC_QUAD id;
                        IBlob* blob = db_.attachment()->createBlob(&st, tx_.handle(), &id, 0,
                                                                   nullptr);
                        fb::FreeOnError blobGuard(blob);
                        // The blob is written in segments of at most 32768 bytes: 70000 bytes go
                        // as 32768, 32768 and 4464, and an empty value writes no segment.
                        for (qsizetype pos = 0; pos < bytes.size(); pos += 32768) {
                            const auto chunk = unsigned(std::min<qsizetype>(32768, bytes.size() - pos));
                            blob->putSegment(&st, chunk, bytes.constData() + pos);
                        }
                        blob->close(&st);
                        blobGuard.done();
                        // The message carries only the new blob's id; the content is already
                        // stored in the transaction.
                        std::memcpy(at, &id, sizeof id);
                        break;
                    }
                    default:
                        throw Error(QStringLiteral("Nepodporovaný typ parametru %1").arg(p.type));
                }
            }
        },
        sql_);
}

void Query::execute() {
    // Ends any cursor still open from the previous run before the statement runs again.
    close();
    tx_.ensureStarted();
    prepare();
    buildInput();
    void* in = inBuf_.empty() ? nullptr : inBuf_.data();
    // The message built by buildInput is described by builtMeta_; without parameters the
    // statement's own metadata is passed with no buffer.
    IMessageMetadata* inMeta = inBuf_.empty() ? inMeta_ : builtMeta_;
    fb::call(
        [&](ThrowStatusWrapper& st) {
            if (isSelect()) {
                cursor_ = stmt_->openCursor(&st, tx_.handle(), inMeta, in, outMeta_, 0);
                rowsAffected_ = 0;
            } else {
                // A statement with output columns but no cursor (RETURNING or procedure outputs)
                // fills outBuf_ once, and that one row becomes current.
                const bool hasOutput = !fields_.empty();
                stmt_->execute(&st, tx_.handle(), inMeta, in, hasOutput ? outMeta_ : nullptr,
                               hasOutput ? outBuf_.data() : nullptr);
                hasRow_ = hasOutput;
                rowsAffected_ = std::int64_t(stmt_->getAffectedRecords(&st));
            }
        },
        sql_);
    // Tells the transaction that it holds writes, following the rules in writes().
    if (writes()) tx_.noteWrite();
}

bool Query::writes() const {
    switch (stmtType_) {
        case isc_info_sql_stmt_insert:
        case isc_info_sql_stmt_update:
        case isc_info_sql_stmt_delete:
            // A change that touched no rows does not count as a write.
            return rowsAffected_ > 0;
        case isc_info_sql_stmt_exec_procedure:
        case isc_info_sql_stmt_ddl:
            return true;  // a procedure or block counts as writing: its rows are not counted
        default:
            // Selects and every other statement type never count as writes.
            return false;
    }
}

bool Query::next() {
    if (!cursor_) {
        hasRow_ = false;
        return false;
    }
    // The cursor died with its connection; it is closed without being called, and the caller must
    // run the query again.
    if (stale(db_, stmt_, preparedOn_)) {
        close();
        throw Error(QStringLiteral("Spojení s databází bylo mezitím ukončeno nebo obnoveno; "
                                   "data je třeba načíst znovu."));
    }
    // One status per thread for every fetch: a row costs the engine's fetch and nothing more.
    ThrowStatusWrapper st(fetchStatus());
    int result = 0;
    try {
        result = cursor_->fetchNext(&st, outBuf_.data());
    } catch (const FbException& e) {
        throw fb::toError(e.getStatus(), sql_);
    }
    // Any result other than a row ends the cursor, so isOpen() is false after the last row.
    hasRow_ = result == IStatus::RESULT_OK;
    if (!hasRow_) close();
    return hasRow_;
}

void Query::close() {
    if (cursor_) {
        IResultSet* c = cursor_;
        // Cleared first, so the query never keeps a pointer to a cursor that is being closed.
        cursor_ = nullptr;
        if (stale(db_, stmt_, preparedOn_)) {
            c->release();
            hasRow_ = false;
            return;
        }
        try {
            // A successful close also ends the interface, so release() is called only when the
            // close fails.
            fb::call([&](ThrowStatusWrapper& st) { c->close(&st); });
        } catch (const Error&) {
            c->release();
        }
    }
    hasRow_ = false;
}

void Query::unprepare() {
    close();
    if (inMeta_) inMeta_->release();
    if (outMeta_) outMeta_->release();
    if (builtMeta_) builtMeta_->release();
    // Clearing the plans makes the first execute after the next prepare build a new input message.
    inMeta_ = outMeta_ = builtMeta_ = nullptr;
    builtPlans_.clear();
    serverPlans_.clear();
    if (stmt_) {
        const bool ended = stale(db_, stmt_, preparedOn_);
        IStatement* s = stmt_;
        stmt_ = nullptr;
        try {
            // A statement whose connection has ended is only released; a live one is freed on the
            // server.
            if (ended) s->release();
            else fb::call([&](ThrowStatusWrapper& st) { s->free(&st); });
        } catch (const Error&) {
            s->release();
        }
    }
    fields_.clear();
    fieldIndex_.clear();
    // With type 0, isSelect() and writes() are both false until the next prepare.
    stmtType_ = 0;
}

int Query::fieldIndex(const QString& name) const {
    return fieldIndex_.value(name.trimmed().toUpper(), -1);
}

bool Query::isNull(int index) const {
    // Without a current row every field reads as NULL.
    if (!hasRow_) return true;
    // The engine sets a nonzero null flag for a NULL field.
    return *reinterpret_cast<const short*>(outBuf_.data() + outNullOffsets_.at(index)) != 0;
}

Value Query::value(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("Pole %1 nebylo nalezeno.").arg(name));
    return value(i);
}

void Query::readInto(int index, Value& into) const {
    if (isNull(index)) {
        into = Value();
        return;
    }
    const FieldInfo& f = fields_[index];
    const unsigned char* at = outBuf_.data() + outOffsets_[index];
    switch (f.type) {
        case SQL_TEXT:
        case SQL_VARYING: readText(index, into); return;
        case SQL_SHORT: readInteger<std::int16_t>(at, f.scale, into); return;
        case SQL_LONG: readInteger<std::int32_t>(at, f.scale, into); return;
        case SQL_INT64: readInteger<std::int64_t>(at, f.scale, into); return;
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, at, sizeof v);
            into.set(double(v));
            return;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, at, sizeof v);
            into.set(v);
            return;
        }
        case SQL_BOOLEAN: into.set(*at != 0); return;
        case SQL_TYPE_DATE: {
            ISC_DATE d;
            std::memcpy(&d, at, sizeof d);
            into = decodeDate(d);
            return;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, at, sizeof t);
            into = decodeTime(t);
            return;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, at, sizeof ts);
            // A timestamp's date and time halves are decoded separately and joined.
            into = QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
            return;
        }
        case SQL_BLOB: {
            unsigned subType = 0;
            fb::call([&](ThrowStatusWrapper& st) {
                // The subtype is looked up on each read so that readBlob can tell text from bytes.
                subType = unsigned(outMeta_->getSubType(&st, unsigned(index)));
            });
            into = readBlob(at, subType);
            return;
        }
        case SQL_NULL: into = Value(); return;
        default:
            throw Error(QStringLiteral("Nepodporovaný typ pole %1 (%2)").arg(f.name).arg(f.type));
    }
}

void Query::readText(int index, Value& into) const {
    const FieldInfo& f = fields_[index];
    const auto* at = reinterpret_cast<const char*>(outBuf_.data() + outOffsets_[index]);
    if (f.type == SQL_TEXT) {
        into.setUtf8(at, f.length, f.charLength);  // CHAR's padding cut to its length
        return;
    }
    unsigned short len;
    std::memcpy(&len, at, 2);
    // A VARCHAR starts with a two-byte byte count, and only those bytes are decoded.
    into.setUtf8(at + 2, len);
}

Value Query::value(int index) const {
    Value v;
    readInto(index, v);
    return v;
}

Value Query::readBlob(const unsigned char* at, unsigned subType) const {
    ISC_QUAD id;
    std::memcpy(&id, at, sizeof id);
    QByteArray bytes;
    fb::call([&](ThrowStatusWrapper& st) {
        IBlob* blob = db_.attachment()->openBlob(&st, tx_.handle(), &id, 0, nullptr);
        fb::FreeOnError blobGuard(blob);
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
            // A partial segment still returns the bytes it read, so the loop appends every segment
            // and stops only when there is no more data.
            if (r == IStatus::RESULT_NO_DATA) break;
            bytes.append(chunk, int(got));
        }
        blob->close(&st);
        blobGuard.done();
    });
    // Subtype 1 is a text blob and is decoded as UTF-8; any other subtype is returned as raw
    // bytes.
    if (subType == 1) return QString::fromUtf8(bytes);
    return bytes;
}

}  // namespace db
