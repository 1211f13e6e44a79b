#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Query;
}

// A list of key values put into a statement as bound parameters: "ID in (:K0, :K1, ...)".
class KeyList {
public:
    explicit KeyList(QStringList values) : values_(std::move(values)) {}
    // The condition over the column; "1 = 0" for an empty list.
    QString inList(const char* column) const;
    void bind(db::Query& q) const;
    const QStringList& values() const { return values_; }

private:
    QStringList values_;
};
