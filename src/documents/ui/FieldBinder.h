#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

namespace db {
class Dataset;
class Value;
}  // namespace db

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Binds edits, memos and combo boxes of a record window to the columns of the row being
// edited: load() shows the row, store() writes what the user changed back into it. Read-only
// controls are shown and never written.
class FieldBinder {
public:
    void setDataset(db::Dataset* dataset) { dataset_ = dataset; }

    void bind(QLineEdit* edit, const QString& field);
    // An edit of a numeric column: shown with the decimal comma, written back as a number
    // (a text that is no number leaves the column as it was; `invalidNumber` finds it).
    void bindNumber(QLineEdit* edit, const QString& field);
    // A number edit of a money column: shown as amounts are everywhere, with two decimals at
    // least and more when the column holds them ("100,00", "0,00", "82,6446"), a blank
    // between thousands; read back as any number edit.
    void bindAmount(QLineEdit* edit, const QString& field);
    void bind(QPlainTextEdit* memo, const QString& field);
    // A combo box of shown texts with the stored value of each.
    void bind(QComboBox* combo, const QString& field, const QList<QPair<QString, QString>>& items);

    // Shows the row just opened: every control from its column.
    void load();
    // Shows the row again after a change of it: a number edit keeps a typed text that is no
    // number while its column still holds what the edit showed (never stored, not lost).
    void reload();
    void store();
    // One control's value into its column (when the user leaves the control).
    void store(QWidget* control);
    QWidget* control(const QString& field) const;
    // The first editable edit of a numeric column whose text is not empty and reads as no
    // number (the save refuses it on its field).
    QLineEdit* invalidNumber() const;

private:
    struct Binding {
        QWidget* widget;
        QString field;
        QList<QPair<QString, QString>> items;
        bool number = false;
        bool amount = false;
        QString shown;  // the column's value last shown
    };
    static QString shownText(const Binding& b, const db::Value& value);
    void loadOne(Binding& b, bool keepTyped);
    void storeOne(const Binding& b);

    db::Dataset* dataset_ = nullptr;
    QList<Binding> bindings_;
};
