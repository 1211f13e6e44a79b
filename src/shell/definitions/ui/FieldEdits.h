#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/Value.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace db {
class Dataset;
}

// Binds plain edits and check boxes ("T"/"F") of a record window to the fields of its row:
// load() fills them from the row, every change goes into the row at once. An edit of a number
// field gives the row the number typed with a decimal comma, or no value when it is empty.
class FieldEdits {
public:
    void add(QLineEdit* edit, const QString& field);
    void add(QPlainTextEdit* edit, const QString& field);
    void add(QCheckBox* box, const QString& field);
    void load(db::Dataset& row);
    // Only the listed fields may be changed (all when the list is empty).
    void setWritable(const QStringList& fields);

private:
    db::Value typed(const QString& field, const QString& text) const;

    struct Binding {
        QWidget* widget;
        QString field;
    };
    QList<Binding> bindings_;
    db::Dataset* row_ = nullptr;
    bool loading_ = false;
};
