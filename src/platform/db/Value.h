#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <variant>

#include "platform/decimal/Decimal.h"

namespace db {

// One field or parameter value. NUMERIC columns come as exact Decimal, integer columns as
// int64, text as QString (CHAR keeps its blank padding), text blobs as QString, binary blobs
// as QByteArray.
class Value {
public:
    using Data = std::variant<std::monostate, std::int64_t, Decimal, double, QString, QDate, QTime,
                              QDateTime, QByteArray, bool>;

    Value() = default;
    Value(long v) : data_(std::int64_t(v)) {}
    Value(long long v) : data_(std::int64_t(v)) {}
    Value(int v) : data_(std::int64_t(v)) {}
    Value(Decimal v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const QString& v) : data_(v) {}
    Value(const char* v) : data_(QString::fromUtf8(v)) {}
    Value(QDate v) : data_(v.isValid() ? Data(v) : Data()) {}
    Value(QTime v) : data_(v.isValid() ? Data(v) : Data()) {}
    Value(const QDateTime& v) : data_(v.isValid() ? Data(v) : Data()) {}
    Value(const QByteArray& v) : data_(v) {}
    Value(bool v) : data_(v) {}

    static Value null() { return {}; }

    // Makes the value the text of these UTF-8 bytes, at most `maxChars` characters of it (all
    // when negative). A value that holds an unshared text of room enough takes it in place, so
    // a row read over the last one allocates nothing for its ASCII texts.
    void setUtf8(const char* bytes, qsizetype size, qsizetype maxChars = -1);

    // Makes the value `v`; a value that holds a T already takes it by plain assignment (a row
    // read over the last one meets that for every field).
    template <typename T>
    void set(T v) {
        if (T* held = std::get_if<T>(&data_))
            *held = std::move(v);
        else
            data_ = std::move(v);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    const Data& data() const { return data_; }
    template <typename T>
    bool holds() const {
        return std::holds_alternative<T>(data_);
    }

    // Conversions; NULL gives the empty or zero value. Text converts to numbers where it parses.
    QString toString() const;      // display text: decimal comma, dates d.M.yyyy
    QString trimmed() const;       // toString() without the blank padding of CHAR columns
    std::int64_t toInt() const;    // decimals truncated
    Decimal toDecimal() const;
    double toDouble() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    QTime toTime() const;
    QByteArray toBytes() const;
    bool toBool() const;           // booleans, non-zero numbers, and the text 'T'

    friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

private:
    Data data_;
};

}  // namespace db

namespace db {
// Orders two values: NULL first, numbers by value, dates by date, text by code point.
int compare(const Value& a, const Value& b);
}  // namespace db
