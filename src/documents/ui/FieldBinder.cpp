/*
 * Binds record-window controls to the columns of the current row of one dataset, which setDataset
 * must supply before load, reload or store do anything. Each Binding holds its widget, the column,
 * the combo items, the number and amount flags and the text last shown. load and reload go through
 * loadOne, and both store overloads go through storeOne. Writing compares the control with the
 * column first, so a column is set only when its value really differs, and read-only edits and
 * memos are skipped.
 */
#include "documents/ui/FieldBinder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>

#include "core/text/Strings.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/NumberInput.h"

void FieldBinder::bind(QLineEdit* edit, const QString& field) {
    bindings_ << Binding{edit, field, {}};
}

void FieldBinder::bindNumber(QLineEdit* edit, const QString& field) {
    bindings_ << Binding{edit, field, {}, true};
}

void FieldBinder::bindAmount(QLineEdit* edit, const QString& field) {
    bindings_ << Binding{edit, field, {}, true, true};
}

void FieldBinder::bind(QPlainTextEdit* memo, const QString& field) {
    bindings_ << Binding{memo, field, {}};
}

// The combo is refilled from the items, and each shown text carries its stored value as item data;
// loadOne and storeOne match the column by that data, never by the shown text.
void FieldBinder::bind(QComboBox* combo, const QString& field,
                       const QList<QPair<QString, QString>>& items) {
    combo->clear();
    for (const auto& item : items) combo->addItem(item.first, item.second);
    bindings_ << Binding{combo, field, items};
}

// Field names match regardless of case; when two bindings name one column, the one added first is
// returned.
QWidget* FieldBinder::control(const QString& field) const {
    for (const Binding& b : bindings_)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0) return b.widget;
    return nullptr;
}

// Only columns that the dataset reports as numeric are checked, by upper-cased name, so an edit
// bound with bindNumber to a text column is never returned. A blank text passes, because storeOne
// writes it as null.
QLineEdit* FieldBinder::invalidNumber() const {
    if (!dataset_) return nullptr;
    QSet<QString> numbers;
    for (const db::FieldInfo& f : dataset_->fieldInfos())
        if (f.isNumber()) numbers.insert(f.name.toUpper());
    for (const Binding& b : bindings_) {
        auto* e = qobject_cast<QLineEdit*>(b.widget);
        if (!e || e->isReadOnly() || !numbers.contains(b.field.toUpper())) continue;
        const QString text = e->text().trimmed();
        if (!text.isEmpty() && !Decimal::parse(text)) return e;
    }
    return nullptr;
}

QString FieldBinder::shownText(const Binding& b, const db::Value& value) {
    if (b.amount && !value.isNull()) return FormatAmount(value.toDecimal());
    return value.trimmed();
}

// With keepTyped, a number edit whose text NumberInput does not read is left untouched while the
// column still gives the text shown last time. Once the column's value changes, the new value
// replaces the typed text.
void FieldBinder::loadOne(Binding& b, bool keepTyped) {
    const db::Value v = dataset_->field(b.field);
    const QString value = shownText(b, v);
    auto* e = qobject_cast<QLineEdit*>(b.widget);
    if (keepTyped && e && b.number && value == b.shown && !NumberInput::readable(e->text()))
        return;
    b.shown = value;
    if (e) {
        e->setText(value);
        // The cursor goes to the start so that a long value shows its beginning.
        e->setCursorPosition(0);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget)) {
        m->setPlainText(v.toString());
    } else if (auto* c = qobject_cast<QComboBox*>(b.widget)) {
        const int i = c->findData(v.trimmed());
        // A stored value that is not among the items selects the first item, so the combo is never
        // left blank.
        c->setCurrentIndex(i >= 0 ? i : 0);
    }
}

void FieldBinder::storeOne(const Binding& b) {
    // A binding whose column is missing from the dataset is skipped, as load does.
    if (!dataset_ || dataset_->fieldIndex(b.field) < 0) return;
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(b.widget)) {
        if (e->isReadOnly()) return;
        text = e->text();
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(b.widget)) {
        if (m->isReadOnly()) return;
        text = m->toPlainText();
    } else if (auto* c = qobject_cast<QComboBox*>(b.widget)) {
        text = c->currentData().toString();
    }
    // For a date edit the text read above only decides whether the field is blank; the column
    // receives d->date(), and only when that date is valid and differs.
    if (auto* d = qobject_cast<DateEdit*>(b.widget)) {
        // A date column takes the date itself; a text that is no date changes nothing.
        const QDate typed = d->date();
        if (text.trimmed().isEmpty()) {
            if (!dataset_->field(b.field).isNull()) dataset_->setField(b.field, db::Value());
        } else if (typed.isValid() && typed != dataset_->field(b.field).toDate()) {
            dataset_->setField(b.field, typed);
        }
        return;
    }
    if (b.number) {
        // Example: "12,5" is written only when it differs from the column's decimal; "abc" parses
        // to nothing and the column keeps its value; a blank text writes null.
        const auto value = Decimal::parse(text.trimmed());
        if (text.trimmed().isEmpty())
            dataset_->setField(b.field, db::Value());
        else if (value && *value != dataset_->field(b.field).toDecimal())
            dataset_->setField(b.field, *value);
        return;
    }
    // The column is compared both trimmed and raw, so padding of a fixed-width column alone does
    // not count as a change; an empty text is written as null.
    if (text == dataset_->field(b.field).trimmed() || text == dataset_->field(b.field).toString())
        return;
    dataset_->setField(b.field, text.isEmpty() ? db::Value() : db::Value(text));
}

void FieldBinder::load() {
    if (!dataset_) return;
    for (Binding& b : bindings_)
        if (dataset_->fieldIndex(b.field) >= 0) loadOne(b, false);
}

void FieldBinder::reload() {
    if (!dataset_) return;
    for (Binding& b : bindings_)
        if (dataset_->fieldIndex(b.field) >= 0) loadOne(b, true);
}

void FieldBinder::store() {
    for (const Binding& b : bindings_) storeOne(b);
}

void FieldBinder::store(QWidget* control) {
    for (const Binding& b : bindings_)
        if (b.widget == control) storeOne(b);
}
