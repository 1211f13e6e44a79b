#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "platform/db/Error.h"
#include "platform/db/Value.h"

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
class ThrowStatusWrapper;
}  // namespace Firebird

namespace db {

class Database;
class Transaction;
struct ParamPlan;

struct FieldInfo {
    QString name;      // alias as the statement names it
    QString relation;  // table of the column, empty for expressions
    unsigned type = 0; // Firebird SQL type (SQL_VARYING, SQL_INT64, ...)
    int scale = 0;
    unsigned length = 0;  // bytes
    int charLength = 0;   // characters for text
    bool nullable = true;
    bool isText() const;
    bool isExactNumeric() const;
    // Exact or floating-point number.
    bool isNumber() const;
    bool isBlob() const;
};

// One SQL statement with named parameters (:NAME) on a database and transaction.
// Every value is bound; a select is fetched forward, one row at a time, and fields are
// decoded only when asked for.
class Query {
public:
    Query(Database& db, Transaction& tx);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    // Off: the text is sent as it is, a colon is not taken for a parameter.
    void setParamCheck(bool on);
    QStringList paramNames() const;  // distinct, upper case
    bool hasParam(const QString& name) const;
    void setParam(const QString& name, const Value& value);  // unknown names throw
    // Several at once: q.setParams({{"ID", id}, {"PORADI", poradi}}).
    void setParams(std::initializer_list<std::pair<QString, Value>> values);
    Value param(const QString& name) const;
    void clearParams();

    void prepare();
    bool isPrepared() const { return stmt_ != nullptr; }
    bool isSelect() const;
    // The access plan the database chose for the statement (prepared first).
    QString plan();
    // Runs the statement. A select opens its cursor (call next() for each row);
    // a statement with RETURNING or EXECUTE PROCEDURE outputs makes its one row current.
    void execute();
    // Fetches the next row; false at the end (and the cursor is closed).
    bool next();
    bool isOpen() const { return cursor_ != nullptr; }
    bool hasRow() const { return hasRow_; }
    void close();
    std::int64_t rowsAffected() const { return rowsAffected_; }

    int fieldCount() const { return int(fields_.size()); }
    const FieldInfo& field(int index) const { return fields_.at(index); }
    const std::vector<FieldInfo>& fields() const { return fields_; }
    int fieldIndex(const QString& name) const;  // case-insensitive; -1 when absent
    Value value(int index) const;
    // The same value put into `into`, text into its own buffer where it can (a row read over
    // the last one).
    void readInto(int index, Value& into) const;
    Value value(const QString& name) const;  // unknown names throw
    bool isNull(int index) const;

    Database& database() const { return db_; }
    Transaction& transaction() const { return tx_; }

    // Closes the cursor and frees the prepared statement; the next execute prepares it again.
    // A prepared statement keeps the indexes of its plan in use, so metadata changes wait
    // for it.
    void unprepare();

private:
    // Whether the last run wrote rows (marks the transaction's pending writes).
    bool writes() const;
    void setPositional(QStringList names);
    void buildInput();
    // The input message for these plans, kept for the runs after this one.
    void buildMessage(Firebird::ThrowStatusWrapper& st, std::vector<ParamPlan> plans);
    void buildOutput();
    Value readBlob(const unsigned char* at, unsigned subType) const;
    // The current row's CHAR or VARCHAR field `index` (not null) as text into `into`.
    void readText(int index, Value& into) const;

    Database& db_;
    Transaction& tx_;
    QString sql_;
    bool paramCheck_ = true;
    QStringList positional_;           // parameter name per '?'
    QSet<QString> known_;              // the same names, to check a name bound
    QHash<QString, Value> params_;     // by upper-case name
    Firebird::IStatement* stmt_ = nullptr;
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::IMessageMetadata* inMeta_ = nullptr;
    Firebird::IMessageMetadata* outMeta_ = nullptr;
    Firebird::IMessageMetadata* builtMeta_ = nullptr;  // the input message as last built
    std::vector<ParamPlan> builtPlans_;
    std::vector<ParamPlan> serverPlans_;  // the parameters as the statement describes them
    std::vector<unsigned> inOffsets_;
    std::vector<unsigned> inNullOffsets_;
    std::vector<unsigned char> inBuf_;
    std::vector<unsigned char> outBuf_;
    std::vector<FieldInfo> fields_;
    std::vector<unsigned> outOffsets_;
    std::vector<unsigned> outNullOffsets_;
    QHash<QString, int> fieldIndex_;
    bool hasRow_ = false;
    std::int64_t rowsAffected_ = 0;
    unsigned stmtType_ = 0;
    std::uint64_t preparedOn_ = 0;  // connection number of the database at prepare
};

}  // namespace db
