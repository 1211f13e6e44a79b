/*
 * Bindings between editor widgets and fields of one db::Dataset. Each add() connects a widget
 * signal that writes into the row loaded last. load() fills the widgets while `loading_` holds
 * those writes back, and setWritable locks widgets by field name.
 */
#include "shell/definitions/ui/FieldEdits.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/db/Dataset.h"

void FieldEdits::add(QLineEdit* edit, const QString& field) {
    bindings_ << Binding{edit, field};
    // The widget is the connection's context, so the connection ends with the widget; the lambda
    // captures `this`, so the FieldEdits must outlive its widgets.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this, field](const QString& text) {
        if (row_ && !loading_) row_->setField(field, typed(field, text));
    });
}

db::Value FieldEdits::typed(const QString& field, const QString& text) const {
    bool number = false;
    // The field name is matched without case, and the last match wins; a name that the row lacks
    // counts as text.
    for (const db::FieldInfo& f : row_->fieldInfos())
        if (f.name.compare(field, Qt::CaseInsensitive) == 0) number = f.isNumber();
    if (!number) return text;
    // A number is read as typed anywhere else ("2,5", "1 234,5"); an empty field is no value.
    // Text that is no number stays as typed, and the save refuses it.
    if (text.trimmed().isEmpty()) return db::Value::null();
    if (const std::optional<Decimal> value = Decimal::parse(text)) return *value;
    // For example, "abc" in a number field goes to the row as text.
    return text;
}

void FieldEdits::add(QPlainTextEdit* edit, const QString& field) {
    bindings_ << Binding{edit, field};
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, edit, field] {
        if (row_ && !loading_) row_->setField(field, edit->toPlainText());
    });
}

void FieldEdits::add(QCheckBox* box, const QString& field) {
    bindings_ << Binding{box, field};
    QObject::connect(box, &QCheckBox::toggled, box, [this, field](bool on) {
        if (row_ && !loading_)
            row_->setField(field, on ? QStringLiteral("T") : QStringLiteral("F"));
    });
}

void FieldEdits::load(db::Dataset& row) {
    // The row is kept for later edits, so it must outlive the bindings' use.
    row_ = &row;
    loading_ = true;
    for (const Binding& b : bindings_) {
        const db::Value v = row.field(b.field);
        // A line edit gets the value trimmed of padding; a null value turns into empty text.
        if (auto* e = qobject_cast<QLineEdit*>(b.widget)) e->setText(v.trimmed());
        if (auto* e = qobject_cast<QPlainTextEdit*>(b.widget)) e->setPlainText(v.toString());
        if (auto* c = qobject_cast<QCheckBox*>(b.widget)) {
            c->setChecked(v.trimmed() == QLatin1String("T"));
            // A new row's box says "F" when left alone, never nothing.
            if (v.isNull()) row.setField(b.field, QStringLiteral("F"));
        }
    }
    loading_ = false;
}

void FieldEdits::setWritable(const QStringList& fields) {
    for (const Binding& b : bindings_) {
        // The names are compared with case here, unlike the match in typed().
        const bool on = fields.isEmpty() || fields.contains(b.field);
        if (auto* e = qobject_cast<QLineEdit*>(b.widget))
            e->setReadOnly(!on);
        else if (auto* e = qobject_cast<QPlainTextEdit*>(b.widget))
            e->setReadOnly(!on);
        else
            b.widget->setEnabled(on);
    }
}
